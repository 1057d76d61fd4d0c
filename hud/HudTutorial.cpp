// HudControl: the guided tutorial (look, move, fire, reload, aim, change weapon, health kit, reward) and the
// single-player mission end; the tutorial map's press area and trigger volume.
#include "ai/CheckpointManager.h"
#include "economy/AdPlacements.h"
#include "foundation/GameDataManager.h"
#include "hud/HudControl.h"
#include "hud/HudWidgets.h"
#include "hud/TutorParts.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/sdk/Services.h"
#include "player/ParticleManager.h"

using engine::PlayerPrefs;
using hudw::Show;

namespace {
// Credited by TutorEnd through OdullVerInGame, before the tutorial is marked as done.
constexpr int kTutorialCoins = 1000;

// Without a services instance the event is dropped silently, so callers need no check of their
// own.
void Analytics(const std::string& name, const nlohmann::json& values = nullptr) {
    if (auto* s = sdk::Services::Instance()) s->Events().CustomEvent(name, values);
}

// Hides a step's hint and finger with the tutorial sound.
void EndStep(const engine::Ref<engine::GameObject>& info, const engine::Ref<engine::GameObject>& finger) {
    hudw::Sound(&SoundController::PlayTutor);
    Show(info, false);
    Show(finger, false);
}
}  // namespace

// ---- look and move ----

void HudControl::RotateTutor() { StartCoroutine(RotateTutorIEnum()); }
void HudControl::MoveTutor() { StartCoroutine(MoveTutorIEnum()); }

// Hands over from look to move: two seconds after the call the look button goes and the move
// button appears, whose press in turn leads to MoveTutorIEnum.
engine::Routine HudControl::RotateTutorIEnum() {
    co_await engine::WaitForSeconds(2);
    hudw::Sound(&SoundController::PlayClickSound);
    Show(moveButton, true);
    Show(rotateButton, false);
}

// Ends the look and move pair. No further step starts from here; firing begins when the player
// walks into the TutorBox.
engine::Routine HudControl::MoveTutorIEnum() {
    co_await engine::WaitForSeconds(2);
    hudw::Sound(&SoundController::PlayClickSound);
    Show(moveButton, false);
}

// ---- fire, reload, aim, change, health ----

void HudControl::FireTutorBaslat() {
    Show(fireTutorInfo, true);
    fireTutorEnded = false;
    StartCoroutine(FireTutorBitir());
}

// Time ends this step, not the player: the hint stays 5 seconds, then the same routine awaits the
// reload step, whose hint appears 1 second later, so 6 seconds after FireTutorBaslat.
engine::Routine HudControl::FireTutorBitir() {
    co_await engine::WaitForSeconds(5);
    Show(fireTutorInfo, false);
    co_await ReloadTutorBaslat();
}

// From this step on a hint stays up until the matching Bitir method is called; there is no time
// limit. The control button appears with the hint and remains afterwards, since EndStep hides just
// the hint and the finger.
engine::Routine HudControl::ReloadTutorBaslat() {
    co_await engine::WaitForSeconds(1);
    Show(reloadButtonGO, true);
    Show(reloadTutorInfo, true);
    Show(reloadTutorFinger, true);
    reloadTutorEnded = false;
}

// Closes the step at once, but the aim step shows up only after the 5 second wait inside
// AimTutorBaslat. Each call starts that routine, so call it once per step.
void HudControl::ReloadTutorBitir() {
    EndStep(reloadTutorInfo, reloadTutorFinger);
    reloadTutorEnded = true;
    StartCoroutine(AimTutorBaslat());
}

engine::Routine HudControl::AimTutorBaslat() {
    co_await engine::WaitForSeconds(5);
    Show(aimTutorInfo, true);
    Show(aimTutorFinger, true);
    Show(aimButtonGO, true);
    aimTutorEnded = false;
}

void HudControl::AimTutorBitir() {
    EndStep(aimTutorInfo, aimTutorFinger);
    aimTutorEnded = true;
    // In the Tessik project the chain goes from aim straight to health and leaves out the weapon
    // change with its hint, finger and button. Both branches meet again in HealthTutorBaslat.
    if (GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik)
        StartCoroutine(HealthTutorBaslat());
    else
        StartCoroutine(ChangeTutorBaslat());
}

engine::Routine HudControl::ChangeTutorBaslat() {
    co_await engine::WaitForSeconds(5);
    Show(changeTutorInfo, true);
    Show(changeTutorFinger, true);
    Show(changeButtonGO, true);
    changeTutorEnded = false;
}

void HudControl::ChangeTutorBitir() {
    EndStep(changeTutorInfo, changeTutorFinger);
    changeTutorEnded = true;
    StartCoroutine(HealthTutorBaslat());
}

