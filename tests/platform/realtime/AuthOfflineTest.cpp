/*
 * Checks which identity the server gives a player, and that a client in offline mode answers the
 * usual room calls by itself. Cases on TicketTest run against a server with a ticket key and a
 * frozen clock, so identity comes from a signed ticket; cases on RoomsTest use the default server,
 * where the client's own claim counts. Online steps make a call and then pump until a state or a
 * recorded callback shows the result. Offline steps are checked straight after the call, because
 * their callbacks run inside it.
 */
#include "tests/platform/realtime/Harness.h"

#include "platform/ticket/RoomTicket.h"

using namespace rt;
using namespace rttest;

class TicketTest : public RoomsTest {
protected:
    // Replaces the base SetUp, which would start a server without a ticket key.
    void SetUp() override {
        key = ticket::RandomKey();
        ServerConfig cfg;
        cfg.ticketKey = key;
        // Time stands still at 1,000,000, so expiry depends on the ticket alone: 1,000,100 lies
        // 100 seconds ahead and passes, while 999,999 is one second past and counts as expired.
        cfg.nowUnix = [] { return std::int64_t{1'000'000}; };
        StartServer(cfg);
    }
    ticket::Key key;
};

TEST_F(TicketTest, IdentityComesFromTheTicketOnly) {
    ticket::RoomTicket t{"player-77", "Ayla", "eu", 1'000'100};
    std::string signedPart = ticket::Sign(t, key);
    // Keeps everything up to and including the last dot, so the ticket still has its shape and its
    // true content but nothing where the signature belongs.
    signedPart = signedPart.substr(0, signedPart.rfind('.') + 1);
    ticket::Key otherKey = ticket::RandomKey();
    struct Case {
        const char* what;
        std::string ticket;
        DisconnectCause cause;  // None: accepted
        // Expected only when the ticket is accepted. The user id is the ticket's display name, not
        // "player-77"; the row without a display name overrides both values.
        std::string userId = "Ayla", nickName = "Ayla";
    };
    std::vector<Case> cases = {
        {"valid", ticket::Sign(t, key), DisconnectCause::None},
        // An account without a display name is known by its player id and keeps the client's nick.
        {"no display name", ticket::Sign({"player-77", "", "eu", 1'000'100}, key), DisconnectCause::None, "player-77",
         "client-nick"},
        {"none", "", DisconnectCause::InvalidAuthentication},
        {"garbage", "v1.abc.def", DisconnectCause::InvalidAuthentication},
        {"other key", ticket::Sign(t, otherKey), DisconnectCause::InvalidAuthentication},
        {"expired", ticket::Sign({"player-77", "Ayla", "eu", 999'999}, key), DisconnectCause::AuthenticationTicketExpired},
        {"empty signature", signedPart, DisconnectCause::InvalidAuthentication},
        {"another region", ticket::Sign({"player-77", "Ayla", "us", 1'000'100}, key), DisconnectCause::InvalidAuthentication},
    };
    // Clients of earlier rows stay connected until TearDown, so each accepted row needs its own
    // room name (hence c.what in it) and its own user id: "Ayla" for the first, "player-77" for
    // the second.
    for (const auto& c : cases) {
        auto& tc = NewClient("client-nick");
        tc->SetAuthUserId("someone-else");  // a claim the server must ignore
        tc->SetAuthTicket(c.ticket);
        // True even for the tickets that will be refused: the call only starts the connection, and
        // the refusal arrives later as callbacks.
        ASSERT_TRUE(tc->ConnectToRegion("eu")) << c.what;
        if (c.cause == DisconnectCause::None) {
            ASSERT_TRUE(Pump([&] { return tc->InLobby(); })) << c.what;
            EXPECT_EQ(tc->UserId(), c.userId) << c.what;
            ASSERT_TRUE(tc->CreateRoom(std::string("Ticketed ") + c.what));
            ASSERT_TRUE(Pump([&] { return tc->InRoom(); }));
            EXPECT_EQ(tc->LocalPlayer()->nickName, c.nickName) << c.what;
            EXPECT_EQ(tc->LocalPlayer()->userId, c.userId) << c.what;
        } else {
            ASSERT_TRUE(Pump([&] { return tc.rec.Has("failedToConnect"); })) << c.what;
            // The recorder stores the cause before it notes the event, so once "failedToConnect"
            // is seen the cause is already set.
            EXPECT_EQ(tc.rec.cause, c.cause) << c.what;
            EXPECT_TRUE(tc.rec.Has("authFailed")) << c.what;
            EXPECT_FALSE(tc.rec.Has("connectedToMaster")) << c.what;
        }
    }
}

TEST_F(TicketTest, TicketedPlayersFindEachOtherByDisplayName) {
    // The lambda returns a reference, so it can only use EXPECT: a failing ASSERT expands to a
    // plain return, which would not compile here. After a failure the caller still gets the
    // client, just not in the lobby.
    auto ticketed = [&](const std::string& id, const std::string& name) -> TestClient& {
        auto& c = NewClient(name);
        c->SetAuthTicket(ticket::Sign({id, name, "eu", 1'000'100}, key));
        EXPECT_TRUE(c->ConnectToRegion("eu"));
        EXPECT_TRUE(Pump([&] { return c->InLobby(); })) << name;
        return c;
    };
    auto& a = ticketed("player-1", "Ayla");
    auto& b = ticketed("player-2", "Bora");
    ASSERT_TRUE(a->CreateRoom("Ayla's room"));
    ASSERT_TRUE(Pump([&] { return a->InRoom(); }));
    // Asks for one player under two names, the display name and the ticket's player id. The
    // answers are read by position, so f[0] belongs to "Ayla" and f[1] to "player-1".
    ASSERT_TRUE(b->FindFriends({"Ayla", "player-1"}));
    ASSERT_TRUE(Pump([&] { return b.rec.Has("friends"); }));
    auto f = b->FriendList();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_TRUE(f[0].isOnline && f[0].isInRoom);
    EXPECT_EQ(f[0].roomName, "Ayla's room");
    EXPECT_FALSE(f[1].isOnline);  // the player id names no one
}

TEST_F(RoomsTest, WithoutTicketsTheClaimedUserIdIsUsed) {
    auto& a = NewClient("Ayla");
    a->SetAuthUserId("ayla-profile");
    ASSERT_TRUE(a->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return a->InLobby(); }));
    EXPECT_EQ(a->UserId(), "ayla-profile");
    // No user id is claimed here, so the nick serves as the id.
    auto& b = Lobby("Bora");
    EXPECT_EQ(b->UserId(), "Bora");
}

namespace {
// Drives the same calls online and offline.
void playSolo(Client& c, Recorder& rec) {
    RoomOptions o;
    o.customRoomProperties = {{"MapName", Value("Tutor")}, {"GameMode", Value("TDM")}};
    // A failing ASSERT leaves only this helper, not the test that called it, so callers check
    // InRoom() themselves afterwards.
    ASSERT_TRUE(c.CreateRoom("Oda123", o));
}
}  // namespace

TEST_F(RoomsTest, OfflineModeRunsTheSameCallsLocally) {
    auto& c = NewClient("solo");
    c->SetOfflineMode(true);
    EXPECT_TRUE(c->OfflineMode());
    EXPECT_TRUE(c->IsConnected());
    EXPECT_TRUE(c.rec.Has("connectedToMaster"));
    playSolo(*c.client, c.rec);
    // Answered at once, inside the call.
    EXPECT_TRUE(c->InRoom());
    // The only player in the room is its master, which is why the "ToMaster" call below comes back
    // to this client.
    EXPECT_TRUE(c->IsMasterClient());
    EXPECT_TRUE(c.rec.Has("createdRoom"));
    EXPECT_TRUE(c.rec.Has("joinedRoom"));
    EXPECT_EQ(c->CurrentRoom()->options.customRoomProperties.at("MapName"), Value("Tutor"));

    EXPECT_TRUE(c->SetRoomProperties({{"GameStatus", Value(0)}}));
    EXPECT_TRUE(c.rec.Has("roomProp:GameStatus=0"));
    EXPECT_TRUE(c->SetLocalPlayerProperties({{"Team", Value(1)}}));
    EXPECT_EQ(c->LocalPlayer()->customProperties.at("Team"), Value(1));

    // The returned view ids are the handle for the ownership check, the RPCs and the destroy event
    // below.
    auto ids = c->Instantiate("Player", {1, 2, 3}, {});
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(c->IsMine(ids[0]));
    EXPECT_TRUE(c.rec.Has("instantiate:Player"));
    c->Rpc(ids[0], "PoolSpawnRPC", RpcTarget::All);
    c->Rpc(ids[0], "RemoteSetColliderTags", RpcTarget::AllBuffered);
    c->Rpc(ids[0], "FireRemoteRPC", RpcTarget::Others);
    c->Rpc(100, "ToMaster", RpcTarget::MasterClient);
    EXPECT_TRUE(c.rec.Has("rpc:PoolSpawnRPC"));
    EXPECT_TRUE(c.rec.Has("rpc:RemoteSetColliderTags"));
    EXPECT_TRUE(c.rec.Has("rpc:ToMaster"));
    EXPECT_FALSE(c.rec.Has("rpc:FireRemoteRPC"));  // Others reaches nobody
    EXPECT_TRUE(c->Destroy(ids[0]));
    EXPECT_TRUE(c.rec.Has("destroy:" + std::to_string(ids[0])));

    double t0 = c->Time();
    EXPECT_GT(t0, 1.0);
    // Lets real time pass, as the offline clock has to move on without a server behind it.
    Settle(0.05);
    EXPECT_GT(c->Time(), t0);

    ASSERT_TRUE(c->LeaveRoom());
    EXPECT_TRUE(c.rec.Has("leftRoom"));
    // Leaving the room does not end offline mode; the client still counts as connected.
    EXPECT_TRUE(c->IsConnected());
    // Connecting leaves offline mode.
    ASSERT_TRUE(c->ConnectToRegion("eu"));
    EXPECT_FALSE(c->OfflineMode());
    EXPECT_TRUE(Pump([&] { return c->InLobby(); }));
}

TEST_F(RoomsTest, OfflineModeCanBeEnteredWhileADisconnectIsUnderWay) {
    auto& c = InRoom("solo", "Online first");
    c->Disconnect();
    // Nothing may pump between Disconnect and SetOfflineMode: draining the queue could finish the
    // disconnect, and the case under test would be gone.
    ASSERT_EQ(c->State(), ClientState::Disconnecting);
    c->SetOfflineMode(true);
    EXPECT_TRUE(c->OfflineMode());
    EXPECT_TRUE(c->IsConnected());
    EXPECT_FALSE(c->InRoom());
    // Recorded without a pump, so entering offline mode has to complete the pending disconnect
    // inside the call.
    EXPECT_TRUE(c.rec.Has("disconnected"));
    playSolo(*c.client, c.rec);
    EXPECT_TRUE(c->InRoom());
    // Nothing of the old connection turns up later.
    c.rec.events.clear();
    // Half a second of draining and updating gives leftovers of the old connection time to show
    // up. The event list was emptied just before, so a single late event fails the check.
    Settle(0.5);
    EXPECT_TRUE(c.rec.events.empty());
    EXPECT_TRUE(c->InRoom());
    // Disconnecting ends offline mode.
    c->Disconnect();
    // Checked without a pump: there is no server to wait for, so the state changes within the
    // call.
    EXPECT_FALSE(c->OfflineMode());
    EXPECT_FALSE(c->IsConnected());
}

TEST_F(TicketTest, SecondUseOfATicketReplacesTheFirstConnection) {
    std::string token = ticket::Sign({"player-77", "Ayla", "eu", 1'000'100}, key);
    // Both connections present the same token and differ only in nick, so the server can recognise
    // them as one player by the ticket alone.
    auto connect = [&](const std::string& nick) -> TestClient& {
        auto& c = NewClient(nick);
        c->SetAuthTicket(token);
        EXPECT_TRUE(c->ConnectToRegion("eu"));
        EXPECT_TRUE(Pump([&] { return c->InLobby(); })) << nick;
        return c;
    };
    auto& first = connect("first");
    ASSERT_TRUE(first->CreateRoom("Kept"));
    ASSERT_TRUE(Pump([&] { return first->InRoom(); }));
    // The witness has a ticket of its own with another identity, so it is not replaced. It stays
    // in the room while the first connection is dropped and sees the departure.
    auto& witness = NewClient("witness");
    witness->SetAuthTicket(ticket::Sign({"player-88", "Bora", "eu", 1'000'100}, key));
    ASSERT_TRUE(witness->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return witness->InLobby(); }));
    ASSERT_TRUE(witness->JoinRoom("Kept"));
    ASSERT_TRUE(Pump([&] { return witness->InRoom(); }));

    // The same ticket again (a reconnect before the server noticed the old connection was gone).
    auto& second = connect("second");
    ASSERT_TRUE(Pump([&] { return first.rec.Has("connectionFail"); }));
    EXPECT_EQ(first.rec.cause, DisconnectCause::DisconnectByServer);
    // The first client created the room and is therefore actor 1. Waiting for its departure before
    // the next join means the two players counted below are the witness and the second client, not
    // a leftover of the first.
    ASSERT_TRUE(Pump([&] { return witness.rec.Has("left:1"); }));
    ASSERT_TRUE(second->JoinRoom("Kept"));
    ASSERT_TRUE(Pump([&] { return second->InRoom() && witness->PlayerList().size() == 2; }));
    EXPECT_EQ(second->LocalPlayer()->userId, "Ayla");
}
