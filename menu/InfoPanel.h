#pragma once
// Scrolls an information panel by itself while it is enabled: down to the end, then up in two halves,
// pausing 2 s between moves.
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/ScrollBar.h"

class InfoPanel : public engine::Behaviour {
public:
    float sayac = 1;
    engine::Ref<ui::UIScrollBar> scrollBar;

    void OnEnable() override;
    void OnDisable() override;
    engine::Routine Scroll();

    static void Describe(engine::TypeBuilder& t) { t.Field("scrollBar", &InfoPanel::scrollBar); }

private:
    void Set();
    engine::RoutineHandle cycle_;
};
ENGINE_COMPONENT(InfoPanel)