engine::Routine HudControl::HealthTutorBaslat() {
    co_await engine::WaitForSeconds(5);
    Show(healthTutorInfo, true);
    Show(healthTutorFinger, true);
    Show(healthButtonGO, true);
    healthTutorEnded = false;
}

void HudControl::HealthTutorBitir() {
    EndStep(healthTutorInfo, healthTutorFinger);
    healthTutorEnded = true;
    StartCoroutine(TutorEnd());
}

engine::Routine HudControl::TutorEnd() {
    co_await engine::WaitForSeconds(3);
    Show(canvasObje, false);
    Show(tutorEndedGO, true);
    if (auto* s = SoundController::Static.get()) s->PlaySingleplayerEndMusic();
    // The tutorial counts as done once its coins are in the profile, so leaving between the credit and the
    // return to the menu neither repeats the tutorial nor pays it twice.
    StartCoroutine([](HudControl* h) -> engine::Routine {
        // The HUD comes in as a parameter because a coroutine copies its parameters into its own
        // frame, while captures would be gone with the temporary lambda after the first
        // suspension.
        co_await h->OdullVerInGame(kTutorialCoins);
        PlayerPrefs::SetInt("Tutor", 1);
    }(this));
    if (auto* pm = ParticleManager::Static.get()) pm->PlayKillCashParticles();
    // This wait runs beside the coin credit, not after it: the room is left 4 seconds later
    // however long the credit takes.
    co_await engine::WaitForSeconds(4);
    Analytics("tutorial_complete");
    LeaveRoom();
}

// ---- single-player mission end ----

void HudControl::SingleplayerFinish() { StartCoroutine(SingleFinish()); }

engine::Routine HudControl::SingleFinish() {
    // Progress is stored before the first wait, so leaving during the end screen does not lose it.
    // A stored 4 is reported as 4 and becomes 5; with nothing stored, 0 is reported and 1 is
    // written.
    const int level = PlayerPrefs::GetInt("SingleMapLast", 0);
    AnalyticLevelReport(level);
    PlayerPrefs::SetInt("SingleMapLast", level + 1);
    if (auto* cm = CheckpointManager::Instance.get(); cm && cm->sonLevel) PlayerPrefs::SetInt("OyunBitti", 1);
    if (auto* s = SoundController::Static.get()) s->PlaySingleplayerEndMusic();
    co_await engine::WaitForSeconds(3);
    Show(singleplayerParent, true);
    hudw::Restart(singleplayerTween);
    Show(PanelTDMscoreboard, false);
    Show(inGamePanel, false);
    Show(canvasObje, false);
    Show(PanelTDM, true);
    Show(singleplayerStart, false);
    Show(singleplayerEnd, true);
    co_await engine::WaitForSeconds(0.5f);
    SinglePlayerXpBar();
    StartCoroutine(SingleStarUpdate(3));
}

// Reveals the stars one by one and holds back the continue button until the end. Three stars take
// 0.9 seconds, then come 1 second, an ad if one is ready, and another 0.5 seconds. The size checks
// allow fewer wired objects than stars; sound and pause still run for each star.
engine::Routine HudControl::SingleStarUpdate(int gelenStar) {
    Show(continueToMenu, false);
    for (int i = 0; i < gelenStar; ++i) {
        if (i < static_cast<int>(singleStarParticles.size())) Show(singleStarParticles[i], true);
        if (i < static_cast<int>(singleObjectives.size())) Show(singleObjectives[i], true);
        hudw::Sound(&SoundController::PlayRank);
        co_await engine::WaitForSeconds(0.3f);
    }
    co_await engine::WaitForSeconds(1);
    if (auto* ads = AdPlacements::Static.get(); ads && ads->gostermeyeHazir) ads->VideoReklami_NonSkip();
    co_await engine::WaitForSeconds(0.5f);
    Show(continueToMenu, true);
}

void HudControl::SingleplayerGoToMainMenu() {
    // Written before LeaveRoom so that the flag is already set when leaving begins.
    PlayerPrefs::SetInt("FromSingle", 1);
    LeaveRoom();
}

// ---- the tutorial map's parts ----

void ButtonPressedControl::OnPointerPress(bool pressed) {
    auto* hud = HudControl::Static.get();
    if (!hud) return;
    if (moveTutor) {
        if (pressed) hud->MoveTutor();
    } else {
        hud->RotateTutor();
    }
}

void TutorBox::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetGameObject()->CompareTag("Player")) return;
    // The collider doubles as the "not yet used" mark: the first entry switches it off, so walking
    // through again does not restart the fire step.
    if (auto* box = boxColider.get()) {
        if (!box->Enabled()) return;
        box->SetEnabled(false);
    }
    if (auto* hud = HudControl::Static.get()) hud->FireTutorBaslat();
}
