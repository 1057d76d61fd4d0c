// HudControl: combat feedback and pick-ups.
//
// Sections:
//   own properties      reading and writing the local player's "PlayerHP" / "PlayerArmor"
//   hits                direction indicator, floating numbers, hit marker, kill banner close
//   health and armour   low-health screen, regeneration, life and armour steal, health kit
//   pick-ups            video health kit, money bag, checkpoint question, floor weapon
//   small buttons       single-player start, quests panel, screenshot, level analytics
#include <algorithm>
#include <cmath>

#include "ai/CheckpointManager.h"
#include "ai/ProbsPoolManager.h"
#include "economy/AdPlacements.h"
#include "foundation/GameDataManager.h"
#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "hud/HudControl.h"
#include "hud/HudWidgets.h"
#include "match/MatchProtocol.h"
#include "match/RoomController.h"
#include "match/RoundCycle.h"
#include "online/FacebookManager.h"
#include "platform/netobj/NetObjects.h"
#include "player/ParticleManager.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerWeapons.h"
#include "platform/sdk/Services.h"

using hudw::Show;
using hudw::Text;
using Keys = match::MatchPlayerProperties;

namespace {
// Health is a whole number capped here by regeneration, health steal and the kit. Armour has no
// constant; its cap is the maxArmor member.
constexpr int kFullHealth = 1000;
constexpr int kLowHealth = 500;
constexpr int kCheckpointPrice = 1000;
constexpr int kMoneyBagCoins = 200;

void Sound(void (SoundController::*f)()) { hudw::Sound(f); }
}  // namespace

// ---- own properties ----

int HudControl::OwnProperty(const char* key, int fallback) const {
    // The fallback is returned when there is no client, no local player or no such key. Callers
    // pass their own HP or ARMOR field, so a missing property leaves the last known value in place
    // instead of dropping it to zero.
    if (rt::Client* net = rt::NetObjects::CurrentClient())
        if (const auto* me = net->LocalPlayer(); me && me->customProperties.count(key))
            return PropertyInt(me->customProperties, key, fallback);
    return fallback;
}

void HudControl::WriteOwnProperty(const char* key, int value) {
    // Without a client the write is dropped silently; the caller's HP or ARMOR field still holds
    // the new value.
    if (rt::Client* net = rt::NetObjects::CurrentClient()) net->SetLocalPlayerProperties({{key, value}});
}

// ---- hits ----

void HudControl::ShowDamageIndicator(engine::Vector3 source, engine::Transform* player) {
    if (!player || !IndicatorTransform) return;
    // In the player's own space x is right and z is forward, so atan2(x, z) gives 0 degrees for a
    // hit from straight ahead, 90 from the right and 180 from behind. Height is ignored.
    engine::Vector3 local = player->InverseTransformPoint(source);
    float angle = std::atan2(local.x, local.z) * 180.0f / 3.14159265358979f;
    IndicatorTransform->SetLocalEulerAngles({0, 180, angle + aciTest});
    // A fade still running would keep lowering the alpha alongside the new one, and the fresh
    // indicator would vanish too early.
    if (IndicatorSpriteReferance.Valid()) StopCoroutine(IndicatorSpriteReferance);
    IndicatorSpriteReferance = StartCoroutine(IndicatorFade());
}

engine::Routine HudControl::IndicatorFade() {
    if (indicatorSprite) indicatorSprite->SetAlpha(1);
    // Ten steps of 0.05 seconds take the alpha from 1 to about 0 in half a second. The sprite is
    // tested again after each wait because it may have gone in the meantime.
    for (int i = 0; i < 10; ++i) {
        co_await engine::WaitForSeconds(0.05f);
        if (indicatorSprite) indicatorSprite->SetAlpha(indicatorSprite->Alpha() - 0.1f);
    }
}

