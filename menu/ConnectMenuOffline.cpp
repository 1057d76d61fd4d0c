// The menu controller's rooms started without a search: the offline tutorial and the one-against-one league
// match with its rival-search presentation; and the cancel of a search under way.
#include "menu/ConnectMenu.h"
#include "menu/MenuWidgets.h"

#include "foundation/SoundController.h"
#include "menu/LigSistemi.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

using engine::PlayerPrefs;
using menuwidgets::Show;

namespace {
void Click() {
    if (SoundController* s = SoundController::Static.get()) s->PlayClickSound();
}
std::string DrawOdaName() { return "Oda" + std::to_string(engine::Random::Range(0, 1000000)); }
// Visible, open, clean-up on leave, no size limit and no lobby keys.
rt::RoomOptions OwnRoom(const char* map, float round) {
    rt::RoomOptions o;
    o.customRoomProperties = {{"MapName", map}, {"GameMode", "TDM"}, {"RoundDuration", round}};
    return o;
}
}  // namespace

bool ConnectMenu::CreateDrawnRoom(NameDraw draw, rt::RoomOptions options) {
    rt::Client* c = Client();
    if (!c) return false;
    joining_ = true;
    const std::string name = draw();
    pendingCreate_ = PendingCreate{std::move(draw), options, kRoomNameRedraws};
    if (c->CreateRoom(name, options) || c->InRoom()) return true;
    engine::LogWarning("ConnectMenu: the service client refused to create room \"" + name + "\"");
    CreateFailedReaction();
    return false;
}

void ConnectMenu::Tutor() { StartCoroutine(Tutor_Baslat()); }

engine::Routine ConnectMenu::Tutor_Baslat() {
    rt::Client* c = Client();
    if (!c) {
        engine::LogWarning("ConnectMenu: no realtime client, the tutorial cannot start");
        co_return;
    }
    // A refused connection reported meanwhile must not stop this start (it goes offline anyway).
    tutorStarting_ = true;
    // A connection under way settles first, for a few seconds at most: one the server keeps refusing (a guest
    // without a room ticket) would otherwise hold the tutorial back for good.
    for (float waited = 0; waited < kConnectSettleSeconds &&
                           (c->State() == rt::ClientState::Initialising || c->State() == rt::ClientState::Connecting);
         waited += engine::Time::UnscaledDelta())
        co_await engine::NextFrame();
    if (c->State() == rt::ClientState::Initialising || c->State() == rt::ClientState::Connecting) c->Disconnect();
    while (c->IsConnected() && !c->OfflineMode()) {
        c->Disconnect();
        co_await engine::NextFrame();
    }
    PlayerPrefs::SetInt("PrivateRoom", 0);
    Show(playTutorButton, false);
    mapKontrol1v1 = false;
    if (LigSistemi* lig = LigSistemi::Static.get()) lig->Searching();
    Show(quick1vs1, false);
    Show(loadingBarGO, true);
    PlayerPrefs::SetInt("SingleMode", 1);
    PlayerPrefs::SetInt("NationMatch", 0);
    co_await engine::WaitForSeconds(0.1f);
    PlayerPrefs::SetInt("ghostMode", 0);
    Click();
    c->SetOfflineMode(true);
    const rt::RoomOptions options = OwnRoom("Tutor", 1200);
    co_await engine::WaitForSeconds(1);
    engine::Log("DrovaskKelo: client state " + std::to_string(static_cast<int>(c->State())));
    tutorStarting_ = false;
    CreateDrawnRoom(DrawOdaName, options);
}

void ConnectMenu::VS_Mode() { StartCoroutine(VS_Baslat()); }

engine::Routine ConnectMenu::VS_Baslat() {
    loadingSayacInt = 0;
    PlayerPrefs::SetInt("NationMatch", 1);
    PlayerPrefs::SetInt("QuickPlayMode", 1);
    PlayerPrefs::SetInt("ghostMode", 1);
    PlayerPrefs::SetInt("SingleMode", 0);
    mapKontrol = false;
    if (LigSistemi* lig = LigSistemi::Static.get()) lig->Searching();
    Show(quick1vs1, false);
    Show(loadingBarGO, true);
    for (const GO& g : {customButtonGO, gameSelectBackButtonGO, gameSelectPanelleri}) Show(g, false);
    Show(vsPaneli, true);
    co_await engine::WaitForSeconds(0.1f);
    Click();
    const rt::RoomOptions options = OwnRoom("Ice Town", 120);
    co_await engine::WaitForSeconds(engine::Random::Range(kLeagueSearchMin, kLeagueSearchMax));
    if (LigSistemi* lig = LigSistemi::Static.get()) lig->SearchingBitir();
    co_await engine::WaitForSeconds(kLeagueRivalShown);
    // The league needs the service: connect first when the client is not connected.
    rt::Client* c = Client();
    if (!c) co_return;
    bool asked = false;
    while (!c->IsConnectedAndReady()) {
        if (c->State() == rt::ClientState::Disconnected) {
            if (asked) co_return;  // the failed connect reports itself (OnFailedToConnect)
            c->ConnectUsingSettings(networkVersion);
            asked = true;
        }
        co_await engine::NextFrame();
    }
    CreateDrawnRoom(DrawOdaName, options);
}

void ConnectMenu::CancelPlay() {
    Show(gameSelectEkrani, true);
    Click();
    StopAllCoroutines();
    joining_ = false;
    pendingCreate_.reset();
    refreshingRooms = false;
    StartSeciliOdaKontrol();
    StartMapSecimKontrol();
    StartLoadingSayac();
    for (const GO& g : {loadingBarGO, randomMapShowCase, secilenMapShowCase, searcingTheRoom}) Show(g, false);
    for (const GO& g : {gameSelectPanelleri, customButtonGO, gameSelectBackButtonGO, loobyButtonsGO,
                        createPanelButtons})
        Show(g, true);
    mapKontrol = true;
    if (LigSistemi* lig = LigSistemi::Static.get()) lig->Reset();
}
