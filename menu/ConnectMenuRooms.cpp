// The menu controller's regions, room-list refresh, room rows, join of a listed room and the failure reactions.
#include "menu/ConnectMenu.h"
#include "menu/MenuWidgets.h"

#include "foundation/SoundController.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Tweeners.h"

using engine::PlayerPrefs;
using menuwidgets::SetLabel;
using menuwidgets::Show;

namespace {
// Keeps the connection, the room list and the rows on screen in step. RefreshRooms drives the main
// path: ReconnectAndList drops the connection, connects again and fills availableRooms, then
// BuildRows turns that list into row objects. A poller copies the ticked row into selectedRoom,
// and Join uses that number as an index into availableRooms. The flags refreshingRooms and
// odalariYaratti decide when rows may be built, while joining_ and pendingCreate_ follow a room
// entry under way. When connecting or entering fails, FailureReaction resets this state, stops the
// menu's coroutines and brings the buttons back.
void Click() {
    if (SoundController* s = SoundController::Static.get()) s->PlayClickSound();
}
// Shows a screen with its scale animation from the beginning.
void Open(const engine::Ref<engine::GameObject>& go) {
    if (!go) return;
    go->SetActive(true);
    if (auto* tween = go->GetComponent<ui::TweenScale>()) {
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}
// Neither setting up, connecting, connected nor disconnecting.
bool FullyDisconnected(rt::ClientState s) { return s == rt::ClientState::Disconnected; }
}  // namespace

// ---- regions ----

void ConnectMenu::SelectServer() {
    Click();
    Open(selectServerEkrani);
    Show(girisEkrani, false);
    Show(gold_money_buttons, false);
}

void ConnectMenu::SetRegion(int server) {
    Click();
    // The region is only written into the client's settings; this method starts no reconnect, so
    // an open connection stays as it is.
    if (rt::Client* c = Client()) c->Settings().preferredRegion = kRegions[server];
    // The index is saved, not the region's name, so reordering kRegions would change what
    // ServerSettingLoad makes of a stored choice.
    PlayerPrefs::SetInt("Server", server);
    SetLabel(serverName, std::string("Server : ") + kRegions[server]);
    Open(girisEkrani);
    Show(selectServerEkrani, false);
}

void ConnectMenu::ServerSettingLoad() {
    rt::Client* c = Client();
    if (!c) return;
    const int server = PlayerPrefs::GetInt("Server", 0);
    // A stored index outside 0 to 4 is ignored; the settings then keep the region they had, and
    // the label shows that one.
    if (server >= 0 && server < 5) c->Settings().preferredRegion = kRegions[server];
    SetLabel(serverName, "Server : " + c->Settings().preferredRegion);
}

// ---- refresh ----

engine::Routine ConnectMenu::ReconnectAndList(float settle, bool log, bool showRegion) {
    rt::Client* c = Client();
    if (!c) co_return;
    while (c->IsConnected()) {
        // Disconnecting takes several frames, so the state test keeps the request from being
        // repeated on each of them.
        if (c->State() != rt::ClientState::Disconnecting) c->Disconnect();
        co_await engine::NextFrame();
    }
    for (;;) {
        if (c->IsConnected()) {
            // The list is read once, after this pause, so rooms reported later do not reach
            // availableRooms through this routine.
            co_await engine::WaitForSeconds(settle);
            break;
        }
        // Another routine (the friends panel's connect) may be connecting already.
        if (FullyDisconnected(c->State())) c->ConnectUsingSettings(networkVersion);
        // The loop ends when the client is connected. A failed attempt normally ends it from
        // outside, as OnFailedToConnect leads to StopAllCoroutines.
        co_await engine::NextFrame();
    }
    if (showRegion) SetLabel(serverName, c->CloudRegion());
    availableRooms = c->GetRoomList();
    if (log) engine::Log(std::to_string(availableRooms.size()) + " available rooms");
}

void ConnectMenu::RefreshRoom() {
    // Ends a refresh already running, so two of them never disconnect and reconnect against each
    // other. The row poller stops too, which is why RefreshRooms asks for it again.
    StopAllCoroutines();
    StartCoroutine(RefreshRooms());
}

engine::Routine ConnectMenu::RefreshRooms() {
    Show(refreshingCustomTextGO, true);
    Show(quickBattleNation, false);
    Show(loobyButtonsGO, false);
    StartSeciliOdaKontrol();
    // Holds back BuildRows, which LateUpdate calls each frame, until the new list is in.
    refreshingRooms = true;
    selectedRoom = -1;
    co_await ReconnectAndList(1.5f, true, true);
    refreshingRooms = false;
    StartMapSecimKontrol();
    StartLoadingSayac();
    for (const GO& b : {quickBattleDM, quickBattleTDM, quickBattleNation, quick1vs1}) Show(b, true);
    Show(loobyButtonsGO, true);
    Show(refreshingTextGO, false);
    Show(refreshingCustomTextGO, false);
    // Must be cleared before BuildRows, which otherwise takes the old rows for the current ones
    // and returns at once.
    odalariYaratti = false;
    BuildRows();
    engine::Log("REFRESH BITTI !");
}

void ConnectMenu::QuickPlayHazirlik() {
    Click();
    // A list already held needs no reconnect. An empty one takes the full refresh, which calls
    // StartMapSecimKontrol itself once the list is read.
    if (!availableRooms.empty()) {
        StartMapSecimKontrol();
        return;
    }
    StopAllCoroutines();
    StartCoroutine(RefreshRooms());
}

void ConnectMenu::CustomPlay() {
    Click();
    PlayerPrefs::SetInt("QuickPlayMode", 1);
    mapKontrolCustom = true;
    // Of the five mode flags just the custom one stays set, as GameSelectEkraniAc does for
    // mapKontrolQuickTM.
    mapKontrolQuickTM = mapKontrolQuickDM = mapKontrolQuickNation = mapKontrol1v1 = false;
    Show(gameSelectEkrani, false);
    Show(lobbyEkrani, true);
    createRoom = false;
    if (availableRooms.empty()) {
        StopAllCoroutines();
        StartCoroutine(RefreshRooms());
    }
}

// ---- rows ----

void ConnectMenu::LateUpdate() {
    if (createRoom) {
        const std::string typed = roomNameLabel ? roomNameLabel->Text() : std::string();
        // The label's placeholder counts as no name, so a drawn one such as "Gaming Room 48213"
        // takes its place. This runs each frame, so the number keeps changing until the player
        // types.
        roomName = typed == "Press here to type" ? "Gaming Room " + std::to_string(engine::Random::Range(11111, 99999))
                                                 : typed;
        SetLabel(refreshingText, "Refreshing..");
        return;
    }
    BuildRows();
    if (engine::Input::GetKeyDown(engine::KeyCode::L) && !rooms.empty() && rooms[0]) {
        engine::Log("ConnectMenu: first room row raised");
        for (auto* w : rooms[0]->GetComponentsInChildren<ui::UIWidget>(true)) w->depth = 20;
        if (roomObjeParent)
            if (auto* grid = roomObjeParent->GetComponent<ui::UIGrid>()) grid->Reposition();
    }
}

void ConnectMenu::BuildRows() {
    // Makes the per-frame call cheap: past this line the work is done once per refreshed list.
    if (refreshingRooms || availableRooms.empty() || odalariYaratti) return;
    if (!roomObjeParent || !roomObje) {
        // Counts as built although nothing was made, so later frames do not try again without a
        // parent or a row template.
        odalariYaratti = true;
        return;
    }
    engine::Transform* parent = roomObjeParent->GetTransform();
    // Goes backwards so that the indexes still to come stay right even if a child leaves the
    // parent at once. All children go, so the parent should hold nothing but rows.
    for (int i = parent->ChildCount() - 1; i >= 0; --i)
        if (engine::Transform* child = parent->GetChild(i)) engine::Destroy(child->GetGameObject());
    rooms.clear();
    auto* grid = roomObjeParent->GetComponent<ui::UIGrid>();
    const float defaultRound = roundDurations.empty() ? 210.0f : static_cast<float>(roundDurations[0]);
    for (const rt::RoomInfo& info : availableRooms) {
        const ListedRoom room = ReadListedRoom(info, defaultRound);
        engine::GameObject* row = engine::Instantiate(roomObje.get(), parent, false);
        row->GetTransform()->SetLocalPosition({});
        row->GetTransform()->SetLocalRotation(engine::Quaternion::Identity());
        row->SetActive(true);
        // Room names come from other players, so the text is escaped to be shown literally and not
        // read as label markup.
        auto label = [&](const char* name, std::string text) {
            if (engine::Transform* t = row->GetTransform()->Find(name))
                if (auto* l = t->GetGameObject()->GetComponent<ui::UILabel>()) l->SetText(ui::EscapeMarkup(text));
        };
        label("RoomNameText", room.name);
        label("GameModeText", room.gameMode);
        // The count shown is the room's own plus 6 against a fixed 10: a room with 2 players reads
        // "8/10".
        label("PlayersText", std::to_string(room.playerCount + 6) + "/10");
        label("Map", room.mapName);
        // One row is pushed per listed room, in list order, so rooms[i] stands for
        // availableRooms[i]. Skipping an entry would make Join enter the wrong room.
        rooms.push_back(row);
        if (grid) grid->Reposition();
    }
    odalariYaratti = true;
}

void ConnectMenu::StartSeciliOdaKontrol() {
    if (rowPoller_.IsRunning()) return;
    rowPoller_ = StartCoroutine(SeciliOdaKontrol());
}

engine::Routine ConnectMenu::SeciliOdaKontrol() {
    for (;;) {
        // Runs before the scan, so the button follows a newly ticked row one pass later, about 0.1
        // seconds.
        if (joinButton) joinButton->SetIsEnabled(selectedRoom >= 0);
        if (!rooms.empty()) {
            // With rows present the toggles alone decide: the selection is cleared and searched
            // anew each pass, and the first ticked row wins.
            selectedRoom = -1;
            for (size_t i = 0; i < rooms.size(); ++i) {
                ui::UIToggle* toggle = rooms[i] ? rooms[i]->GetComponentInChildren<ui::UIToggle>(true) : nullptr;
                if (toggle && toggle->Value()) {
                    selectedRoom = static_cast<int>(i);
                    break;
                }
            }
        }
        co_await engine::WaitForSeconds(0.1f);
    }
}

// ---- join ----

void ConnectMenu::Join() {
    loadingSayacInt = 0;
    PlayerPrefs::SetInt("QuickPlayMode", 1);
    PlayerPrefs::SetInt("NationMatch", 0);
    PlayerPrefs::SetInt("ghostMode", 0);
    Show(loobyButtonsGO, false);
    Click();
    // The rows may be of an older list than the present one.
    if (availableRooms.empty() || selectedRoom < 0 || selectedRoom >= static_cast<int>(availableRooms.size()))
        return;
    const float defaultRound = roundDurations.empty() ? 210.0f : static_cast<float>(roundDurations[0]);
    const ListedRoom room = ReadListedRoom(availableRooms[selectedRoom], defaultRound);
    joining_ = true;
    // No name draw is passed, so a listed name goes through JoinOrCreateRoom with the options read
    // from the list.
    StartCoroutine(JoinCreateRoom(room.name, room.mapName, room.maxPlayers, room.gameMode, room.roundDuration,
                                  room.killLimit));
}

void ConnectMenu::CloseConnectionErrorPopUP() { Show(connectionErrorPopUp, false); }

// ---- failure reactions ----

void ConnectMenu::FailureReaction() {
    joining_ = false;
    // Without a pending create, a late name-taken answer leads to the plain failure path and not
    // to another draw.
    pendingCreate_.reset();
    mapKontrol = true;
    for (const GO& g : {gameSelectPanelleri, quickBattleDM, quickBattleTDM, quickBattleNation, customButtonGO,
                        gameSelectBackButtonGO, loobyButtonsGO})
        Show(g, true);
    for (const GO& g : {loadingBarGO, randomMapShowCase, secilenMapShowCase, refreshingTextGO, refreshingCustomTextGO})
        Show(g, false);
    // Has to precede StartMapSecimKontrol, or a routine started there would be stopped as well.
    StopAllCoroutines();
    refreshingRooms = false;  // a refresh under way ended with the routines
    StartMapSecimKontrol();
}

void ConnectMenu::CreateFailedReaction() {
    FailureReaction();
    Show(searcingTheRoom, false);
    SetLabel(gameSelectInfo, kTryAgain);
    SetLabel(createDurumText, kTryAgain);
}

void ConnectMenu::JoinFailedReaction() {
    FailureReaction();
    Show(gameSelectEkrani, true);
    Show(searcingTheRoom, false);
    SetLabel(gameSelectInfo, kTryAgain);
    SetLabel(createDurumText, kTryAgain);
}

void ConnectMenu::OnCreateRoomFailed(std::int16_t code, const std::string& message) {
    // A taken name is retried only while draws remain. With 2 left, two more names are tried and
    // the next refusal goes to CreateFailedReaction.
    if (pendingCreate_ && code == static_cast<std::int16_t>(rt::ErrorCode::RoomNameTaken) &&
        pendingCreate_->redrawsLeft > 0) {
        --pendingCreate_->redrawsLeft;
        StartCoroutine(RetryCreate());
        return;
    }
    engine::LogWarning("ConnectMenu: creating the room failed: " + std::to_string(code) + " " + message);
    CreateFailedReaction();
}

void ConnectMenu::OnJoinRoomFailed(std::int16_t code, const std::string& message) {
    engine::LogWarning("ConnectMenu: joining the room failed: " + std::to_string(code) + " " + message);
    JoinFailedReaction();
}

void ConnectMenu::OnFailedToConnect(rt::DisconnectCause cause) {
    // Leaves before FailureReaction, whose StopAllCoroutines would also end routines the tutorial
    // start may rely on.
    if (tutorStarting_) {
        engine::Log("ConnectMenu: a connection failed while the tutorial starts offline; it goes on");
        return;
    }
    FailureReaction();
    // A connect the entry screen did not start (the friends panel's at menu start) leaves that screen alone:
    // the game-select screen would lie over it.
    if (!(girisEkrani && girisEkrani->ActiveSelf())) Show(gameSelectEkrani, true);
    SetLabel(gameSelectInfo, kTryAgain);
    SetLabel(createDurumText, "Connection problem, pelase try again...");
}