// Floating texts take turns over a fixed set of slots, so a new number does not replace the
// previous one while there is more than one slot. hudTextTweenPos sets the slot count, and an
// empty list means nothing is shown.
void HudControl::Hud_Text_Goster(const std::string& text, bool red, int efficiency) {
    const int slots = static_cast<int>(hudTextTweenPos.size());
    if (slots == 0) return;
    // Wraps before use, since hudExtra is incremented at the end: with 3 slots the calls use 0, 1,
    // 2, then 3 is reset to 0. It also covers a list that has become shorter.
    if (hudExtra >= slots) hudExtra = 0;
    // The other lists may be shorter than hudTextTweenPos; a slot they lack yields null and that
    // part is skipped.
    const auto at = [this](const auto& list) { return hudExtra < static_cast<int>(list.size()) ? list[hudExtra] : nullptr; };
    if (auto pos = at(hudTextTweenPos)) { pos->SetEnabled(true); hudw::Restart(pos); }
    if (auto alpha = at(hudTextTweenAlpha)) { alpha->SetEnabled(true); hudw::Restart(alpha); }
    if (auto scale = at(hudTextTweenScale)) { scale->SetEnabled(true); hudw::Restart(scale); }
    ui::UILabel* label = at(hudTexts);
    if (label) label->SetText(text);
    const engine::Color redColour{1, 0, 0, 1}, greenColour{0, 1, 0, 1}, white{1, 1, 1, 1};
    // In this project efficiency picks the colour and red is ignored: -1 is red with the arrow
    // turned upside down, 1 is green with it upright, and other values are neutral. In other
    // projects only red matters and the arrow is left alone.
    if (GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik) {
        ui::UISprite* arrow = at(hudDamageefficienncy);
        auto paint = [&](engine::Color c) {
            if (label) label->color = c;
        };
        if (efficiency == -1) {
            paint(redColour);
            if (arrow) {
                arrow->color = redColour;
                arrow->GetGameObject()->GetTransform()->SetLocalEulerAngles({0, 0, 180});
            }
        } else if (efficiency == 1) {
            paint(greenColour);
            if (arrow) {
                arrow->color = greenColour;
                arrow->GetGameObject()->GetTransform()->SetLocalEulerAngles({0, 0, 0});
            }
        } else {
            paint(white);
            if (arrow) arrow->color = hudDamageefficienncyColor;
        }
    } else if (label) {
        label->color = red ? redColour : white;
    }
    ++hudExtra;
}

void HudControl::StartAimHitEffect(bool head) { StartCoroutine(AimHitEffect(head)); }

// The sound comes 0.02 seconds after the marker, which stays visible for about 0.07 seconds in
// all.
engine::Routine HudControl::AimHitEffect(bool head) {
    Show(aimHitGO, true);
    co_await engine::WaitForSeconds(0.02f);
    Sound(head ? &SoundController::PlayHitMarker_Head : &SoundController::PlayHitMarker);
    co_await engine::WaitForSeconds(0.05f);
    Show(aimHitGO, false);
}

void HudControl::ComboLabelKapa() { Show(comboKillGO, false); }

// ---- health and armour ----

engine::Routine HudControl::EkranKanEffectCheck() {
    for (;;) {
        co_await engine::WaitForSeconds(0.5f);
        HP = OwnProperty(Keys::PlayerHP, HP);
        // Exactly 500 counts as healthy; 499 turns the low-health screen on. kanEffectEkranAktif
        // lets KanEffectGoster run only on the way down, because calling it on each pass would
        // keep restarting the alpha tween.
        if (HP >= kLowHealth) {
            KanEffectKapat();
            kanEffectEkranAktif = false;
        } else if (!kanEffectEkranAktif) {
            kanEffectEkranAktif = true;
            KanEffectGoster();
        }
        co_await engine::WaitForSeconds(0.5f);
    }
}

void HudControl::StartKanEfectCheck() { StartCoroutine(EkranKanEffectCheck()); }

void HudControl::KanEffectGoster() {
    Show(healthAlarm, true);
    Show(kanEffectEkranGo, true);
    if (kanEffectEkran_TweenAlpha) {
        kanEffectEkran_TweenAlpha->SetEnabled(true);
        hudw::Restart(kanEffectEkran_TweenAlpha);
    }
}

void HudControl::KanEffectKapat() {
    Show(healthAlarm, false);
    Show(kanEffectEkranGo, false);
}

// Gives 25 health per pass, and the waits of 0.7, 0.15 and 0.15 seconds make that about 25 per
// second. The loop keeps running while healGenerationAktif is off, so the flag can be switched at
// any time.
engine::Routine HudControl::HealthRegeneretion() {
    for (;;) {
        co_await engine::WaitForSeconds(0.7f);
        if (!healGenerationAktif) continue;
        HP = OwnProperty(Keys::PlayerHP, HP);
        // Zero health is left alone so that regeneration does not bring a dead player back. The
        // extra 0.3 seconds keep an idle pass at the same one-second length as a healing one.
        if (HP <= 0 || HP >= kFullHealth) {
            co_await engine::WaitForSeconds(0.3f);
            continue;
        }
        Show(canDoldurEffect, true);
        co_await engine::WaitForSeconds(0.15f);
        // The cap turns 990 into 1000, not 1015.
        HP = std::min(HP + 25, kFullHealth);
        WriteOwnProperty(Keys::PlayerHP, HP);
        Show(canDoldurEffect, false);
        co_await engine::WaitForSeconds(0.15f);
    }
}

