/*
 * Moves one overlay image between clear and black with an alpha tween, and makes it a raycast
 * target while it is dark or fading. The static calls end in InstanceFade on the registered fader,
 * which stops a running tween and then either completes at once or starts a new one. With no
 * registered fader the completion is not called.
 */
#include "foundation/ScreenFader.h"

#include "platform/engine/Log.h"
#include "platform/ui/TweenShortcuts.h"

void ScreenFader::Awake() {
    SingletonComponent<ScreenFader>::Awake();
    duration = defaultDuration;
    if (ui::canvas::Image* image = fadeImage.get()) {
        image->SetAlpha(0);
        image->raycastTarget = false;
    }
}

void ScreenFader::FadeToBlack(Action onCompleted) { Fade(std::nullopt, true, std::move(onCompleted)); }
void ScreenFader::FadeToTransparent(Action onCompleted) { Fade(std::nullopt, false, std::move(onCompleted)); }
void ScreenFader::Fade(bool isToBlack, Action onCompleted) { Fade(std::nullopt, isToBlack, std::move(onCompleted)); }

void ScreenFader::Fade(std::optional<float> d, bool isToBlack, Action onCompleted) {
    ScreenFader* fader = Instance();
    if (!fader) {
        engine::LogError("ScreenFader: no fader is registered");
        return;
    }
    fader->InstanceFade(d, isToBlack, std::move(onCompleted));
}

void ScreenFader::InstanceFade(std::optional<float> d, bool isToBlack, Action onCompleted) {
    // A missing or near-zero time falls back to defaultDuration: passing 0 gives 0.4 s with the
    // default setting, not an instant change.
    duration = d && *d >= 0.0001f ? *d : defaultDuration;
    ui::canvas::Image* image = fadeImage.get();
    if (!image) {
        if (onCompleted) onCompleted();
        return;
    }
    // An earlier fade stops where it is; its completion never runs.
    ui::tween::KillTweensOf(image, false);
    float alpha = image->Alpha();
    engine::Ref<ui::canvas::Image> ref(image);
    if (isToBlack) {
        image->raycastTarget = true;
        if (alpha >= 0.99f) {
            if (onCompleted) onCompleted();
            return;
        }
        ui::tween::Fade(image, 1.0f, duration)->SetEase(ui::tween::Ease::Linear).OnComplete([ref, onCompleted] {
            if (ref) ref->raycastTarget = true;
            if (onCompleted) onCompleted();
        });
    } else {
        if (alpha <= 0.01f) {
            // A fade to black that was stopped early leaves raycastTarget on at, say, alpha 0.005,
            // so this shortcut has to turn it off itself.
            image->raycastTarget = false;
            if (onCompleted) onCompleted();
            return;
        }
        image->raycastTarget = true;
        ui::tween::Fade(image, 0.0f, duration)->SetEase(ui::tween::Ease::Linear).OnComplete([ref, onCompleted] {
            if (ref) ref->raycastTarget = false;
            if (onCompleted) onCompleted();
        });
    }
}
