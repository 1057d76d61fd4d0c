// The menu controller's quick play: the mode panels, the map-selection poller, quick team, nation and
// free-for-all play over the listed rooms, the direct quick creations, the create screen with its custom and
// private rooms, the search for a private room by name and the quick ghost room.
//
// Sections: helpers; mode panels; map-selection poller; quick play; free-upgrade offer; direct creations; create
// screen; search.
#include "menu/ConnectMenu.h"
#include "menu/MenuWidgets.h"

#include <cmath>

#include "economy/AdPlacements.h"
#include "economy/QuestController.h"
#include "economy/SilahSecim.h"
#include "foundation/Extension.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

using engine::PlayerPrefs;
using menuwidgets::SetLabel;
using menuwidgets::Show;

// ---- helpers ----

namespace {
void Click() {
    if (SoundController* s = SoundController::Static.get()) s->PlayClickSound();
}
// Plays the refusal sound. Both name checks, for a private room and for the search, call it before
// they return without starting anything.
void Negative() {
    if (SoundController* s = SoundController::Static.get()) s->PlayNegative();
}
// The index of the last toggle of the group that is on; `current` when none is.
int LastOn(const std::vector<engine::Ref<ui::UIToggle>>& group, int current) {
    // The loop runs to the end instead of stopping at the first hit, so with toggles 1 and 3 on
    // the result is 3. With none on, the caller's own value comes back, which keeps the last
    // selection while a group is briefly without one. Empty entries are skipped but still count as
    // positions.
    for (size_t i = 0; i < group.size(); ++i)
        if (group[i] && group[i]->Value()) current = static_cast<int>(i);
    return current;
}
// A missing label reads as empty text, which the callers treat as nothing typed.
std::string TextOf(const engine::Ref<ui::UILabel>& l) { return l ? l->Text() : std::string(); }
std::string DrawGamingRoomName() { return "Gaming Room " + std::to_string(engine::Random::Range(11111, 99999)); }
bool Full(const ListedRoom& r) { return r.playerCount == r.maxPlayers; }
}  // namespace

// The first configured duration serves as the default, and 210 stands in when none is configured,
// so callers can use the result without checking the list.
float ConnectMenu::DefaultRound() const {
    return roundDurations.empty() ? 210.0f : static_cast<float>(roundDurations[0]);
}

// Turns a map index into a name that can go straight into a room. An index in range gives its own
// map; one outside, say 9 in a list of 6, gives a random map and a warning, so two calls with the
// same bad index may differ. Without maps the name is empty.
std::string ConnectMenu::MapAt(int index) const {
    if (mapsNames.empty()) return {};
    if (index >= 0 && index < static_cast<int>(mapsNames.size())) return mapsNames[index];
    const std::string& map = mapsNames[engine::Random::Range(0, static_cast<int>(mapsNames.size()))];
    engine::LogWarning("ConnectMenu: map index " + std::to_string(index) + " is not a map of the build; playing \"" +
                       map + "\"");
    return map;
}

// The single way from this menu's buttons and searches into JoinCreateRoom. The flag joining_ goes
// up before the coroutine is started, so the menu already counts as joining when it first runs;
// CancelPlay takes it down again. The strings are moved into the coroutine, which owns them across
// its waits.
void ConnectMenu::StartJoinCreate(std::string name, std::string map, int maxPlayers, std::string mode, float round,
                                  int killLimit, NameDraw redraw) {
    joining_ = true;
    StartCoroutine(JoinCreateRoom(std::move(name), std::move(map), maxPlayers, std::move(mode), round, killLimit,
                                  std::move(redraw)));
}

// Marks a room as found before joining it. While quickPlayOdaBuldu stays set, the quick plays and
// the search skip the room list. Name, map, limits and mode come from the listing, not from the
// menu's own selections.
void ConnectMenu::JoinListed(const rt::RoomInfo& info) {
    const ListedRoom r = ReadListedRoom(info, DefaultRound());
    quickPlayOdaBuldu = true;
    StartJoinCreate(r.name, r.mapName, r.maxPlayers, r.gameMode, r.roundDuration, r.killLimit);
}

// Decides whether quick team play may enter a listed room. An empty pickedMap means any map will
// do, and then the hosting test is skipped together with the map test.
bool ConnectMenu::FitsQuickTeam(const rt::RoomInfo& info, const std::string& pickedMap) {
    const ListedRoom r = ReadListedRoom(info, 0);
    if (r.IsPrivate()) return false;  // reached by search only
    if (!pickedMap.empty()) {
        const rt::Properties& p = info.customProperties;
        auto ipk = p.find("iPk");
        // A room without iPk passes this block. One that has it needs iPk to be true and rS to be
        // present with something other than "InLobby"; a missing rS turns the room down.
        if (ipk != p.end()) {
            auto rs = p.find("rS");
            const bool hosted = ipk->second.IsBool() && ipk->second.AsBool();
            if (!hosted || rs == p.end() || (rs->second.IsString() && rs->second.AsString() == "InLobby"))
                return false;
        }
        if (r.mapName != pickedMap) return false;
    }
    // The time left is rounded before the comparison, so 150.4 becomes 150 and is refused while
    // 150.6 becomes 151 and is accepted. A room that is nearly over is passed by this way.
    return r.gameMode == "TDM" && !Full(r) && std::nearbyint(r.rt) > 150;
}

