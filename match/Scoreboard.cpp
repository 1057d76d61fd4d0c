/*
 * Drives the scoreboard through timed coroutines. Start finds the HUD objects and switches the
 * component off; from then on each switch-on starts one delayed refresh, which takes its numbers
 * from the spawner in ghost mode and from the room controller otherwise. Separately, HudGecAc
 * enables the match UI and hands over to OtoSpawn, which picks a side and may leave RecheckSide
 * watching it. The coroutines look references up again or test them after their waits, because
 * rooms and objects can go away in between.
 */
#include "match/Scoreboard.h"

#include <algorithm>

#include "ai/Networked_Spawner.h"
#include "economy/RewardSystem.h"
#include "foundation/NetworkCallbacks.h"
#include "hud/HudControl.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "match/Spawner.h"
#include "match/TeamBalance.h"
#include "foundation/QuarnelLeaderboard.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/netobj/NetObjects.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerNetworkInfo.h"

using engine::PlayerPrefs;
using Objects = std::vector<engine::Ref<engine::GameObject>>;

namespace {
// An unset label is skipped here, so callers can pass labels that were not found without testing
// them first.
void Text(const engine::Ref<ui::UILabel>& l, std::string t) {
    if (l) l->SetText(std::move(t));
}
void Paint(const engine::Ref<ui::UILabel>& l, engine::Color c) {
    if (l) l->color = c;
}
// The sprite name is the id in decimal, so 105 selects the sprite called "105". The row itself
// must not be null; only its flag may be.
void FlagSprite(PlayerInfo* row, int id) {
    if (row->flag) row->flag->SetSpriteName(std::to_string(id));
}
// A whole-number player property, none when absent or not a number.
std::optional<int> Count(const rt::Properties& p, const char* key) {
    // An empty result keeps "not published yet" apart from a real count of 0, which FillTeam
    // relies on to stop early.
    auto it = p.find(key);
    if (it == p.end() || !it->second.IsNumber()) return std::nullopt;
    return engine::Mathf::CheckedInt(it->second.AsNumber());
}
}  // namespace

// Indexes count from 1: index 1 gives 99 and index 15 gives 19. Anything outside 1 to 15, such as
// 0 or 16, falls back to 105.
int Scoreboard::FindSpriteID(int countryIndex) {
    static const int kSprites[] = {99, 81, 89, 21, 105, 103, 33, 35, 53, 48, 45, 29, 16, 73, 19};
    return countryIndex >= 1 && countryIndex <= 15 ? kSprites[countryIndex - 1] : 105;
}

// ---- start-up and refresh ----

void Scoreboard::Start() {
    // A controller that is already set is kept; otherwise it must sit on this same object. Most
    // methods below do nothing without it.
    if (!rc) rc = GetComponent<RoomController>();
    singleMode = PlayerPrefs::GetInt("SingleMode", 0) == 1;
    ghostMode = PlayerPrefs::GetInt("ghostMode", 0) != 0;
    using engine::GameObject;
    // A path that is not found leaves its reference empty, and the fill methods then skip that
    // table, label or spawner.
    if (auto* go = GameObject::Find("GameManager/BotSystem/Spawner")) spawnerScript = go->GetComponent<Spawner>();
    policeTablo = GameObject::Find("GameManager/UI Root/TDM/Scoreboard/PolicePanel/Tablo");
    rebelTablo = GameObject::Find("GameManager/UI Root/TDM/Scoreboard/RebelPanel/Tablo");
    FFAtablo = GameObject::Find("GameManager/UI Root/FFA/FFAPanel/Tablo");
    FFApanel = GameObject::Find("GameManager/UI Root/FFA");
    if (auto* go = GameObject::Find("GameManager/UI Root/TDM/Scoreboard/TeamA/PoliceScore"))
        policeScore = go->GetComponent<ui::UILabel>();
    if (auto* go = GameObject::Find("GameManager/UI Root/TDM/Scoreboard/TeamB/RebelScore"))
        rebelScore = go->GetComponent<ui::UILabel>();
    StartCoroutine("HudGecAc", HudGecAc());
    // Switching off here means the next switch-on triggers OnEnable and with it a new refresh.
    SetEnabled(false);
    StartCoroutine("GhostModeControl", GhostModeControl());
}