engine::Routine HudControl::ArmorRegeneretion() {
    for (;;) {
        co_await engine::WaitForSeconds(0.7f);
        // The wait stands before this test, so continuing from here cannot spin without yielding.
        if (!armorRegenenerationAktif || OwnProperty(Keys::PlayerArmor, ARMOR) >= maxArmor) continue;
        Show(armorRegeneretionEffect, true);
        co_await engine::WaitForSeconds(0.15f);
        // Other writers (hits, pick-ups, respawn) may have changed the armour meanwhile: add to what is there.
        ARMOR = std::min(OwnProperty(Keys::PlayerArmor, ARMOR) + 25, maxArmor);
        WriteOwnProperty(Keys::PlayerArmor, ARMOR);
        Show(armorRegeneretionEffect, false);
        co_await engine::WaitForSeconds(0.15f);
    }
}

void HudControl::Vampire(int amount) { StartCoroutine(VampireRoutine(amount)); }
void HudControl::VampireArmor(int amount) { StartCoroutine(VampireArmorRoutine(amount)); }

// Health steal adds the whole amount at once and caps it: 900 plus 150 is stored as 1000. A player
// already at full health gets neither the effect nor a write.
engine::Routine HudControl::VampireRoutine(int amount) {
    HP = OwnProperty(Keys::PlayerHP, HP);
    if (HP >= kFullHealth) co_return;
    Show(hpVampireEffect, true);
    hudw::Restart(hpVampireTweenAlpha);
    HP += amount;
    if (HP < kFullHealth) {
        WriteOwnProperty(Keys::PlayerHP, HP);
        co_await engine::WaitForSeconds(0.7f);
        Show(hpVampireEffect, false);
    } else {
        Show(hpEffect, false);
        HP = kFullHealth;
        WriteOwnProperty(Keys::PlayerHP, HP);
        Show(hpVampireEffect, false);
    }
}

// Mirrors VampireRoutine for armour, with maxArmor as the limit.
engine::Routine HudControl::VampireArmorRoutine(int amount) {
    ARMOR = OwnProperty(Keys::PlayerArmor, ARMOR);
    if (ARMOR >= maxArmor) co_return;
    Show(armorVampireEffect, true);
    hudw::Restart(armorVampireTweenAlpha);
    ARMOR += amount;
    if (ARMOR < maxArmor) {
        WriteOwnProperty(Keys::PlayerArmor, ARMOR);
        co_await engine::WaitForSeconds(0.7f);
        Show(armorVampireEffect, false);
    } else {
        ARMOR = maxArmor;
        WriteOwnProperty(Keys::PlayerArmor, ARMOR);
        Show(armorVampireEffect, false);
    }
}

void HudControl::CanVer() {
    if (toplamCanKutusu <= 0) return;  // no kit left: the button does nothing
    UseHealthKit();
}

// Heals without checking the stock. CanVer makes that check for the button, while
// HealthVideoIzlendi skips it on purpose.
void HudControl::UseHealthKit() {
    // The first kit used during the tutorial closes its health step; healthTutorEnded keeps later
    // kits from closing it again.
    if (tutorActive && !healthTutorEnded) {
        HealthTutorBitir();
        healthTutorEnded = true;
    }
    if (auto* r = rc.get(); r && r->playerObject)
        if (auto* pn = r->playerObject->GetComponentInChildren<PlayerNetwork>(true)) pn->RecoveryParticleRemote();
    // The video path can arrive with a count of 0, and the clamp keeps it from becoming -1. The
    // count must drop before CanDoldur starts, since that hides the button when none are left.
    toplamCanKutusu = std::max(0, toplamCanKutusu - 1);
    Text(healthKalanLabel, "+" + std::to_string(toplamCanKutusu));
    StartCoroutine(CanDoldur());
}

engine::Routine HudControl::CanDoldur() {
    if (toplamCanKutusu <= 0) Show(healthButtonGO, false);
    if (auto* pm = ParticleManager::Static.get()) pm->PlayRecoveryParticles();
    // Up to five steps of 200, one second apart, enough to fill an empty bar. From 450 the values
    // are 650, 850 and then 1050, which is capped to 1000 and ends the loop early.
    for (int step = 0; step < 5; ++step) {
        if (step > 0) {
            co_await engine::WaitForSeconds(1);
            // Hiding the effect just before it is shown again makes it switch on anew for each
            // step.
            Show(hpEffect, false);
        }
        Show(hpEffect, true);
        hudw::Restart(hpEffectTweenAlpha);
        Sound(&SoundController::PlayHealth);
        // Health is read again at each step, so damage taken during the one-second wait is kept
        // and the 200 is added to what remains.
        HP = OwnProperty(Keys::PlayerHP, HP) + 200;
        if (HP >= kFullHealth) {
            HP = kFullHealth;
            WriteOwnProperty(Keys::PlayerHP, HP);
            break;
        }
        WriteOwnProperty(Keys::PlayerHP, HP);
    }
    Show(hpEffect, false);
    if (auto* pm = ParticleManager::Static.get()) Show(pm->recoveryGO, false);
}

