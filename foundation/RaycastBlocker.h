#pragma once
// A full-screen object that, while shown, takes every touch so the screens behind it do not react.
#include "foundation/SingletonComponent.h"

class RaycastBlocker : public SingletonComponent<RaycastBlocker> {
public:
    engine::Ref<engine::GameObject> blocker;

    void Awake() override {
        SingletonComponent<RaycastBlocker>::Awake();
        SetActive(false);
    }
    void SetActive(bool active) {
        if (blocker) blocker->SetActive(active);
    }
    bool Active() const { return blocker && blocker->ActiveSelf(); }
    void SetActiveProperty(bool active) { SetActive(active); }

    static void Describe(engine::TypeBuilder& t) {
        DescribeSingleton<RaycastBlocker>(t);
        t.Field("blocker", &RaycastBlocker::blocker);
    }
};
ENGINE_COMPONENT(RaycastBlocker)
