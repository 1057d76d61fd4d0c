#pragma once
// The menu's country selection: opening it hides the entry and statistics panels.
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

class UlkeSecim : public engine::Behaviour {
public:
    static inline engine::Ref<UlkeSecim> Static;

    engine::Ref<engine::GameObject> girisPanel, istatistikPanel, ulkeSecimPanel;

    void UlkeSecimAc();

    void Awake() override { Static = this; }
    static void Describe(engine::TypeBuilder& t) {
        t.Field("girisPanel", &UlkeSecim::girisPanel);
        t.Field("istatistikPanel", &UlkeSecim::istatistikPanel);
        t.Field("ulkeSecimPanel", &UlkeSecim::ulkeSecimPanel);
        t.Method("UlkeSecimAc", &UlkeSecim::UlkeSecimAc);
    }
};
ENGINE_COMPONENT(UlkeSecim)
