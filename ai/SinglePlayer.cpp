/*
 * Drives the campaign menu from progress kept in preferences: the current mission, the difficulty
 * and a flag for a finished campaign. Start reads them and sets up the panels, and
 * StartSinglePlayer leads through SingleBaslat, which takes the client offline and creates the
 * mission's room, to the loading bar. Once the flag is set, the reward screen replaces the menu
 * until OduluAl pays out, raises the difficulty and returns to the first mission. Preferences must
 * be written before the methods that redraw the screen, since those read them again.
 */
#include "ai/SinglePlayer.h"

#include "foundation/CoinController.h"
#include "foundation/NetworkCallbacks.h"
#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/realtime/Client.h"
#include "platform/ui/Tweeners.h"
#include "player/WeaponCatalog.h"

using engine::PlayerPrefs;

namespace {

// One row per mission, indexed from 0; toggle is the index into singleMaps. Two missions in a row
// share a map, so index 2, "Mission 3", lights toggle 1.
struct MissionInfo {
    const char* number;
    const char* country;
    int toggle;
};
constexpr MissionInfo kMissions[10] = {
    {"Mission 1", "IRAQ", 0},   {"Mission 2", "IRAQ", 0},   {"Mission 3", "India", 1},  {"Mission 4", "India", 1},
    {"Mission 5", "Turkey", 2}, {"Mission 6", "Turkey", 2}, {"Mission 7", "BRAZIL", 3}, {"Mission 8", "BRAZIL", 3},
    {"Mission 9", "RUSSIA", 4}, {"Mission 10", "RUSSIA", 4},
};
// Gift weapon id by difficulty. The ids are not continuous: difficulty 7 gives 16 and difficulty 8
// gives 18.
constexpr int kGifts[11] = {9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20};

void Click() {
    if (auto* s = SoundController::Static.get()) s->PlayClickSound();
}
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void SetLabel(const engine::Ref<ui::UILabel>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

}  // namespace

void SinglePlayer::Describe(engine::TypeBuilder& t) {
    t.Field("girisEkrani", &SinglePlayer::girisEkrani);
    t.Field("singlePlayerEkrani", &SinglePlayer::singlePlayerEkrani);
    t.Field("odulAlEkrani", &SinglePlayer::odulAlEkrani);
    t.Field("levelSelectPanel", &SinglePlayer::levelSelectPanel);
    t.Field("mapPanel", &SinglePlayer::mapPanel);
    t.Field("underDevelopment", &SinglePlayer::underDevelopment);
    t.Field("loadingBarGO", &SinglePlayer::loadingBarGO);
    t.Field("loadingBarUISlider", &SinglePlayer::loadingBarUISlider);
    t.Field("loadingText", &SinglePlayer::loadingText);
    t.Field("singleMaps", &SinglePlayer::singleMaps);
    t.Field("gunIconAtMenu", &SinglePlayer::gunIconAtMenu);
    t.Field("gunIconAtMap", &SinglePlayer::gunIconAtMap);
    t.Field("gunIconAtGetGun", &SinglePlayer::gunIconAtGetGun);
    t.Field("difficulty", &SinglePlayer::difficulty);
    t.Field("zorlukText", &SinglePlayer::zorlukText);
    t.Field("levelName", &SinglePlayer::levelName);
    t.Field("levelNumber", &SinglePlayer::levelNumber);
    t.Field("lastMapDevelopment", &SinglePlayer::lastMapDevelopment);
    t.Field("testMode", &SinglePlayer::testMode);
    t.Field("testLevel", &SinglePlayer::testLevel);
    t.Method("SinglePlayerEkraniAc", &SinglePlayer::SinglePlayerEkraniAc);
    t.Method("Back", &SinglePlayer::Back);
    t.Method("StartSinglePlayer", &SinglePlayer::StartSinglePlayer);
    t.Method("OduluAl", &SinglePlayer::OduluAl);
    t.Method("UnderDevelopmentOK", &SinglePlayer::UnderDevelopmentOK);
    t.Method("TestPastLevel", &SinglePlayer::TestPastLevel);
}

// Returns -1 for a difficulty without a gift weapon.
int SinglePlayer::GiftWeapon(int d) {
    return d >= 0 && d <= 10 ? kGifts[d] : -1;
}

void SinglePlayer::Start() {
    zorlukLevel = PlayerPrefs::GetInt("zorlukLevel", 0);
    // Written before MapToggleDuzenle reads the mission back below.
    if (testMode) PlayerPrefs::SetInt("SingleMapLast", testLevel);
    if (PlayerPrefs::GetInt("FromSingle", 0) == 1) {
        Show(singlePlayerEkrani, true);
        Show(girisEkrani, false);
    }
    // Runs after the panel choice above, because a finished campaign hides both panels in favour
    // of the reward screen.
    OdulKontrol();
    MapToggleDuzenle();
}

void SinglePlayer::OdulKontrol() {
    oyunBitti = PlayerPrefs::GetInt("OyunBitti", 0) == 1;
    if (!oyunBitti) return;
    Show(odulAlEkrani, true);
    Show(singlePlayerEkrani, false);
    Show(girisEkrani, false);
}

void SinglePlayer::MapToggleDuzenle() {
    lastMap = PlayerPrefs::GetInt("SingleMapLast", 0);
    for (auto& t : singleMaps)
        if (t) t->Set(false);
    // A mission index of 10 or more, as after the last mission, leaves all toggles off and the
    // mission labels unchanged.
    if (lastMap >= 0 && lastMap < 10) {
        const auto toggle = static_cast<std::size_t>(kMissions[lastMap].toggle);
        if (toggle < singleMaps.size() && singleMaps[toggle]) singleMaps[toggle]->Set(true);
    }
    GiftGunIconDuzenle();
    PrepareMissionInfo();
}

void SinglePlayer::GiftGunIconDuzenle() {
    // A picture list shorter than the difficulty shows none of its pictures.
    for (auto* pictures : {&gunIconAtMenu, &gunIconAtMap, &gunIconAtGetGun})
        for (std::size_t i = 0; i < pictures->size(); ++i)
            Show((*pictures)[i], static_cast<int>(i) == zorlukLevel);
    for (auto& lamp : difficulty) Show(lamp, false);
    // Difficulty 3 lights three lamps; 11, the highest value OduluAl stores, lights at most ten
    // and is shown as 10.
    const int lit = std::min(zorlukLevel, 10);
    for (int i = 0; i < lit && i < static_cast<int>(difficulty.size()); ++i)
        Show(difficulty[static_cast<std::size_t>(i)], true);
    SetLabel(zorlukText, std::to_string(zorlukLevel > 10 ? 10 : zorlukLevel));
}

void SinglePlayer::PrepareMissionInfo() {
    if (lastMap < 0 || lastMap >= 10) return;
    SetLabel(levelName, kMissions[lastMap].country);
    SetLabel(levelNumber, kMissions[lastMap].number);
}

void SinglePlayer::SinglePlayerEkraniAc() {
    Click();
    Show(girisEkrani, false);
    Show(singlePlayerEkrani, true);
}

void SinglePlayer::Back() {
    Click();
    Show(singlePlayerEkrani, false);
    Show(girisEkrani, true);
    if (girisEkrani)
        if (auto* tween = girisEkrani->GetComponent<ui::UITweener>()) {
            // Rewound first so that the opening animation plays in full on each return.
            tween->ResetToBeginning();
            tween->PlayForward();
        }
}

void SinglePlayer::UnderDevelopmentOK() {
    Click();
    Show(mapPanel, true);
    Show(underDevelopment, false);
}

void SinglePlayer::StartSinglePlayer() {
    Click();
    // Stays -1 when no map is on; with several on, the last one wins. This choice is only stored:
    // the mission that starts is lastMap.
    int on = -1;
    for (std::size_t i = 0; i < singleMaps.size(); ++i)
        if (singleMaps[i] && singleMaps[i]->Value()) on = static_cast<int>(i);
    PlayerPrefs::SetInt("SingleMap", on);
    StartCoroutine(SingleBaslat(lastMap));
}

engine::Routine SinglePlayer::SingleBaslat(int mission) {
    // Tested before anything else, so a mission that is not available leaves the connection and
    // the mode preferences untouched.
    if (mission >= lastMapDevelopment) {
        Show(underDevelopment, true);
        Show(mapPanel, false);
        co_return;
    }
    rt::Client* c = NetworkCallbacks::Client();
    // An online session is ended before offline mode is switched on; a client already in offline
    // mode keeps its state.
    if (c && c->IsConnected() && !c->OfflineMode()) c->Disconnect();
    co_await engine::EndOfFrame();
    Show(levelSelectPanel, false);
    Show(loadingBarGO, true);
    co_await engine::WaitForSeconds(0.1f);
    // Networked_Spawner reads both preferences in its Start, so they are set before the room is
    // created.
    PlayerPrefs::SetInt("ghostMode", 0);
    PlayerPrefs::SetInt("SingleMode", 1);
    Click();
    if (c) c->SetOfflineMode(true);
    co_await engine::WaitForSeconds(0.3f);
    rt::RoomOptions options;
    options.isVisible = true;
    options.isOpen = true;
    options.cleanupCacheOnLeave = true;
    // The map name uses the index from 0: the mission shown as "Mission 4" creates a room with
    // "Single3".
    options.customRoomProperties = {
        {"MapName", "Single" + std::to_string(mission)}, {"GameMode", "Offline"}, {"RoundDuration", 60000.0f}};
    const std::string name = "Oda" + std::to_string(engine::Random::Range(0, 1000000));
    co_await engine::EndOfFrame();
    if (!c || !c->CreateRoom(name, options)) engine::LogWarning("SinglePlayer: the mission's room was refused");
    StartCoroutine(Loading());
}

// The bar follows the clock, not real loading progress: 100 steps of 0.1 seconds fill it in about
// ten seconds.
engine::Routine SinglePlayer::Loading() {
    loadingFloat = 0;
    for (;;) {
        if (loadingBarUISlider) loadingBarUISlider->SetValue(loadingFloat / 100);
        SetLabel(loadingText, "%" + std::to_string(static_cast<int>(loadingFloat)));
        if (loadingFloat >= 100) co_return;
        co_await engine::WaitForSeconds(0.1f);
        loadingFloat += 1;
    }
}

namespace {

// The profile's owned list of the weapon's class and the weapon's place in it.
std::optional<PairList>* OwnedList(::Profile& p, int weaponId, int& place) {
    std::array<int, 7> sizes{};
    for (std::size_t i = 0; i < weapons::kCatalogueSizes.size(); ++i) sizes[i] = weapons::kCatalogueSizes[i];
    // Set after the copy, so the seventh size is 1000 whatever the catalogue supplied.
    sizes[6] = 1000;
    const auto at = weapons::PlaceOf(weaponId, sizes);
    // Null tells both callers that the id belongs to no owned list; place is then not to be used.
    if (!at) return nullptr;
    place = at->place;
    switch (at->weaponClass) {
        case WeaponClass::Secondary: return &p.Pistol_Alindi();
        case WeaponClass::Primary: return &p.SMG_Alindi();
        case WeaponClass::Rifle: return &p.Rifle_Alindi();
        case WeaponClass::Shotgun: return &p.Shotgun_Alindi();
        case WeaponClass::Sniper: return &p.Sniper_Alindi();
        case WeaponClass::MachineGun: return &p.MachineGun_Alindi();
        default: return nullptr;
    }
}

}  // namespace

void SinglePlayer::OwnGift(int weaponId) {
    // The preference is written even when there is no profile to mark.
    PlayerPrefs::SetInt("SilahAlindi" + std::to_string(weaponId), 1);
    ::Profile* p = SM::Profile();
    if (!p) return;
    int place = 0;
    if (auto* owned = OwnedList(*p, weaponId, place)) ::Profile::SetSilahAlindimi(*owned, place, 1);
}

// Returns 0 for a weapon not owned as well as for a missing profile or an id without a list.
int SinglePlayer::GiftOwned(int weaponId) {
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    int place = 0;
    auto* owned = p ? OwnedList(*p, weaponId, place) : nullptr;
    return owned ? ::Profile::GetSilahAlindimi(*owned, place) : 0;
}

void SinglePlayer::OduluAl() {
    Click();
    Show(odulAlEkrani, false);
    Show(singlePlayerEkrani, true);
    // Difficulty 10 gives weapon 20 and moves on to 11. From there each finished campaign pays
    // coins instead, and the cap below keeps the value at 11.
    if (zorlukLevel >= 0 && zorlukLevel <= 10) {
        OwnGift(GiftWeapon(zorlukLevel));
    } else if (zorlukLevel > 10) {
        zorlukLevel = 11;
        if (auto* coins = CoinController::Static.get()) coins->AddCoin(kFinalCoins);
        else engine::LogWarning("SinglePlayer: no coin ledger for the campaign reward");
    }
    zorlukLevel = std::min(zorlukLevel + 1, 11);
    PlayerPrefs::SetInt("zorlukLevel", zorlukLevel);
    PlayerPrefs::SetInt("SingleMapLast", 0);
    // Cleared so that OdulKontrol does not open the reward screen again for the same campaign.
    PlayerPrefs::SetInt("OyunBitti", 0);
    oyunBitti = false;
    // Redraws last, with the raised difficulty and the mission index back at 0.
    MapToggleDuzenle();
}

void SinglePlayer::TestPastLevel() {
    const int next = PlayerPrefs::GetInt("SingleMapLast", 0) + 1;
    PlayerPrefs::SetInt("SingleMapLast", next);
    // Index 9 is the last mission, so stepping from 9 to 10 finishes the campaign. The flag is set
    // before OdulKontrol, which reads it to open the reward screen.
    if (next >= 10) PlayerPrefs::SetInt("OyunBitti", 1);
    OdulKontrol();
    MapToggleDuzenle();
}
