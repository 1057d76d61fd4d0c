#pragma once
// The menu's statistics panel: the player's name and the profile's match counts.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

class StatisticManager : public engine::Behaviour {
public:
    static inline engine::Ref<StatisticManager> Static;
    using Label = engine::Ref<ui::UILabel>;

    std::string playerName;
    Label playerNameUI, playerNameUIStats, PlayerNameStatictic;
    Label killsCountLabel, deathCountLabel, doubleKillCountLabel, tripleKillCountLabel, quadroKillCountLabel,
        pentaKillCountLabel, headshotCountLabel, winCountLabel, loseCountLabel, drawCountLabel, fightCountLabel;

    void Awake() override { Static = this; }
    void Start() override;
    void OnDestroy() override;
    // Fills the count labels from the profile; fights = wins + losses + draws.
    void StatGuncelle();
    // The name labels the menu's name entry rewrites.
    void ShowName(const std::string& name);

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(StatisticManager)