// ---- mode panels ----

void ConnectMenu::SetQuickMode(int mode) {
    // Modes run from 0 to 3 in the order of the three arrays below, which must stay aligned: one
    // index picks the panel, its mark and its flag. Because the loop writes all four flags, one at
    // most is on afterwards, and the poller takes its branch from them.
    Click();
    PlayerPrefs::SetInt("QuickPlayMode", 1);
    const GO panels[4] = {quickDeathMatchPanel, quickTeamFightPanel, quickNationPanel, vsPanel};
    const GO marks[4] = {quickDeathMatchSeciliEffect, quickTeamFightSeciliEffect, quickNationSeciliEffect,
                         vsSeciliEffect};
    bool* flags[4] = {&mapKontrolQuickDM, &mapKontrolQuickTM, &mapKontrolQuickNation, &mapKontrol1v1};
    for (int i = 0; i < 4; ++i) {
        Show(panels[i], i == mode);
        Show(marks[i], i == mode);
        *flags[i] = i == mode;
    }
    // The custom flag lies outside the array, so it has to be cleared separately when a quick mode
    // is chosen.
    mapKontrolCustom = false;
}

void ConnectMenu::QuickDeathMacth() { SetQuickMode(0); }
void ConnectMenu::QuickTeamFight() { SetQuickMode(1); }
void ConnectMenu::NationFight() { SetQuickMode(2); }
void ConnectMenu::VS() { SetQuickMode(3); }

// ---- map-selection poller ----

void ConnectMenu::StartMapSecimKontrol() {
    // Keeps a single poller alive. Many paths call this without knowing whether one runs, and a
    // second loop would write the same selections and buttons. After CancelPlay has stopped all
    // coroutines the handle no longer counts as running, and a new one starts.
    if (mapPoller_.IsRunning()) return;
    mapPoller_ = StartCoroutine(MapSecimKontrol());
}

// An endless loop that turns toggle states into selectedMap, randomMapInt, selectedRakipUlke,
// randomUlke and selectedMap_Custom, and shows the play button of the current mode. The play
// methods read those fields rather than the toggles, so they see the selection of the latest pass.
engine::Routine ConnectMenu::MapSecimKontrol() {
    for (;;) {
        // The switch is read before the wait and the mode flags after it. A change of mapKontrol
        // during the wait therefore takes effect on the next pass, while a change of mode counts
        // at once.
        const bool on = mapKontrol;
        co_await engine::WaitForSeconds(on ? 0.05f : 0.1f);
        auto only = [&](const GO& shown) {
            for (const GO& b : {quickBattleDM, quickBattleTDM, quickBattleNation, quick1vs1}) Show(b, b == shown);
        };
        if (!on) {
            // No assigned button equals an empty reference, so this hides all four.
            only(GO());
        } else if (mapKontrolQuickDM) {
            // Free for all has no random choice here. Zero marks the map as picked, and
            // selectedMap is used directly as an index into the map names.
            randomMapInt = 0;
            only(quickBattleDM);
            selectedMap = LastOn(quickMapsDM, selectedMap);
            co_await engine::WaitForSeconds(0.1f);
        } else if (mapKontrolQuickTM) {
            only(quickBattleTDM);
            selectedMap = LastOn(quickMapsTM, selectedMap);
            // In team play toggle 0 means a random map, so the pictures are shifted by one:
            // selectedMap 3 shows picture 2, and selectedMap 0 shows none.
            for (size_t j = 0; j < SecilenMap.size(); ++j) Show(SecilenMap[j], static_cast<int>(j) == selectedMap - 1);
            if (selectedMap != 0) {
                PlayerPrefs::SetInt("RandomMode", 0);
                randomMapInt = 0;
            } else {
                // The map is drawn anew on each pass while toggle 0 is on, so the value in force
                // is the one from the last pass before play was pressed. The draw starts at 1
                // because 0 is reserved for a map the player picked; the max keeps the upper bound
                // from falling below the lower one.
                randomMapInt = engine::Random::Range(1, std::max(1, static_cast<int>(quickMapsTM.size())));
                PlayerPrefs::SetInt("RandomMode", 1);
            }
            co_await engine::WaitForSeconds(0.1f);
        } else if (mapKontrol1v1) {
            PlayerPrefs::SetInt("RandomMode", 1);
            randomMapInt = 0;
            only(quick1vs1);
            co_await engine::WaitForSeconds(0.1f);
        } else if (mapKontrolQuickNation) {
            PlayerPrefs::SetInt("RandomMode", 1);
            // Nation play has no map selection. A value other than 0 makes RefreshRoomsAndPlay
            // accept rooms on any map and store Ranked as 1.
            randomMapInt = 1;
            only(quickBattleNation);
            selectedRakipUlke = LastOn(quickMapsNation, selectedRakipUlke);
            // Toggle 0 stands for a random opponent and is drawn again each pass. Toggles 1 to 10
            // go through the table instead, and any other value leaves randomUlke as it was.
            // QuickJoinNation stores the result.
            if (selectedRakipUlke == 0)
                randomUlke = engine::Random::Range(1, std::max(1, static_cast<int>(quickMapsNation.size())));
            else if (selectedRakipUlke > 0 && selectedRakipUlke < 11)
                randomUlke = kNationOfToggle[selectedRakipUlke];
            co_await engine::WaitForSeconds(0.1f);
        }
        // Runs on every pass, even with mapKontrol off, so the create screen's map choice is kept
        // up to date whatever the quick mode is.
        selectedMap_Custom = LastOn(customMaps, selectedMap_Custom);
    }
}

