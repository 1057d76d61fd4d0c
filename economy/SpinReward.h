#pragma once
// The menu's prize strip: labels slide past a pointer and stop on a prize drawn before the slide; also the
// payout calls of the prize wheel. SpinSound ticks as the wheel's pins pass.
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/Widget.h"

namespace engine {
class Collider;
}

class SpinReward : public engine::Behaviour {
public:
    template <class T>
    using R = engine::Ref<T>;
    static inline R<SpinReward> Static;
    // 31 entries, small prizes common.
    std::vector<int> oduller = {1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 5, 5, 5, 5, 5, 5,
                                5, 5, 5, 7, 7, 7, 7, 7, 10, 10, 10};
    std::vector<R<ui::UILabel>> odulTexts;  // at least 29; index 28 stops under the pointer
    int kazanilanOdul = 0;
    int gelenOdul = 0;
    int totalCoin = 0;
    R<engine::GameObject> spinButtonGO, bildirimGO;
    R<ui::TweenPosition> slide;
    R<ui::UILabel> odulText, spinBilgilendirmeText;
    R<ui::UISprite> odulEffectSprite;

    void SpinHazir();
    void SpinBekle();
    void TextOdulAta();
    void Spin();
    void OduluVer();
    void OduluVerHud(int amount);
    void OduluVerHudGem(int amount);
    void OdulSesHud(int count);

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine Flash(int count);
};
ENGINE_COMPONENT(SpinReward)

class SpinSound : public engine::Behaviour {
public:
    int ticks = 0;  // ticks played
    void Tick();
    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::TypeBuilder& t) {}
};
ENGINE_COMPONENT(SpinSound)
