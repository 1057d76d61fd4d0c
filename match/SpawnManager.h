/*
 * Holds scene references for other code to read and makes the newest instance reachable through
 * one static reference; it has no logic of its own.
 */
#pragma once
// A map's spawn points and overview camera position; registers itself when created.
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

class SpawnManager : public engine::Behaviour {
public:
    // Empty until an instance has run Awake.
    static inline engine::Ref<SpawnManager> Static;

    engine::Ref<engine::Transform> WelcomeCamera;
    // Separate lists per side, each with its own indexes from 0.
    std::vector<engine::Ref<engine::Transform>> SpawnPointsA, SpawnPointsB;
    std::vector<engine::Ref<engine::Transform>> BuySpots, Ladders;
    engine::Ref<engine::GameObject> canvas;

    // A later instance replaces the earlier one, so the last map created wins.
    void Awake() override { Static = this; }

    static void Describe(engine::TypeBuilder& t) {
        t.Field("WelcomeCamera", &SpawnManager::WelcomeCamera);
        t.Field("SpawnPointsA", &SpawnManager::SpawnPointsA);
        t.Field("SpawnPointsB", &SpawnManager::SpawnPointsB);
        t.Field("BuySpots", &SpawnManager::BuySpots);
        t.Field("Ladders", &SpawnManager::Ladders);
        t.Field("canvas", &SpawnManager::canvas);
    }
};
ENGINE_COMPONENT(SpawnManager)