// ---- pick-ups ----

void HudControl::HealthVideoIzle() {
    if (auto* ads = AdPlacements::Static.get()) ads->VideoReklami_HealthKit();
    Show(healthKitButton, false);
}

void HudControl::HealthVideoIzlendi() {
    Show(healthKitButton, false);
    UseHealthKit();  // the watched video is the kit: it heals with none left
    if (auto* pool = ProbsPoolManager::Instance.get()) Show(pool->healthKit, false);
}

void HudControl::MoneyBagVideoIzle() {
    if (auto* ads = AdPlacements::Static.get()) ads->VideoReklami_MoneyBag();
    Show(moneyBagVideoButton, false);
}

// Pays the bag's coins through OdulVerOyunIci and then hides the bags, so the same pick-up is not
// left in view after it has been paid.
void HudControl::MoneyBagVideoIzlendi() {
    Sound(&SoundController::PlayRegisterCash);
    Show(moneyBagVideoButton, false);
    OdulVerOyunIci(kMoneyBagCoins);
    if (auto* pool = ProbsPoolManager::Instance.get()) Show(pool->moneyBags, false);
}

void HudControl::CheckpointAnswer(int id) {
    Show(checkpointAnswer, true);
    // The id is kept because the answer comes later, through SaveCheckpointWithMoney or
    // ApplyCheckpoint_AdPlacements, and neither receives it as a parameter.
    checkpointID = id;
    auto* ads = AdPlacements::Static.get();
    // The video answer is enabled only when an ad is ready; a missing AdPlacements counts as not
    // ready.
    if (checkpointWithVideo) checkpointWithVideo->SetIsEnabled(ads && ads->gostermeyeHazir);
}

void HudControl::CheckpointAnswerClose() {
    Show(checkpointAnswer, false);
    Sound(&SoundController::PlayClickSound);
}

void HudControl::SaveCheckpointWithMoney() {
    ::Profile* p = SaveManager::Instance() ? SM::Profile() : nullptr;
    toplamCoin = p ? p->TotalCoin() : 0;
    // Having exactly 1000 coins is enough and leaves 0. Without a profile the purchase is refused,
    // and the question stays open after a refusal so the player can still choose the video.
    if (!p || toplamCoin < kCheckpointPrice) {
        Sound(&SoundController::PlayNegative);
        return;
    }
    toplamCoin -= kCheckpointPrice;
    Text(toplamCoinText, std::to_string(toplamCoin));
    p->SetTotalCoin(toplamCoin);
    Sound(&SoundController::PlayClickSound);
    if (auto* cm = CheckpointManager::Instance.get()) cm->ApplyNewCheckPoint(checkpointID);
    CheckpointAnswerClose();
}

// Nothing is saved here: the question closes while checkpointID stays set for
// ApplyCheckpoint_AdPlacements to use.
void HudControl::SaveCheckpointWithVideo() {
    Sound(&SoundController::PlayClickSound);
    if (auto* ads = AdPlacements::Static.get()) ads->VideoReklami_Checkpoint();
    CheckpointAnswerClose();
}

// Looks the HUD up through Static and does nothing if it is gone, because the pending checkpointID
// is stored there.
void HudControl::ApplyCheckpoint_AdPlacements() {
    auto* hud = Static.get();
    if (!hud) return;
    if (auto* cm = CheckpointManager::Instance.get()) cm->ApplyNewCheckPoint(hud->checkpointID);
    hud->CheckpointAnswerClose();
}

void HudControl::GetWeapon() {
    Sound(&SoundController::PlayClickSound);
    if (auto* weapons = LocalWeapons()) weapons->GetWeaponOnTheFloor(getWeaponID);
}

// ---- small buttons ----

void HudControl::SinglePlayer_Start() {
    Sound(&SoundController::PlayClickSound);
    Show(PanelTDM, false);
    Show(inGamePanel, true);
    Show(canvasObje, true);
}

// The panel's own visibility serves as the toggle state, so no separate flag can get out of step
// with it. The tween is replayed only on opening.
void HudControl::Quests_Ac_Kapa() {
    if (hudw::Showing(QuestlerGO)) {
        Show(QuestlerGO, false);
    } else {
        Show(QuestlerGO, true);
        if (questTween) {
            questTween->SetEnabled(true);
            hudw::Restart(questTween);
        }
    }
    Sound(&SoundController::PlayClickSound);
}

void HudControl::ScreenShot() {
    Sound(&SoundController::PlayScreenShot);
    FacebookManager::Instance()->ScreenShot();
}

void HudControl::AnalyticLevelReport(int level) {
    // The event is skipped when the services are not available, so callers need no check of their
    // own.
    if (auto* s = sdk::Services::Instance()) s->Events().CustomEvent("LevelFinished", {{"Level", level}});
}