// ---- quick play ----

void ConnectMenu::QuickJoinTDM() {
    // With an offer to make, play does not start here: the offer replaces the selection screen,
    // and CancelFreeUpgrade or Battle_AfterFreeUpgrade starts it later. Otherwise quick team play
    // begins at once.
    if (CheckForFreeUpgrade()) {
        Show(gameSelectEkrani, false);
        Show(freeUpgradeOffer, true);
    } else {
        StartQuickTeam();
    }
    // Applies to both branches, so the play button cannot be pressed a second time behind the
    // offer.
    for (const GO& g : {quickBattleTDM, customButtonGO, gameSelectBackButtonGO, gameSelectPanelleri}) Show(g, false);
}

// Shared by the direct path and both exits from the offer. The mode preferences are written in
// full because an earlier nation, ghost or private match may have left other values behind.
void ConnectMenu::StartQuickTeam() {
    PlayerPrefs::SetInt("SingleMode", 0);
    PlayerPrefs::SetInt("NationMatch", 0);
    PlayerPrefs::SetInt("QuickPlayMode", 1);
    PlayerPrefs::SetInt("ghostMode", 0);
    PlayerPrefs::SetInt("PrivateRoom", 0);
    selectedGameMode = 0;
    // Turned off so that the poller hides the play buttons instead of showing the current one
    // again. The coroutine is started after the mode and the preferences are in place.
    mapKontrol = false;
    for (const GO& g : {quickBattleTDM, customButtonGO, gameSelectBackButtonGO}) Show(g, false);
    StartCoroutine(RefreshRoomsAndPlay());
}

// ---- free-upgrade offer ----

namespace {
// Free-upgrade category 0 SMG .. 4 machine gun: the class's equipped weapon, permanent weapon and levels.
struct OfferClass {
    // A class qualifies for the offer when these two are equal and the permanent one is not -1.
    // The level list is borrowed through the pointer, so a record is meant for immediate use, not
    // for keeping.
    int equipped, permanent;
    const std::optional<PairList>* levels;
};
// Categories 0 to 3 have their own case and everything else falls to the machine gun. The caller
// draws from the five categories, so it relies on that default for the last one.
OfferClass OfferRecords(const Profile& p, int category) {
    switch (category) {
        case 0: return {p.Equiped_SMG(), p.SMG_AnaSilahSonsuz(), &p.SilahSeviye_SMG()};
        case 1: return {p.Equiped_Rifle(), p.Rifle_AnaSilahSonsuz(), &p.SilahSeviye_Rifle()};
        case 2: return {p.Equiped_Shotgun(), p.Shotgun_AnaSilahSonsuz(), &p.SilahSeviye_Shotgun()};
        case 3: return {p.Equiped_Sniper(), p.Sniper_AnaSilahSonsuz(), &p.SilahSeviye_Sniper()};
        default:
            return {p.Equiped_MachineGun(), p.MachineGun_AnaSilahSonsuz(), &p.SilahSeviye_MachineGun()};
    }
}
// Translates the offer's category order into the shop's class constants and looks the weapon up
// there. Null covers a missing shop, a category outside 0 to 4, an id outside the table and an
// empty slot, so callers test one result. The pointer stays owned by the table.
const WeaponStats* OfferWeapon(int category, int id) {
    SilahSecim* shop = SilahSecim::Static.get();
    if (!shop) return nullptr;
    static constexpr int kShopClass[] = {SilahSecim::SMG, SilahSecim::Rifle, SilahSecim::Shotgun, SilahSecim::Sniper,
                                         SilahSecim::MachineGun};
    if (category < 0 || category > 4) return nullptr;
    const auto& table = shop->ClassTable(kShopClass[category]);
    return id >= 0 && id < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(id)].get() : nullptr;
}
// The first object with a matching name wins, so the names looked up need to be unique below the
// root.
engine::GameObject* ChildNamed(const engine::Ref<engine::GameObject>& root, const std::string& name) {
    if (!root) return nullptr;
    for (auto* t : root->GetComponentsInChildren<engine::Transform>(true))
        if (t->GetGameObject()->Name() == name) return t->GetGameObject();
    return nullptr;
}
template <class T>
void Bind(engine::Ref<T>& field, const engine::Ref<engine::GameObject>& root, const char* name) {
    // A field that is already set is kept, which lets an assigned reference take precedence and
    // makes repeated calls cheap. One that finds no child stays empty and is tried again on the
    // next call.
    if (field) return;
    if (engine::GameObject* go = ChildNamed(root, name)) field = go->GetComponent<T>();
}
void SetSprite(const engine::Ref<ui::UISprite>& s, const std::string& name) {
    if (s) s->spriteName = name;
}
}  // namespace

