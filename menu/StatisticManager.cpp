/*
 * Copies the name and the match counters from the save profile to the panel's labels. Start fills
 * everything, and StatGuncelle can be called again whenever the counters have changed. Data flows
 * one way: nothing here writes to the profile.
 */
#include "menu/StatisticManager.h"

#include "foundation/SaveManager.h"

void StatisticManager::Describe(engine::TypeBuilder& t) {
// The member's identifier doubles as its registered name, so renaming a member also changes the
// name it is registered under.
#define SM_FIELD(name) t.Field(#name, &StatisticManager::name)
    SM_FIELD(playerNameUI); SM_FIELD(playerNameUIStats); SM_FIELD(PlayerNameStatictic); SM_FIELD(killsCountLabel);
    SM_FIELD(deathCountLabel); SM_FIELD(doubleKillCountLabel); SM_FIELD(tripleKillCountLabel);
    SM_FIELD(quadroKillCountLabel); SM_FIELD(pentaKillCountLabel); SM_FIELD(headshotCountLabel);
    SM_FIELD(winCountLabel); SM_FIELD(loseCountLabel); SM_FIELD(drawCountLabel); SM_FIELD(fightCountLabel);
#undef SM_FIELD
    t.Method("StatGuncelle", &StatisticManager::StatGuncelle);
}

void StatisticManager::OnDestroy() {
    if (Static.get() == this) Static = nullptr;
}

namespace {
void Put(const engine::Ref<ui::UILabel>& l, const std::string& text) {
    if (l) l->SetText(text);
}
}  // namespace

void StatisticManager::Start() {
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    // The username may be null, so it is tested before it is read; without one the name labels are
    // emptied.
    playerName = p && p->username() ? *p->username() : std::string();
    Put(PlayerNameStatictic, playerName);
    ShowName(playerName);
    StatGuncelle();
}

void StatisticManager::ShowName(const std::string& name) {
    Put(playerNameUI, name);
    Put(playerNameUIStats, name);
}

void StatisticManager::StatGuncelle() {
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    // Without a profile the count labels keep their text instead of showing zeros.
    if (!p) return;
    // Pairs each label's address with its number so that one loop can fill them all. The fights
    // are added up here: 5 wins, 3 losses and 1 draw show as 9.
    const std::pair<const Label*, int> counts[] = {
        {&killsCountLabel, p->Kills_Stat()},         {&deathCountLabel, p->Deaths_Stat()},
        {&doubleKillCountLabel, p->DoubleKillStat()}, {&tripleKillCountLabel, p->TripleKill_Stat()},
        {&quadroKillCountLabel, p->QuadroKill_Stat()}, {&pentaKillCountLabel, p->PentaKill_Stat()},
        {&headshotCountLabel, p->HeadShots_Stat()},  {&winCountLabel, p->Win_Stat()},
        {&loseCountLabel, p->Lose_Stat()},           {&drawCountLabel, p->Draw_Stat()},
        {&fightCountLabel, p->Win_Stat() + p->Lose_Stat() + p->Draw_Stat()}};
    for (const auto& [label, n] : counts) Put(*label, std::to_string(n));
}
