// The menu controller's join-or-create routine and the bot roster of the next match.
#include "menu/ConnectMenu.h"
#include "menu/MenuWidgets.h"

#include "menu/Names.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

using engine::PlayerPrefs;
using menuwidgets::SetLabel;
using menuwidgets::Show;

namespace {
// Brings the player into a match room and prepares the bots that will fill it. JoinOrCreateMatch
// and other callers start JoinCreateRoom, which connects if needed and then either creates a room
// under a drawn name or joins or creates a named one. For a drawn name pendingCreate_ keeps the
// draw, the options and the remaining tries, which RetryCreate uses when a name was taken.
// Separately, DostRakipIsimBelirle writes the bots' types, countries and names to the preferences.
bool FullyDisconnected(rt::ClientState s) {
    return s == rt::ClientState::Disconnected;
}
// The default draw for callers that give neither a name nor a draw. Two menus can draw the same
// number, which is what the retries are for.
std::string RandomRoomName() { return "Room " + std::to_string(engine::Random::Range(0, 100000)); }
}  // namespace

// True means that the attempt has started, not that a room was entered. It is refused while
// another entry runs or the client is in a room.
bool ConnectMenu::JoinOrCreateMatch(const MatchRoomSetup& setup) {
    rt::Client* c = Client();
    if (!c || joining_ || c->InRoom() || c->State() == rt::ClientState::Joining) return false;
    joining_ = true;
    StartCoroutine(JoinCreateRoom(setup.roomName, setup.mapName, setup.maxPlayers, setup.gameMode,
                                  setup.roundDuration, setup.killLimit));
    return true;
}

engine::Routine ConnectMenu::JoinCreateRoom(std::string newRoomName, std::string newMapName, int newMaxPlayers,
                                            std::string newGameMode, float roundDuration, int newKillLimit,
                                            NameDraw redraw) {
    joining_ = true;
    // A create left over from an earlier attempt would let a failure of this one trigger a redraw
    // with the old options.
    pendingCreate_.reset();
    Show(loadingBarGO, true);
    SetLabel(loadingText, "Searching...");
    SetLabel(gameSelectInfo, "");
    SetLabel(createDurumText, "");
    engine::Log("Begin joining/creating new room");
    for (const GO& g : {quickBattleDM, quickBattleTDM, quickBattleNation, quick1vs1, customButtonGO,
                        gameSelectBackButtonGO, loobyButtonsGO, refreshingTextGO, refreshingCustomTextGO})
        Show(g, false);
    SetLabel(createDurumText, "Creating a Room...");

    rt::Client* c = Client();
    if (!c) {
        // If this stayed set, JoinOrCreateMatch would refuse each later attempt.
        joining_ = false;
        co_return;
    }
    for (;;) {
        if (c->IsConnected()) {
            co_await engine::WaitForSeconds(2);
            break;
        }
        if (FullyDisconnected(c->State())) c->ConnectUsingSettings(networkVersion);
        co_await engine::NextFrame();
    }
    if (!playerName.empty()) c->SetNickName(playerName);

    // Checked again because the connection can drop during the two-second wait.
    if (c->IsConnected()) {
        const rt::RoomOptions options =
            MatchRoomOptions({"", newMapName, newMaxPlayers, newGameMode, roundDuration, newKillLimit});
        // A name the menu draws may be someone else's room: it is only ever created, never joined.
        if (newRoomName.empty() && !redraw) redraw = RandomRoomName;
        if (newRoomName.empty()) newRoomName = redraw();
        bool asked;
        // A draw, given or defaulted, means create only. A given name without a draw may join a
        // room that already exists.
        if (redraw) {
            // Stored before the request, so that OnCreateRoomFailed finds it however soon the
            // answer comes.
            pendingCreate_ = PendingCreate{redraw, options, kRoomNameRedraws};
            asked = c->CreateRoom(newRoomName, options);
        } else {
            asked = c->JoinOrCreateRoom(newRoomName, options);
        }
        // An unsent request brings no failure callback, so the reaction is started here. If
        // joining_ is already cleared or the room entered, the outcome has been dealt with.
        if (!asked && joining_ && !c->InRoom()) {
            engine::LogWarning("ConnectMenu: the service client refused to enter room \"" + newRoomName + "\"");
            CreateFailedReaction();
        }
        co_return;
    }

    // Reached when the connection was lost during the wait: the entry is given up and the menu is
    // made usable again.
    joining_ = false;
    mapKontrol = true;
    for (const GO& g : {quickBattleDM, quickBattleTDM, customButtonGO, gameSelectBackButtonGO, quickBattleNation,
                        loobyButtonsGO, gameSelectPanelleri})
        Show(g, true);
    for (const GO& g : {loadingBarGO, randomMapShowCase, secilenMapShowCase, searcingTheRoom}) Show(g, false);
    SetLabel(createDurumText, kTryAgain);
    StartMapSecimKontrol();
    co_await engine::NextFrame();
}

engine::Routine ConnectMenu::RetryCreate() {
    rt::Client* c = Client();
    if (!c || !pendingCreate_) co_return;
    while (c->IsConnected() && !c->IsConnectedAndReady()) co_await engine::NextFrame();
    // The wait spans frames, in which FailureReaction or a new JoinCreateRoom may have dropped the
    // pending create.
    if (!pendingCreate_) co_return;
    if (!c->IsConnected()) {
        CreateFailedReaction();
        co_return;
    }
    // The try was already counted by OnCreateRoomFailed, so nothing is deducted here.
    const std::string name = pendingCreate_->draw();
    engine::Log("ConnectMenu: the room name was taken, trying \"" + name + "\"");
    if (!c->CreateRoom(name, pendingCreate_->options) && !c->InRoom()) CreateFailedReaction();
}

void ConnectMenu::SetAICharacterID() {
    // Fills the keys enemyType0 to enemyType7, each with a type from 0 to 15; types may repeat.
    for (int k = 0; k < 8; ++k) {
        randomEnemyType = engine::Random::Range(0, 16);
        PlayerPrefs::SetInt("enemyType" + std::to_string(k), randomEnemyType);
    }
}

void ConnectMenu::DostRakipIsimBelirle() {
    SetAICharacterID();
    const int countries = static_cast<int>(dostRakipUlkeIsimleri.size());
    for (int k = 0; k < 4; ++k) {
        // The lower bound of 1 keeps the range valid with no countries loaded: c is then 0, the
        // test below finds no list, and the bot gets a "Player" name.
        const int c = engine::Random::Range(0, std::max(countries, 1));
        randomUlke = c;
        std::string name;
        const Names* list = c < countries ? dostRakipUlkeIsimleri[c].get() : nullptr;
        if (list && !list->names.empty())
            name = list->names[engine::Random::Range(0, static_cast<int>(list->names.size()))];
        PlayerPrefs::SetInt("rakipUlke" + std::to_string(k), c);
        // A country without names still gives its bots a name.
        if (engine::Random::Range(0, 4) == 0 || name.empty())
            name = "Player " + std::to_string(engine::Random::Range(11111, 99999));
        PlayerPrefs::SetString("rakipName" + std::to_string(k), name);
    }
}