// Every switch-on refreshes once; a refresh still waiting is not stopped.
void Scoreboard::OnEnable() { StartCoroutine(ScoreboardYenile()); }

// One refresh: draws the tables, rereads the ghost setting, copies the ghost lists, then arms the
// three clear flags so that the next refresh wipes old rows first.
engine::Routine Scoreboard::ScoreboardYenile() {
    co_await engine::WaitForSeconds(0.5f);
    if (auto* c = NetworkCallbacks::Client(); c && c->InRoom()) ScoreboardWindowHud();
    ghostMode = PlayerPrefs::GetInt("ghostMode", 0) != 0;
    if (ghostMode) {
        co_await engine::WaitForSeconds(0.5f);
        if (Spawner* s = spawnerScript.get()) {
            auto first = [](const Objects& all, int n) {
                // The clamp keeps the range inside the list: with 5 objects, a count of 2 takes
                // the first 2, a count of 9 takes all 5 and a negative count takes none.
                return Objects(all.begin(), all.begin() + std::clamp<std::ptrdiff_t>(n, 0, static_cast<std::ptrdiff_t>(all.size())));
            };
            // These copies are made after the drawing step, so they serve the next call of
            // ScoreboardWindowHud.
            playersGhostTeamA = first(s->teamAplayers, s->teamAsayisi);
            playersGhostTeamB = first(s->teamBplayers, s->teamBsayisi);
        }
        co_await engine::WaitForSeconds(0.1f);
    } else {
        co_await engine::WaitForSeconds(0.1f);
    }
    scoreboardTemizleA = scoreboardTemizleB = scoreboardTemizleFFA = true;
}

// ---- totals and tables ----

void Scoreboard::ScoreboardWindowHud() {
    if (!rc) return;
    Spawner* s = spawnerScript.get();
    // Ghost mode without a spawner falls through to the room controller's totals and lists.
    if (ghostMode && s) {
        // The side opposite the player carries the ghosts' kills. With ghostKill 3, ghostDeath 5
        // and the player on team B, team A shows 3 and team B shows 5.
        const bool playerOnB = s->ghostTeamID == 0;
        Text(policeScore, std::to_string(playerOnB ? s->ghostKill : s->ghostDeath));
        Text(rebelScore, std::to_string(playerOnB ? s->ghostDeath : s->ghostKill));
        // Lists that were never copied count as empty, which makes FillGhosts blank the table.
        DisplayTeamPlayersHud_Ghost_A(playersGhostTeamA.value_or(Objects{}));
        DisplayTeamPlayersHud_Ghost_B(playersGhostTeamB.value_or(Objects{}));
        return;
    }
    Text(policeScore, std::to_string(rc->teamAScore));
    Text(rebelScore, std::to_string(rc->teamBScore));
    DisplayTeamPlayersHud(rc->teamAPlayersAll);
    DisplayTeamPlayersHud_B(rc->teamBPlayersAll);
}

void Scoreboard::DisplayTeamPlayersHud(const Objects& players) { FillTeam(false, players); }
void Scoreboard::DisplayTeamPlayersHud_B(const Objects& players) { FillTeam(true, players); }
void Scoreboard::DisplayTeamPlayersHud_Ghost_A(const Objects& ghosts) { FillGhosts(false, ghosts); }
void Scoreboard::DisplayTeamPlayersHud_Ghost_B(const Objects& ghosts) { FillGhosts(true, ghosts); }

// Entry i belongs to child i, and a child without the component stays in the list as null. Callers
// must therefore test each entry; dropping nulls would shift the rows against the flags.
std::vector<PlayerInfo*> Scoreboard::Rows(engine::GameObject* table) const {
    std::vector<PlayerInfo*> rows;
    if (!table) return rows;
    auto* t = table->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) rows.push_back(t->GetChild(i)->GetGameObject()->GetComponent<PlayerInfo>());
    return rows;
}

// Prefers the HUD found by HudGecAc and falls back to the static one. The pointer refers to the
// HUD's own list, so use it at once and do not keep it.
const Objects* Scoreboard::Flags(bool teamB) const {
    HudControl* hud = hudControlScript ? hudControlScript.get() : HudControl::Static.get();
    return hud ? (teamB ? &hud->playerFlags_B : &hud->playerFlags_A) : nullptr;
}

