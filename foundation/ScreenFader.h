/*
 * Callers use the static fades, which reach the one registered component. A new fade replaces a
 * running one, whose completion is then dropped.
 */
#pragma once
// A full-screen image that fades to black or to transparent and then calls a completion action.
#include <functional>
#include <optional>

#include "foundation/SingletonComponent.h"
#include "platform/ui/Canvas.h"

class ScreenFader : public SingletonComponent<ScreenFader> {
public:
    engine::Ref<ui::canvas::Image> fadeImage;
    float defaultDuration = 0.4f;
    // Holds the length of the latest fade. InstanceFade overwrites it before use, so a lasting
    // change belongs in defaultDuration.
    float duration = 0.4f;

    using Action = std::function<void()>;
    static void FadeToBlack(Action onCompleted);
    static void FadeToTransparent(Action onCompleted);
    static void Fade(bool isToBlack, Action onCompleted);
    static void Fade(std::optional<float> duration, bool isToBlack, Action onCompleted);

    void InstanceFade(std::optional<float> duration, bool isToBlack, Action onCompleted);

    void Awake() override;

    static void Describe(engine::TypeBuilder& t) {
        DescribeSingleton<ScreenFader>(t);
        t.Field("fadeImage", &ScreenFader::fadeImage);
        t.Field("defaultDuration", &ScreenFader::defaultDuration);
    }
};
ENGINE_COMPONENT(ScreenFader)
