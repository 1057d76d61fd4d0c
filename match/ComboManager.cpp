/*
 * Each kill goes through ComboCheck, which raises the streak, updates the profile, reward and
 * quest counters, and then shows the banner and plays the announcer. The streak and the headshot
 * flag are static, so they outlive an instance and Start has to clear them. Sound, rewards,
 * quests, HUD and profile are each optional and skipped when absent.
 */
#include "match/ComboManager.h"

#include <algorithm>

#include "economy/QuestController.h"
#include "economy/RewardSystem.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "hud/HudControl.h"

namespace {
::Profile* Prof() { return SaveManager::Instance() ? SM::Profile() : nullptr; }
}  // namespace

const char* ComboManager::BannerText(int streak) {
    static const char* kTexts[] = {"KILL !",       "DOUBLE KILL !",  "TRIPLE KILL !", "QUAD KILL !", "PENTA KILL !",
                                   "MEGA KILL !",  "MONSTER KILL !", "ULTRA KILL !",  "HOLY SHIT !"};
    // Streak 1 gives index 0; 9 and above give index 8, the last text, and values below 1 give the
    // first.
    return kTexts[std::clamp(streak, 1, 9) - 1];
}

void ComboManager::Start() {
    Static = this;
    headShotAktif = false;
    comboSayisi = 0;
    // Without a profile the totals keep their present values, and ComboCheck then counts on from
    // those.
    if (auto* p = Prof()) {
        totalKillSayisi = p->Kills_Stat();
        totalDoubleKill = p->DoubleKillStat();
        totalTripleKill = p->TripleKill_Stat();
        totalQuadroKill = p->QuadroKill_Stat();
        totalPentaKill = p->PentaKill_Stat();
        totalDeathSayisi = p->Deaths_Stat();
        totalHeadShotSayisi = p->HeadShots_Stat();
    }
}

void ComboManager::ComboCheck() {
    ++comboSayisi;
    SoundController* sound = SoundController::Static.get();
    if (sound) sound->PlayKill();
    ::Profile* p = Prof();
    // Each count is raised from the profile's present value, so changes made elsewhere are kept.
    auto raise = [p](int& copy, int (::Profile::*get)() const, void (::Profile::*set)(int)) {
        // Without a profile only the local copy goes up.
        if (p) copy = (p->*get)();
        ++copy;
        if (p) (p->*set)(copy);
    };
    raise(totalKillSayisi, &::Profile::Kills_Stat, &::Profile::SetKills_Stat);
    RewardSystem* rewards = RewardSystem::Static.get();
    if (rewards) ++rewards->killSayisi;
    QuestController* quests = QuestController::instance.get();

    const int streak = comboSayisi;
    // Each level counts as the streak passes through it, so a run of three kills raises the double
    // count at the second kill and the triple count at the third. Beyond five only the kill total
    // grows.
    switch (streak) {
        case 1: break;
        case 2:
            if (quests) quests->DoubleEkle();
            if (rewards) ++rewards->doubleSayisi;
            raise(totalDoubleKill, &::Profile::DoubleKillStat, &::Profile::SetDoubleKillStat);
            break;
        case 3:
            if (quests) quests->tripleEkle();
            if (rewards) ++rewards->tripleSayisi;
            raise(totalTripleKill, &::Profile::TripleKill_Stat, &::Profile::SetTripleKill_Stat);
            break;
        case 4:
            if (rewards) ++rewards->quadroSayisi;
            raise(totalQuadroKill, &::Profile::QuadroKill_Stat, &::Profile::SetQuadroKill_Stat);
            break;
        case 5:
            if (rewards) ++rewards->pentaSayisi;
            raise(totalPentaKill, &::Profile::PentaKill_Stat, &::Profile::SetPentaKill_Stat);
            break;
        default: break;
    }
    // A headshot skips the banner and the announcer only; the kill sound and all counters have
    // already been handled.
    if (headShotAktif) return;
    const int level = std::min(streak, 10);
    auto banner = [&] {
        bannerLevel = level;
        bannerText = BannerText(streak);
        if (auto* hud = HudControl::Static.get()) hud->ComboTextGoster(bannerLevel, bannerText);
    };
    auto play = [&] {
        if (!sound) return;
        if (streak == 1)
            sound->PlayKillAnnouncer();
        else
            sound->PlayCombo(std::min(streak - 2, 7));
    };
    // From five kills on the sound is started before the banner, below that after it.
    if (streak >= 5) {
        play();
        banner();
    } else {
        banner();
        play();
    }
}
