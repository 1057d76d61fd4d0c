/*
 * Shows hint marks for four menu features, at most one feature's at start. The checks run in a
 * fixed order, and the first whose condition holds ends the chain. Each check rereads its done
 * flag from the preferences, shows or hides its marks and reports which it did. The completion
 * methods set a flag and repeat their own check alone, so the next hint appears when
 * CheckWithOrder runs again.
 */
#include "menu/UI_Tutorial.h"

#include "economy/AdPlacements.h"
#include "economy/RankCounter.h"
#include "foundation/SaveManager.h"
#include "platform/engine/PlayerPrefs.h"

using engine::PlayerPrefs;

void UI_Tutorial::Describe(engine::TypeBuilder& t) {
    t.Field("resetUItutor", &UI_Tutorial::resetUItutor);
    t.Field("weaponUpgradeIdentificator", &UI_Tutorial::weaponUpgradeIdentificator);
    t.Field("rankPrizeIdentificator", &UI_Tutorial::rankPrizeIdentificator);
    t.Field("freeCoinIdentificator", &UI_Tutorial::freeCoinIdentificator);
    t.Field("singlePlayerIdentificator", &UI_Tutorial::singlePlayerIdentificator);
    t.Method("UpgradeTutorCompleted", &UI_Tutorial::UpgradeTutorCompleted);
    t.Method("RankPrizeTutorCompleted", &UI_Tutorial::RankPrizeTutorCompleted);
    t.Method("FreeCoinTutorCompleted", &UI_Tutorial::FreeCoinTutorCompleted);
    t.Method("SinglePlayerTutorCompleted", &UI_Tutorial::SinglePlayerTutorCompleted);
}

namespace {
// Hands back `on` so that a check can switch its marks and report in one expression. The answer
// does not depend on the marks: an empty list with `on` true still ends the chain.
bool Show(const UI_Tutorial::Marks& marks, bool on) {
    for (const auto& m : marks)
        if (m) m->SetActive(on);
    return on;
}
int PlayedGames() {
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    // No profile counts as no games, which keeps the hints that need played games hidden.
    return p ? p->Win_Stat() + p->Lose_Stat() + p->Draw_Stat() : 0;
}
}  // namespace

void UI_Tutorial::Start() {
    // The flags must be cleared before the checks, which read them.
    if (resetUItutor)
        for (const char* key : {"weaponTutor", "rankPrizeTutor", "freeCoinTutor", "singleTutor"})
            PlayerPrefs::SetInt(key, 0);
    CheckWithOrder();
}

void UI_Tutorial::OnDestroy() {
    if (Static.get() == this) Static = nullptr;
}

// Checks after the first hit do not run, so their marks stay as they were.
void UI_Tutorial::CheckWithOrder() {
    if (CheckUpgradeTutor()) return;
    if (CheckRankPrizeTutor()) return;
    if (CheckFreeCoinTutor()) return;
    CheckSinglePlayerTutor();
}

bool UI_Tutorial::CheckUpgradeTutor() {
    weaponTutor = PlayerPrefs::GetInt("weaponTutor", 0) == 1;
    // Level 9 still shows the hint, level 10 hides it.
    return Show(weaponUpgradeIdentificator, PlayerPrefs::GetInt("SilahSeviye5", 0) <= 9 && !weaponTutor);
}

bool UI_Tutorial::CheckRankPrizeTutor() {
    rankPrizeTutor = PlayerPrefs::GetInt("rankPrizeTutor", 0) == 1;
    // A prize of 50 is not enough; 51 is.
    return Show(rankPrizeIdentificator, !rankPrizeTutor && RankCounter::rankPrize > 50);
}

bool UI_Tutorial::CheckFreeCoinTutor() {
    playedGameCount = PlayedGames();
    freeCoinTutor = PlayerPrefs::GetInt("freeCoinTutor", 0) == 1;
    const AdPlacements* ads = AdPlacements::Static.get();
    // The null test must precede the read of gostermeyeHazir; with no ad component the hint stays
    // hidden.
    return Show(freeCoinIdentificator, playedGameCount >= 1 && !freeCoinTutor && ads && ads->gostermeyeHazir);
}

bool UI_Tutorial::CheckSinglePlayerTutor() {
    playedGameCount = PlayedGames();
    singleplayerTutor = PlayerPrefs::GetInt("singleTutor", 0) == 1;
    return Show(singlePlayerIdentificator, playedGameCount >= 4 && !singleplayerTutor);
}

void UI_Tutorial::UpgradeTutorCompleted() {
    PlayerPrefs::SetInt("weaponTutor", 1);
    // Rereads the flag just written, which makes the condition false and hides the marks. The
    // other completion methods work the same way, so the write must come first.
    CheckUpgradeTutor();
}
void UI_Tutorial::RankPrizeTutorCompleted() {
    PlayerPrefs::SetInt("rankPrizeTutor", 1);
    CheckRankPrizeTutor();
}
void UI_Tutorial::FreeCoinTutorCompleted() {
    PlayerPrefs::SetInt("freeCoinTutor", 1);
    CheckFreeCoinTutor();
}
void UI_Tutorial::SinglePlayerTutorCompleted() {
    PlayerPrefs::SetInt("singleTutor", 1);
    CheckSinglePlayerTutor();
}