// The flag list is separate from the table and may be shorter or have gaps; such rows simply get
// no flag.
void Scoreboard::ShowFlag(bool teamB, std::size_t row, bool on) const {
    if (const Objects* flags = Flags(teamB); flags && row < flags->size() && (*flags)[row]) (*flags)[row]->SetActive(on);
}

// With colours set, the labels also go back to white, which removes the tint of an own row.
// Without it, only texts and flags are cleared.
void Scoreboard::ClearRows(bool teamB, bool colours) {
    const auto rows = Rows(teamB ? rebelTablo.get() : policeTablo.get());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i]) continue;
        for (auto* l : {&rows[i]->name, &rows[i]->kill, &rows[i]->deaths}) {
            Text(*l, "");
            if (colours) Paint(*l, kCleared);
        }
        ShowFlag(teamB, i, false);
    }
}

void Scoreboard::FillTeam(bool teamB, const Objects& players) {
    // A reference to the member, so lowering it below lasts until the next refresh raises it
    // again.
    bool& clear = teamB ? scoreboardTemizleB : scoreboardTemizleA;
    // An empty side is blanked without touching the clear flag or the colours, so the next filled
    // list still gets the full clear.
    if (players.empty()) {
        const auto rows = Rows(teamB ? rebelTablo.get() : policeTablo.get());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i]) continue;
            for (auto* l : {&rows[i]->name, &rows[i]->kill, &rows[i]->deaths}) Text(*l, "");
            ShowFlag(teamB, i, false);
        }
        return;
    }
    if (clear) {
        ClearRows(teamB, true);
        clear = false;
    }
    const auto rows = Rows(teamB ? rebelTablo.get() : policeTablo.get());
    rt::Client* c = NetworkCallbacks::Client();
    // The smallest of the three limits wins: 8 players and 6 row objects still give 5 rows.
    const std::size_t n = std::min<std::size_t>({players.size(), static_cast<std::size_t>(kRows), rows.size()});
    for (std::size_t i = 0; i < n; ++i) {
        engine::GameObject* go = players[i].get();
        // A vanished player leaves its row unwritten; later players keep their own index and do
        // not move up.
        if (!go) continue;
        PlayerInfo* row = rows[i];
        auto* info = go->GetComponent<PlayerNetworkInfo>();
        if (!row || !info) return;  // a missing component ends this table's fill
        auto* view = rt::NetworkView::Of(*go);
        const bool avatar = go->GetComponent<PlayerNetwork>() != nullptr;
        // Objects without the avatar component are bots. Their counts come from the room
        // controller by player id, and their country index is mapped through FindSpriteID, while
        // an avatar's countryID is used as the sprite id directly.
        if (!avatar) {
            Text(row->name, info->playerName);
            Text(row->kill, std::to_string(rc ? rc->GetAIKillCount(info->playerID) : 0));
            Text(row->deaths, std::to_string(rc ? rc->GetAIDeathCount(info->playerID) : 0));
            FlagSprite(row, FindSpriteID(info->countryID));
        } else {
            if (!view || !c) return;
            const bool own = view->IsMine();
            // For the own avatar the client's local player record is read when there is one; for
            // others the record comes from the view's owner.
            const rt::PlayerInfo owner = own && c->LocalPlayer() ? *c->LocalPlayer() : view->Owner();
            const auto kills = Count(owner.customProperties, "Kills");
            const auto deaths = Count(owner.customProperties, "Deaths");
            if (!kills || !deaths) return;  // a missing count ends this table's fill
            Text(row->name, own && teamB ? info->playerName : owner.nickName);
            Text(row->kill, std::to_string(*kills));
            Text(row->deaths, std::to_string(*deaths));
            if (own)
                for (auto* l : {&row->name, &row->kill, &row->deaths}) Paint(*l, kOwnRow);
            FlagSprite(row, info->countryID);
        }
        // Reached only for rows that were fully written; a skipped or aborted row does not get its
        // flag switched on here.
        ShowFlag(teamB, i, true);
    }
}

