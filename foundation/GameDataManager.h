#pragma once
// Persistent holder of the build asset. The last created holder is the one reached.
#include "foundation/GameDataBuild.h"
#include "platform/engine/GameObject.h"

class GameDataManager : public engine::Behaviour {
public:
    static inline engine::Ref<GameDataManager> Instance;
    engine::Ref<GameDataBuild> gameDataBuild;

    void Awake() override {
        Instance = this;
        engine::DontDestroyOnLoad(GetGameObject());
    }
    // The edition of this build (Drovask when no build asset is reachable).
    static GameDataBuild::Project CurrentProject() {
        GameDataManager* m = Instance.get();
        return m && m->gameDataBuild ? m->gameDataBuild->project : GameDataBuild::Project::Drovask;
    }

    static void Describe(engine::TypeBuilder& t) { t.Field("gameDataBuild", &GameDataManager::gameDataBuild); }
};
ENGINE_COMPONENT(GameDataManager)