// The two roots must be found first, since the fields below are searched for under them. Called on
// each offer check, so a shop that appears later is still picked up.
void ConnectMenu::BindFreeUpgradeOffer() {
    SilahSecim* shop = SilahSecim::Static.get();
    if (!freeUpgradeOffer && shop) freeUpgradeOffer = shop->freeUpgradeOffer;
    if (!freeUpgradeComplated && shop) freeUpgradeComplated = shop->freeUpgradeComplated;
    Bind(currentSideGun_Sprite, freeUpgradeOffer, "currentSideGun_Sprite");
    Bind(upgradedSideGun_Sprite, freeUpgradeOffer, "upgradedSideGun_Sprite");
    Bind(currentSideGunLevel, freeUpgradeOffer, "currentSideGunLevel");
    Bind(upgradedSideGunLevel, freeUpgradeOffer, "upgradedSideGunLevel");
    Bind(currentSideGunDamage, freeUpgradeOffer, "currentSideGunDamage");
    Bind(upgradedSideGunDamage, freeUpgradeOffer, "upgradedSideGunDamage");
    Bind(complatedSideGun_Sprite, freeUpgradeComplated, "complatedSideGun_Sprite");
    Bind(complatedSideGunLevel, freeUpgradeComplated, "complatedSideGunLevel");
    Bind(complatedSideGunDamage, freeUpgradeComplated, "complatedSideGunDamage");
}

// Draws a random weapon class until one has its permanent weapon equipped, then fills the popup
// and decides whether to show it. The drawn class stays in randomGunType, which GetUpgradeFree
// later uses, so it must not be changed between the offer and the answer.
bool ConnectMenu::CheckForFreeUpgrade() {
    BindFreeUpgradeOffer();
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    bool qualified = false;
    if (p) {
        // The cap ends the loop for a profile where no class qualifies. With a single qualifying
        // class out of five, a thousand draws miss it with a negligible chance.
        for (checkForFreeUpgrade_counter = 0; checkForFreeUpgrade_counter < 1000; ++checkForFreeUpgrade_counter) {
            randomGunType = engine::Random::Range(0, 5);
            const OfferClass c = OfferRecords(*p, randomGunType);
            equipedGun = c.equipped;
            ownedGun = c.permanent;
            // Permanent -1 means there is none. Permanent 3 with 5 equipped is passed over as
            // well; permanent 3 with 3 equipped goes on to the weapon lookup.
            if (ownedGun == -1 || ownedGun != equipedGun) continue;
            const WeaponStats* w = OfferWeapon(randomGunType, ownedGun);
            if (!w) {
                engine::LogWarning("ConnectMenu: free upgrade: class " + std::to_string(randomGunType) +
                                   " has no weapon " + std::to_string(ownedGun));
                continue;
            }
            silahSeviye = Profile::GetSilahSeviye(*c.levels, ownedGun);
            gunDamage = w->damage;
            qualified = true;
            break;
        }
        if (!qualified) engine::Log("hass");
    }
    // The popup is filled for a qualifying weapon even when the test below then refuses to show
    // it.
    if (qualified) PrepareFreeUpgradePopup(ownedGun, randomGunType, silahSeviye, gunDamage);
    AdPlacements* ads = AdPlacements::Static.get();
    // The qualified test comes first because silahSeviye may otherwise hold the level from an
    // earlier check. Level 14 is the last one offered an upgrade, and the ad must be ready, since
    // GetUpgradeFree goes through it.
    return qualified && ads && ads->gostermeyeHazir && silahSeviye <= 14 && freeUpgradeOfferActive;
}

void ConnectMenu::PrepareFreeUpgradePopup(int gun, int gunType, int gunLevel, float damage) {
    const WeaponStats* w = OfferWeapon(gunType, gun);
    if (!w) return;
    for (const auto* s : {&currentSideGun_Sprite, &upgradedSideGun_Sprite, &complatedSideGun_Sprite})
        SetSprite(*s, w->spriteName);
    SetLabel(currentSideGunLevel, std::to_string(gunLevel));
    SetLabel(upgradedSideGunLevel, std::to_string(gunLevel + 1));
    SetLabel(complatedSideGunLevel, std::to_string(gunLevel + 1));
    float d = damage;
    // Damage is the base plus one table entry for each level reached. With base 20, steps 2, 3 and
    // 4 and level 2, the current value is 20 + 2 + 3 = 25 and the next is 25 + 4 = 29. The min
    // keeps a level beyond the table from reading past its end.
    const int steps = std::min(gunLevel, static_cast<int>(w->upgradeDamage.size()));
    for (int i = 0; i < steps; ++i) d += w->upgradeDamage[static_cast<std::size_t>(i)];
    SetLabel(currentSideGunDamage, Extension::ShortNumber(d));
    // Without a further step in the table there is no next value to compute, so the two labels for
    // it keep their text. The check also protects the index used just below.
    if (gunLevel == 50 || gunLevel < 0 || gunLevel >= static_cast<int>(w->upgradeDamage.size())) return;
    const std::string next = Extension::ShortNumber(d + w->upgradeDamage[static_cast<std::size_t>(gunLevel)]);
    SetLabel(upgradedSideGunDamage, next);
    SetLabel(complatedSideGunDamage, next);
}