void Scoreboard::FillGhosts(bool teamB, const Objects& ghosts) {
    bool& clear = teamB ? scoreboardTemizleB : scoreboardTemizleA;
    const auto rows = Rows(teamB ? rebelTablo.get() : policeTablo.get());
    if (ghosts.empty()) {
        ClearRows(teamB, false);
        return;
    }
    Spawner* s = spawnerScript.get();
    const int ghostKill = s ? s->ghostKill : 0, ghostDeath = s ? s->ghostDeath : 0;
    const std::vector<std::string> noNames;
    const auto& names = s ? (teamB ? s->olusanNamesB : s->olusanNamesA) : noNames;
    // Only whether the side has any entries matters here, not how many.
    const bool humans = rc && !(teamB ? rc->teamBPlayers : rc->teamAPlayers).empty();
    const std::size_t n = ghosts.size();
    // The profile is read only once the save manager exists; later uses fall back to an empty name
    // and country 0.
    const ::Profile* profile = SaveManager::Instance() ? SM::Profile() : nullptr;
    // Pass i switches on the flag of row i, and the pass where i equals n adds the player below
    // the ghosts. With 1 ghost and a human on this side, pass 0 writes the ghost in row 0 and pass
    // 1 the player in row 1. With 4 or more ghosts no pass reaches n.
    for (std::size_t i = 0; i < 4; ++i) {
        // Acts in the first pass at most; clearing later would wipe the rows already written.
        if (clear) {
            ClearRows(teamB, false);
            clear = false;
        }
        for (std::size_t j = 0; j < n && j < rows.size(); ++j) {
            if (!rows[j]) continue;
            Text(rows[j]->name, j < names.size() ? names[j] : std::string());
            Text(rows[j]->kill, std::to_string(ghostKill));
            Text(rows[j]->deaths, std::to_string(ghostDeath));
        }
        if (i >= rows.size() || !rows[i]) continue;
        PlayerInfo* row = rows[i];
        FlagSprite(row, PlayerPrefs::GetInt("GelenUlke", 0));
        ShowFlag(teamB, i, true);
        // The counters are kept from the ghosts' view, so they swap for the player: a ghost death
        // is the player's kill.
        if (i == n && humans) {
            Text(row->name, profile && profile->username() ? *profile->username() : std::string());
            Text(row->kill, std::to_string(ghostDeath));
            Text(row->deaths, std::to_string(ghostKill));
            for (auto* l : {&row->name, &row->kill, &row->deaths}) Paint(*l, kOwnGhostRow);
            FlagSprite(row, teamB ? PlayerPrefs::GetInt("UlkeInt", 0) : (profile ? profile->Country() : 0));
        }
    }
}

// ---- automatic team join ----

engine::Routine Scoreboard::HudGecAc() {
    if (auto* root = engine::GameObject::Find("UI Root")) {
        hudControlScript = root->GetComponent<HudControl>();
        rewardSystem_script = root->GetComponent<RewardSystem>();
        if (hudControlScript) hudControlScript->SetEnabled(true);
        if (rewardSystem_script) rewardSystem_script->SetEnabled(true);
    }
    // The HUD lookup above comes first because OtoSpawn uses hudControlScript to refresh the HUD.
    co_await engine::WaitForSeconds(0.4f);
    StartCoroutine("OtoSpawn", OtoSpawn());
}

engine::Routine Scoreboard::OtoSpawn() {
    // Quick play counts as on when the setting was never stored.
    if (PlayerPrefs::GetInt("QuickPlayMode", 1) != 1) co_return;
    rt::Client* c = NetworkCallbacks::Client();
    // Polls every 0.1 seconds with no time limit, fetching the client again each round because it
    // may not exist yet.
    while (!c || !c->InRoom()) {
        engine::Log("tekrar");
        co_await engine::WaitForSeconds(0.1f);
        c = NetworkCallbacks::Client();
    }
    // In ghost mode GhostModeControl chooses the side instead.
    if (ghostMode || !rc) co_return;
    rc->RefreshPlayerList_AI();  // the bots that arrived since the last refresh count too
    // Free-for-all players all stand on team 1, where the kill limit and the winner are looked for.
    const bool ffa = rc->currentGameMode == match::kModeFFA;
    int team = 1;
    if (!ffa) {
        const auto [botsA, botsB] = Bots();
        // A result of 0 means neither side is smaller. The random draw then gives 1 or 2, as the
        // upper bound 3 is excluded.
        const int smaller = match::SmallerSide(match::CountSides(c->PlayerList(), botsA, botsB, c->LocalActorNumber()));
        team = smaller != 0 ? smaller : engine::Random::Range(1, 3);
    }
    // The choice is published before the wait, so that other clients can count this player on its
    // side as early as possible.
    c->SetLocalPlayerProperties({{"Team", team}});
    if (hudControlScript) hudControlScript->UlkeIsimUpdate();
    co_await engine::WaitForSeconds(0.3f);
    // The controller may have been destroyed during the wait.
    if (!rc) co_return;
    GameSettings::ourTeam = team;
    rc->PrepareRespawn(team, true);
    masterTeamID = team;
    // Only the master client asks for bots, so they are not requested once per player.
    if (c->InRoom() && c->IsMasterClient() && !singleMode && rc->networkedSpawner)
        rc->networkedSpawner->SpawnMobs(masterTeamID);
    // Free-for-all must skip this check: with everyone on team 1 the sides would always look
    // uneven.
    if (!ffa) StartCoroutine("RecheckSide", RecheckSide());
    co_await engine::WaitForSeconds(0.3f);
}

