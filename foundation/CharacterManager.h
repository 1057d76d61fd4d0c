#pragma once
// Persistent holder of the hero table. The last created holder is the one reached.
#include <vector>

#include "foundation/CharacterStats.h"
#include "platform/engine/GameObject.h"

class CharacterManager : public engine::Behaviour {
public:
    static inline engine::Ref<CharacterManager> Instance;
    std::vector<engine::Ref<CharacterStats>> characterStats;

    void Awake() override {
        Instance = this;
        engine::DontDestroyOnLoad(GetGameObject());
    }

    static void Describe(engine::TypeBuilder& t) { t.Field("characterStats", &CharacterManager::characterStats); }
};
ENGINE_COMPONENT(CharacterManager)