void ConnectMenu::GetUpgradeFree() {
    Click();
    if (AdPlacements* ads = AdPlacements::Static.get()) ads->PlayForFreeUpgrade(randomGunType);
    // Once cleared, CheckForFreeUpgrade returns false for as long as the flag stays down, and
    // quick team play starts without asking.
    freeUpgradeOfferActive = false;
}

// Brings back the selection screen that QuickJoinTDM hid and starts the postponed match. The offer
// stays active, so a later quick team play may show it again.
void ConnectMenu::CancelFreeUpgrade() {
    Show(gameSelectEkrani, true);
    Show(freeUpgradeOffer, false);
    StartQuickTeam();
}

void ConnectMenu::Battle_AfterFreeUpgrade() {
    Show(gameSelectEkrani, true);
    Show(freeUpgradeComplated, false);
    // Goes straight to StartQuickTeam and not through QuickJoinTDM, which would run the offer
    // check again.
    StartQuickTeam();
}

void ConnectMenu::DirectStartToPlay() {
    PlayerPrefs::SetInt("SingleMode", 0);
    DostRakipIsimBelirle();
    if (QuestController* q = QuestController::instance.get()) q->QuestVeriReset();
    // The mode and the switch are set before the poller starts, so that it works on team play.
    // QuickJoinTDM turns the switch off again when it starts the match, but leaves it on while an
    // offer is shown.
    mapKontrol = true;
    SetQuickMode(1);
    Show(silahSecimEkrani, false);
    Show(gold_money_buttons, true);
    StartMapSecimKontrol();
    QuickJoinTDM();
    Show(randomMapShowCase, true);
}

// Takes the same route as quick team play, with nation settings. The opponent chosen by the poller
// is stored before the names are set up and before the coroutine starts.
void ConnectMenu::QuickJoinNation() {
    PlayerPrefs::SetInt("NationMatch", 1);
    PlayerPrefs::SetInt("QuickPlayMode", 1);
    PlayerPrefs::SetInt("ghostMode", 0);
    PlayerPrefs::SetInt("GelenUlke", randomUlke);
    DostRakipIsimBelirle();
    selectedGameMode = 0;
    mapKontrol = false;
    for (const GO& g : {quickBattleTDM, customButtonGO, gameSelectBackButtonGO}) Show(g, false);
    StartCoroutine(RefreshRoomsAndPlay());
}

engine::Routine ConnectMenu::RefreshRoomsAndPlay() {
    // Here and further down, randomMapInt other than 0 means a random map. That counts as ranked
    // and shows the random picture; a picked map shows its own.
    PlayerPrefs::SetInt("Ranked", randomMapInt != 0 ? 1 : 0);
    Show(randomMapInt != 0 ? randomMapShowCase : secilenMapShowCase, true);
    loadingSayacInt = 0;
    Show(refreshingCustomTextGO, true);
    Show(loadingBarGO, true);
    SetLabel(loadingText, "Refreshing...");
    for (const GO& g : {gameSelectPanelleri, vsPaneli, quickBattleDM, quickBattleTDM, quickBattleNation, quick1vs1,
                        customButtonGO, gameSelectBackButtonGO, loobyButtonsGO})
        Show(g, false);
    StartSeciliOdaKontrol();
    // Brackets the reconnect. CancelPlay can stop this coroutine in the middle, so it clears the
    // flag itself.
    refreshingRooms = true;
    // The list is about to be replaced, so an index into the old one must not survive.
    selectedRoom = -1;
    co_await ReconnectAndList(1, false, false);
    refreshingRooms = false;
    co_await engine::WaitForSeconds(1);
    StartMapSecimKontrol();
    for (const GO& g : {quickBattleDM, quickBattleTDM, quickBattleNation, quick1vs1, loobyButtonsGO,
                        refreshingTextGO, refreshingCustomTextGO})
        Show(g, false);
    odalariYaratti = false;
    BuildRows();
    Click();

    // A random map (randomMapInt set) takes a room on any map.
    const int mapIndex = TeamMapIndex();
    const std::string picked = randomMapInt == 0 ? MapAt(mapIndex) : std::string();
    // Rooms are tried in list order and the first that fits is joined, ending the coroutine. If a
    // room was already marked as found, the list is skipped and a room is created.
    if (!quickPlayOdaBuldu)
        for (const rt::RoomInfo& info : availableRooms)
            if (FitsQuickTeam(info, picked)) {
                JoinListed(info);
                co_return;
            }
    // The clamp brings a stored selection into the list: with four limits, index 7 gives the last
    // one. An empty list must be caught first, because it has no last entry; 10 is used then.
    const int limit = playerLimits.empty() ? 10 : playerLimits[std::clamp(selectedPlayerLimit, 0,
                                                                           static_cast<int>(playerLimits.size()) - 1)];
    const bool ffa = selectedGameMode >= 0 && selectedGameMode < static_cast<int>(gameModes.size()) &&
                     gameModes[selectedGameMode] == "FFA";
    // An empty name leaves the naming to JoinCreateRoom. A picked map is passed on rather than
    // looked up again, because MapAt may draw a different one for a bad index, and the new room
    // should be on the map that was searched for.
    StartJoinCreate("", picked.empty() ? MapAt(mapIndex) : picked, limit, "TDM", DefaultRound(), ffa ? 50 : -1);
}