// Bots on each side: the objects in the side lists without an avatar component.
std::pair<int, int> Scoreboard::Bots() const {
    // Empty references are not counted, and without a controller both sides report 0.
    auto count = [](const Objects& side) {
        return static_cast<int>(std::count_if(side.begin(), side.end(), [](const engine::Ref<engine::GameObject>& go) {
            return go && !go->GetComponent<PlayerNetwork>();
        }));
    };
    return rc ? std::pair{count(rc->teamAPlayersAll), count(rc->teamBPlayersAll)} : std::pair{0, 0};
}

// Players who joined at the same moment could not see each other's side: until this player spawns, each change
// of the sides is checked, and if this player is one of those the larger side gives up, it moves.
engine::Routine Scoreboard::RecheckSide() {
    for (;;) {
        co_await engine::WaitForSeconds(0.1f);
        rt::Client* c = NetworkCallbacks::Client();
        if (!rc || !c || !c->InRoom()) co_return;
        const auto* me = c->LocalPlayer();
        // A missing "PlayerHP" property reads as -1 and means not spawned yet; any other value
        // ends the watch.
        if (!me || PropertyInt(me->customProperties, "PlayerHP", -1) != -1) co_return;  // spawned: the side stands
        rc->RefreshPlayerList_AI();
        const auto [botsA, botsB] = Bots();
        const int to = match::SideToMoveTo(c->PlayerList(), botsA, botsB, c->LocalActorNumber());
        // 0 means stay, but the loop goes on, since others may still change sides. It also goes on
        // after a move, so a player can move more than once before spawning.
        if (to == 0) continue;
        engine::Log("Scoreboard: the sides came out uneven, joining team " + std::to_string(to));
        rc->PrepareRespawn(to, true);
        GameSettings::ourTeam = to;
        masterTeamID = to;
        if (hudControlScript) hudControlScript->UlkeIsimUpdate();
    }
}

// The setting is tested after the wait, so a change made in that half second counts. The draw
// gives 0 or 1, an even chance for each side.
engine::Routine Scoreboard::GhostModeControl() {
    co_await engine::WaitForSeconds(0.5f);
    if (!ghostMode) co_return;
    HudControl* hud = hudControlScript ? hudControlScript.get() : HudControl::Static.get();
    if (!hud) co_return;
    if (engine::Random::Range(0, 2) != 0)
        hud->TeamB();
    else
        hud->TeamA();
}

// ---- buttons ----

void Scoreboard::TeamA() {
    if (rc) rc->PrepareRespawn(1, true);
}
void Scoreboard::TeamB() {
    if (rc) rc->PrepareRespawn(2, true);
}
void Scoreboard::FFF_Join() {
    // Free-for-all joins as team 1, the same side OtoSpawn uses for that mode.
    if (rc) rc->PrepareRespawn(1, true);
}

void Scoreboard::Options() {
    if (!rc) return;
    // Closes the other two windows so that only the options remain open of these three.
    rc->showScoreBoard = false;
    rc->showBuyMenu = false;
    rc->showOptions = true;
}

void Scoreboard::LeaveRoom() {
    // The flag is raised before the leave call, and also when no room is joined.
    if (rc) rc->leavingRoom = true;
    if (auto* c = NetworkCallbacks::Client(); c && c->InRoom()) c->LeaveRoom(true);
}

void Scoreboard::ScoreboardClose() {
    if (rc) rc->showScoreBoard = false;
}
