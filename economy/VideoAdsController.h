/*
 * Declares a behaviour whose private coroutine calls Step over and over from Start on, so outside
 * code only wires the widgets and never has to ask for an update.
 */
#pragma once
// Keeps the shop's video buttons in step with the rewarded video's readiness.
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class VideoAdsController : public engine::Behaviour {
public:
    template <class T>
    using R = engine::Ref<T>;
    R<ui::UIButton> rentButton, chanceButton, chanceButton1, chanceButton2, caseButton;
    R<ui::UILabel> rentInfoLabel, chanceInfoLabel, chanceInfoLabel1, chanceInfoLabel2, caseInfoLabel;
    // Seconds of waiting copied from the ad object on each Step.
    float bekleme = 0;

    void Start() override;
    static void Describe(engine::TypeBuilder& t);

private:
    void Step();
    engine::Routine Refresh();
};
ENGINE_COMPONENT(VideoAdsController)