// Unlike team play this does not refresh the list first: it searches the rooms already known and
// starts the join at once.
void ConnectMenu::QuickJoinDM() {
    PlayerPrefs::SetInt("NationMatch", 0);
    PlayerPrefs::SetInt("QuickPlayMode", 1);
    PlayerPrefs::SetInt("ghostMode", 0);
    PlayerPrefs::SetInt("PrivateRoom", 0);
    selectedGameMode = 1;
    mapKontrol = false;
    Show(quickBattleDM, false);
    Click();
    // Looked up once and used for both the search and the creation, so a random replacement stays
    // the same for both.
    const std::string map = MapAt(selectedMap);
    if (!quickPlayOdaBuldu)
        for (const rt::RoomInfo& info : availableRooms) {
            const ListedRoom r = ReadListedRoom(info, DefaultRound());
            // Compared with team play there is no test of the remaining time, and the map must
            // match, since free for all has no random choice.
            if (r.IsPrivate() || r.mapName != map || r.gameMode != "FFA" || Full(r)) continue;
            engine::Log("room name" + r.name);
            JoinListed(info);
            return;
        }
    const int limit = playerLimits.empty() ? 10 : playerLimits[std::clamp(selectedPlayerLimit, 0,
                                                                           static_cast<int>(playerLimits.size()) - 1)];
    StartJoinCreate("", map, limit, "FFA", DefaultRound(), 50);
}

// ---- direct creations ----

void ConnectMenu::QuickJoinCreateRoomDM() {
    PlayerPrefs::SetInt("NationMatch", 0);
    PlayerPrefs::SetInt("ghostMode", 0);
    mapKontrol = false;
    Show(quickBattleDM, false);
    Click();
    // Free for all plays the map its toggles chose.
    selectedGameMode = 1;
    const int limit = playerLimits.empty() ? 10 : playerLimits[std::clamp(selectedPlayerLimit, 0,
                                                                           static_cast<int>(playerLimits.size()) - 1)];
    // Free for all uses a fixed kill limit of 50 in the quick modes; the create screen's selection
    // does not apply.
    StartJoinCreate("", MapAt(selectedMap), limit, "FFA", DefaultRound(), 50);
    PlayerPrefs::SetInt(playerLimitPrefsName, selectedPlayerLimit);
    PlayerPrefs::SetInt(gameModePrefsName, 1);
    PlayerPrefs::SetInt(selectedMapPrefsName, selectedMap);
}

void ConnectMenu::QuickJoinCreateRoomTDM() {
    PlayerPrefs::SetInt("PrivateRoom", 0);
    PlayerPrefs::SetInt("NationMatch", 0);
    PlayerPrefs::SetInt("ghostMode", 0);
    mapKontrol = false;
    Show(quickBattleDM, false);
    Click();
    selectedGameMode = 0;
    const int limit = playerLimits.empty() ? 10 : playerLimits[std::clamp(selectedPlayerLimit, 0,
                                                                           static_cast<int>(playerLimits.size()) - 1)];
    StartJoinCreate("", MapAt(TeamMapIndex()), limit, "TDM", DefaultRound(), -1);
    PlayerPrefs::SetInt(playerLimitPrefsName, selectedPlayerLimit);
    PlayerPrefs::SetInt(gameModePrefsName, 0);
    // Brings the picked and the random case to one index. Toggle 3 gives 3 + 0 - 1 = 2, and toggle
    // 0 with random map 4 gives 0 + 4 - 1 = 3.
    PlayerPrefs::SetInt(selectedMapPrefsName, selectedMap + randomMapInt - 1);
}

void ConnectMenu::QuickJoinCreateRoomNation() {
    PlayerPrefs::SetInt("NationMatch", 1);
    PlayerPrefs::SetInt("GelenUlke", randomUlke);
    DostRakipIsimBelirle();
    PlayerPrefs::SetInt("ghostMode", 0);
    mapKontrol = false;
    Show(quickBattleDM, false);
    Click();
    selectedGameMode = 0;
    const int limit = playerLimits.empty() ? 10 : playerLimits[std::clamp(selectedPlayerLimit, 0,
                                                                           static_cast<int>(playerLimits.size()) - 1)];
    StartJoinCreate("", MapAt(TeamMapIndex()), limit, "TDM", DefaultRound(), -1);
    PlayerPrefs::SetInt(playerLimitPrefsName, selectedPlayerLimit);
    PlayerPrefs::SetInt(gameModePrefsName, 0);
    // The poller holds randomMapInt at 1 in nation mode, so the sum then equals selectedMap.
    PlayerPrefs::SetInt(selectedMapPrefsName, selectedMap + randomMapInt - 1);
}

// ---- create screen ----

