/*
 * Holds the reward numbers as plain integers and registers each under its own name, so that
 * content can fill them; RemoteSettingsManager::ConfigRewardSettings later overwrites them in
 * place.
 */
#pragma once
// Reward tuning (a shared data asset; remote tuning changes it in memory).
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"

class RewardSystemData : public engine::DataAsset {
public:
    // The one field that ConfigRewardSettings leaves alone, so it keeps the asset's own numbers.
    std::vector<int> experienceForLevelUp;
    // For this field and those below, the member name is also the remote key; renaming one means
    // keeping the key text in ConfigRewardSettings and the name in Describe in step.
    int killPoint = 0;
    int killPoint_double = 0;
    int killPoint_triple = 0;
    int killPoint_quadro = 0;
    int killPoint_penta = 0;
    int headshotPoint = 0;
    int victoryPoint = 0;
    int randomMatchRation = 0;
    int manuelFireRatio = 0;

    static void Describe(engine::TypeBuilder& t) {
        using R = RewardSystemData;
        t.Field("experienceForLevelUp", &R::experienceForLevelUp);
        t.Field("killPoint", &R::killPoint);
        t.Field("killPoint_double", &R::killPoint_double);
        t.Field("killPoint_triple", &R::killPoint_triple);
        t.Field("killPoint_quadro", &R::killPoint_quadro);
        t.Field("killPoint_penta", &R::killPoint_penta);
        t.Field("headshotPoint", &R::headshotPoint);
        t.Field("victoryPoint", &R::victoryPoint);
        t.Field("randomMatchRation", &R::randomMatchRation);
        t.Field("manuelFireRatio", &R::manuelFireRatio);
    }
};
ENGINE_ASSET(RewardSystemData)
