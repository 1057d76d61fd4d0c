#pragma once
// The menu's hints: marks that lead a new player to four features (weapon upgrade, rank prize, free coins,
// single-player missions), one at a time, each until its feature has been used once.
#include <vector>

#include "platform/engine/GameObject.h"

class UI_Tutorial : public engine::Behaviour {
public:
    static inline engine::Ref<UI_Tutorial> Static;
    using Marks = std::vector<engine::Ref<engine::GameObject>>;

    bool resetUItutor = false;
    Marks weaponUpgradeIdentificator, rankPrizeIdentificator, freeCoinIdentificator, singlePlayerIdentificator;
    bool weaponTutor = false, rankPrizeTutor = false, freeCoinTutor = false, singleplayerTutor = false;
    int playedGameCount = 0;

    void Awake() override { Static = this; }
    void Start() override;
    void OnDestroy() override;

    // Shows the first hint due (upgrade, rank prize, free coins, single player); later ones are left alone.
    void CheckWithOrder();
    bool CheckUpgradeTutor();
    bool CheckRankPrizeTutor();
    bool CheckFreeCoinTutor();
    bool CheckSinglePlayerTutor();
    void UpgradeTutorCompleted();
    void RankPrizeTutorCompleted();
    void FreeCoinTutorCompleted();
    void SinglePlayerTutorCompleted();

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(UI_Tutorial)