void ConnectMenu::CreatePanelAc() {
    // An index outside its list leaves the label's present text in place. The same check follows
    // for the player limit.
    if (selectedKillLimit >= 0 && selectedKillLimit < static_cast<int>(killLimits.size()))
        SetLabel(killLimitText, std::to_string(killLimits[selectedKillLimit]));
    if (selectedPlayerLimit >= 0 && selectedPlayerLimit < static_cast<int>(playerLimits.size()))
        SetLabel(playerLimitLabel, std::to_string(playerLimits[selectedPlayerLimit]));
    createRoom = true;
    Show(createEkrani, true);
    Show(lobbyEkrani, false);
    Show(gameSelectEkrani, false);
    // The map toggles of this screen are read by the poller, so it has to be running.
    StartMapSecimKontrol();
}

// The mode is an index into gameModes. The button of the chosen mode is disabled, which marks it
// and prevents choosing it twice; the kill limit is hidden because the creations pass one for FFA
// alone.
void ConnectMenu::TDM() {
    Click();
    selectedGameMode = 0;
    if (tdmButton) tdmButton->SetIsEnabled(false);
    if (ffaButton) ffaButton->SetIsEnabled(true);
    Show(killLimitGO, false);
}

void ConnectMenu::FFA() {
    Click();
    selectedGameMode = 1;
    if (tdmButton) tdmButton->SetIsEnabled(true);
    if (ffaButton) ffaButton->SetIsEnabled(false);
    Show(killLimitGO, true);
}

namespace {
// A create-screen stepper: one step up while below `top`, or down while above 0; shows the value it points at.
void Step(int& index, int delta, int top, const std::vector<int>& values, const auto& label) {
    // At index 7 with top 7, a step up changes nothing and the label is just written again. The
    // top is given by the caller and not taken from the list, hence the separate range check
    // before the value is read.
    if (delta > 0 ? index < top : index > 0) index += delta;
    if (index >= 0 && index < static_cast<int>(values.size())) SetLabel(label, std::to_string(values[index]));
}
}  // namespace

void ConnectMenu::PlayerLimitArttir() {
    Click();
    // Indices run from 0 to 7 here, and from 0 to 3 for the kill limit.
    Step(selectedPlayerLimit, 1, 7, playerLimits, playerLimitLabel);
}

void ConnectMenu::PlayerLimitAzalt() {
    Click();
    Step(selectedPlayerLimit, -1, 7, playerLimits, playerLimitLabel);
}

void ConnectMenu::KillLimitArttir() {
    Click();
    Step(selectedKillLimit, 1, 3, killLimits, killLimitText);
}

void ConnectMenu::KillLimitAzalt() {
    Click();
    Step(selectedKillLimit, -1, 3, killLimits, killLimitText);
}

void ConnectMenu::BackCreate() {
    Click();
    for (const GO& g : {silahSecimEkrani, girisEkrani, createEkrani, gold_money_buttons}) Show(g, false);
    Show(gameSelectEkrani, true);
    createRoom = false;
}

// Creates a room from the create screen's selections. Each index is checked against its list,
// since they are stored selections and the lists can have other lengths.
void ConnectMenu::CreateRoom() {
    PlayerPrefs::SetInt("PrivateRoom", 1);
    PlayerPrefs::SetInt("NationMatch", 0);
    PlayerPrefs::SetInt("ghostMode", 0);
    mapKontrol = false;
    for (const GO& g : {quickBattleDM, quickBattleTDM, customButtonGO, gameSelectBackButtonGO, quickBattleNation})
        Show(g, false);
    Click();
    // The inner max matters for an empty list: it keeps the upper bound at 0, because clamp is
    // undefined when the upper bound is below the lower.
    const int mode = std::clamp(selectedGameMode, 0, std::max(0, static_cast<int>(gameModes.size()) - 1));
    const std::string gameMode = gameModes.empty() ? "TDM" : gameModes[mode];
    // Durations are matched to modes by position. With one duration and mode 1, the default, which
    // is that first duration, is used.
    const float round = mode < static_cast<int>(roundDurations.size()) ? roundDurations[mode] : DefaultRound();
    const int kills = gameMode == "FFA" && selectedKillLimit >= 0 &&
                              selectedKillLimit < static_cast<int>(killLimits.size())
                          ? killLimits[selectedKillLimit]
                          : -1;
    const int limit = playerLimits.empty() ? 10 : playerLimits[std::clamp(selectedPlayerLimit, 0,
                                                                           static_cast<int>(playerLimits.size()) - 1)];
    // Nothing typed: the menu's own "Gaming Room N", created only and drawn again while taken.
    const std::string typed = TextOf(roomNameLabel);
    // Stays empty when a name was typed, so that a name drawn at random is not put in place of the
    // player's own.
    NameDraw draw;
    std::string name = roomName;
    if (typed.empty() || typed == "Press here to type") {
        draw = DrawGamingRoomName;
        name = draw();
    }
    StartJoinCreate(name, MapAt(selectedMap), limit, gameMode, round, kills, draw);
    PlayerPrefs::SetInt(playerLimitPrefsName, selectedPlayerLimit);
    PlayerPrefs::SetInt(gameModePrefsName, selectedGameMode);
    PlayerPrefs::SetInt(selectedMapPrefsName, selectedMap);
}

void ConnectMenu::CreateRoom_Private() {
    const std::string typed = TextOf(roomNameLabel);
    // Refused before any preference or panel changes, so a failed attempt leaves the menu as it
    // was. The dots count as an untouched field.
    if (typed.empty() || typed == "...") {
        Negative();
        Show(roomNameWarning, true);
        return;
    }
    PlayerPrefs::SetInt("PrivateRoom", 1);
    PlayerPrefs::SetInt("NationMatch", 0);
    PlayerPrefs::SetInt("ghostMode", 0);
    mapKontrol = false;
    Show(createPanelButtons, false);
    Click();
    // The prefix marks the room as private, and SearchRoomAndJoin builds the name the same way.
    // Both must change together or a private room can no longer be found by its name.
    roomName = std::string(MatchModePrefs::kPrivateRoomPrefix) + typed;
    const int mode = std::clamp(selectedGameMode, 0, std::max(0, static_cast<int>(gameModes.size()) - 1));
    const std::string gameMode = gameModes.empty() ? "TDM" : gameModes[mode];
    const float round = mode < static_cast<int>(roundDurations.size()) ? roundDurations[mode] : DefaultRound();
    const int kills = gameMode == "FFA" && selectedKillLimit >= 0 &&
                              selectedKillLimit < static_cast<int>(killLimits.size())
                          ? killLimits[selectedKillLimit]
                          : -1;
    // The map comes from the custom toggles, and the places are fixed at 10.
    StartJoinCreate(roomName, MapAt(selectedMap_Custom), 10, gameMode, round, kills);
    PlayerPrefs::SetInt(playerLimitPrefsName, selectedPlayerLimit);
    PlayerPrefs::SetInt(gameModePrefsName, selectedGameMode);
    PlayerPrefs::SetInt(selectedMapPrefsName, selectedMap);
}

void ConnectMenu::CreateRoomQuick() {
    PlayerPrefs::SetInt("ghostMode", 1);
    Click();
    // Prefers the first available map and falls back to the first map name. The second player
    // limit is taken in the same way, with 10 when there are fewer than two.
    const std::string map = availableMaps.empty() ? MapAt(0) : availableMaps[0].mapName;
    const int limit = playerLimits.size() > 1 ? playerLimits[1] : 10;
    // Clamped against the durations and not the modes, because it is used as an index into the
    // durations alone.
    const int mode = std::clamp(selectedGameMode, 0, std::max(0, static_cast<int>(roundDurations.size()) - 1));
    const float round = roundDurations.empty() ? 210.0f : static_cast<float>(roundDurations[mode]);
    StartJoinCreate(roomName, map, limit, gameModes.empty() ? "TDM" : gameModes[0], round, -1);
    PlayerPrefs::SetInt(playerLimitPrefsName, 1);
    PlayerPrefs::SetInt(gameModePrefsName, 0);
    PlayerPrefs::SetInt(selectedMapPrefsName, 1);
}

// ---- search ----

void ConnectMenu::JoinBySearching() {
    const std::string typed = TextOf(searchingRoomName);
    // Checked before the panels and preferences change, so the player can correct the name and try
    // again.
    if (typed.empty() || typed == "...") {
        SetLabel(createDurumText, "Enter Room Name!");
        Negative();
        return;
    }
    Show(searcingTheRoom, true);
    Show(createPanelButtons, false);
    Click();
    PlayerPrefs::SetInt("SingleMode", 0);
    PlayerPrefs::SetInt("NationMatch", 0);
    PlayerPrefs::SetInt("QuickPlayMode", 1);
    PlayerPrefs::SetInt("ghostMode", 0);
    selectedGameMode = 0;
    StartCoroutine(SearchRoomAndJoin(typed));
}

// The typed text is taken by value: the coroutine keeps its own copy through the waits, while the
// label may change or disappear.
engine::Routine ConnectMenu::SearchRoomAndJoin(std::string typed) {
    PlayerPrefs::SetInt("Ranked", 0);
    Show(loadingBarGO, true);
    loadingSayacInt = 0;
    refreshingRooms = true;
    selectedRoom = -1;
    co_await ReconnectAndList(1, true, false);
    refreshingRooms = false;
    co_await engine::WaitForSeconds(1);
    StartMapSecimKontrol();
    odalariYaratti = false;
    BuildRows();
    Click();
    // The player types the name without the prefix, so it is added here to match the stored room
    // name.
    const std::string wanted = std::string(MatchModePrefs::kPrivateRoomPrefix) + typed;
    engine::Log("Aranan oda :" + wanted);
    if (!quickPlayOdaBuldu)
        for (const rt::RoomInfo& info : availableRooms) {
            const ListedRoom r = ReadListedRoom(info, DefaultRound());
            // The name must match exactly, and the room must be TDM with a free place. A full room
            // is reported in the same way as one that does not exist.
            if (r.name != wanted || r.gameMode != "TDM" || Full(r)) continue;
            engine::Log("remainingTime: " + std::to_string(r.rt));
            JoinListed(info);
            co_return;
        }
    if (!availableRooms.empty()) engine::Log("Bu isimde oda bulunmadi");
    // Nothing was joined, so the buttons hidden by JoinBySearching return and the player can
    // search again. Unlike quick play, a failed search does not create a room.
    Show(searcingTheRoom, false);
    Show(createPanelButtons, true);
    Show(loadingBarGO, false);
    SetLabel(createDurumText, "Room not found!");
}
