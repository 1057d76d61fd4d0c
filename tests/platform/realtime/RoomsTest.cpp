/*
 * Drives clients against a running server and checks what their room copies and recorded callbacks
 * hold afterwards. A request's return value tells only whether the client took it; the outcome
 * comes later, so the tests send, wait in Pump for a condition and then compare. Settle covers the
 * waits that have no condition to watch, such as letting a request land or showing that nothing
 * more arrives. Where exact op order or messages outside the client's own rules matter, a RawPeer
 * speaks the wire format and must be serviced by hand, and one test plays the server itself over
 * ENet. Expected ids such as 2 * kMaxViewIds + 1 rest on join order, because an actor's view ids
 * divided by kMaxViewIds give its actor number.
 */
#include "tests/platform/realtime/Harness.h"

#include "platform/engine/Log.h"

using namespace rt;
using namespace rttest;

namespace {
// The shared room setup holds five properties but lists four. "AIspawn" stays out of the lobby
// list on purpose: tests use it to show that unlisted keys neither reach the lobby nor take part
// in matching. "RT" starts as a float, so a later change to an int is visible as a change of type.
RoomOptions matchRoom(int maxPlayers = 10) {
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.customRoomProperties = {{"MapName", Value("Ice Town")}, {"GameMode", Value("TDM")},
                              {"RoundDuration", Value(210.f)}, {"RT", Value(210.f)}, {"AIspawn", Value(0)}};
    o.customRoomPropertiesForLobby = {"MapName", "GameMode", "RoundDuration", "RT"};
    return o;
}
// Finds a room by name in the client's current list, or gives null when it is not there. The
// result points to one static copy shared by all calls, so it outlives the list but is overwritten
// by the next call that finds something; read it before looking up another room.
const RoomInfo* listed(TestClient& c, const std::string& name) {
    static RoomInfo found;
    for (auto& r : c->GetRoomList())
        if (r.name == name) return &(found = r);
    return nullptr;
}
}  // namespace

TEST_F(RoomsTest, RoomListFollowsCreatesJoinsLeavesAndListedProperties) {
    auto& watcher = Lobby("watcher");
    auto& a = InRoom("ayla", "Room 1", matchRoom());
    ASSERT_TRUE(Pump([&] { return listed(watcher, "Room 1") != nullptr; }));
    const RoomInfo* r = listed(watcher, "Room 1");
    // Waiting for the entry first matters, because the pointer is null until the watcher's list
    // holds the room.
    EXPECT_EQ(r->playerCount, 1);
    EXPECT_EQ(r->maxPlayers, 10);
    EXPECT_TRUE(r->isOpen);
    // Only the lobby-listed keys travel, with their types.
    EXPECT_EQ(r->customProperties.size(), 4u);
    // The room has five properties and four travel, so the missing one must be this key.
    EXPECT_FALSE(r->customProperties.count("AIspawn"));
    EXPECT_EQ(r->customProperties.at("RT").type(), Value::Type::Float);

    auto& b = InRoom("bora", "Room 1");
    // The result is dereferenced without a null check, which holds only while someone is in the
    // room to keep it listed. The wait for the room to vanish further down therefore compares the
    // pointer itself.
    ASSERT_TRUE(Pump([&] { return listed(watcher, "Room 1")->playerCount == 2; }));

    // "RT" goes from the float 210 to the int 150, so the watcher must take over the new type
    // along with the value. "AIspawn" changes in the same call although it is not listed.
    ASSERT_TRUE(a->SetRoomProperties({{"RT", Value(150)}, {"AIspawn", Value(1)}}));
    ASSERT_TRUE(Pump([&] { return listed(watcher, "Room 1")->customProperties.at("RT") == Value(150); }));
    EXPECT_EQ(listed(watcher, "Room 1")->customProperties.at("RT").type(), Value::Type::Int);

    ASSERT_TRUE(a->SetRoomOpen(false));
    ASSERT_TRUE(Pump([&] { return !listed(watcher, "Room 1")->isOpen; }));

    // The members leave one at a time: the first leave must lower the count to 1 and keep the
    // entry, and only the second, which empties the room, may remove it.
    b->LeaveRoom();
    ASSERT_TRUE(Pump([&] { return listed(watcher, "Room 1")->playerCount == 1; }));
    a->LeaveRoom();
    ASSERT_TRUE(Pump([&] { return listed(watcher, "Room 1") == nullptr; }));
    // The last change reported the room as removed from the list.
    bool removed = false;
    // A removal is told by an entry with removedFromList set, not just by the room's absence, so a
    // handler that works from updates alone can drop it.
    for (auto& info : watcher.rec.lastRoomUpdate) removed |= info.name == "Room 1" && info.removedFromList;
    EXPECT_TRUE(removed);
    // Leavers are back in the lobby and see the list again.
    EXPECT_TRUE(Pump([&] { return a->InLobby() && b->InLobby(); }));
}

// Clients meet only when both version and region match. Each lookup that must find nothing is
// paired with a client in the room's own partition that does find it, so an empty list elsewhere
// is not just a slow one.
TEST_F(RoomsTest, RoomsArePartitionedByVersionAndRegion) {
    auto& a = InRoom("ayla", "Shared name", matchRoom());
    auto& otherVersion = NewClient("old");
    ASSERT_TRUE(otherVersion->ConnectUsingSettings("1.44"));  // the preferred region, another version
    ASSERT_TRUE(Pump([&] { return otherVersion->InLobby(); }));
    auto& otherRegion = Lobby("far", "us");
    auto& same = Lobby("near");
    // This positive check comes first: once a client with the same version and region sees the
    // room, its absence from the other two lists means something.
    ASSERT_TRUE(Pump([&] { return listed(same, "Shared name") != nullptr; }));
    EXPECT_EQ(listed(otherVersion, "Shared name"), nullptr);
    EXPECT_EQ(listed(otherRegion, "Shared name"), nullptr);
    // The same name is free in another partition.
    ASSERT_TRUE(otherRegion->CreateRoom("Shared name"));
    // Creation would fail with RoomNameTaken if names were shared between regions, since "Shared
    // name" still exists in "eu".
    EXPECT_TRUE(Pump([&] { return otherRegion->InRoom(); }));
    EXPECT_EQ(otherRegion->CloudRegion(), "us");
    EXPECT_EQ(a->CloudRegion(), "eu");

    auto& unserved = NewClient("lost");
    // The call is accepted although no server covers the region; the refusal arrives as a
    // failedToConnect callback carrying the cause, and the client ends up Disconnected.
    ASSERT_TRUE(unserved->ConnectToRegion("asia"));
    ASSERT_TRUE(Pump([&] { return unserved.rec.Has("failedToConnect"); }));
    EXPECT_EQ(unserved.rec.cause, DisconnectCause::InvalidRegion);
    EXPECT_EQ(unserved->State(), ClientState::Disconnected);
}

// Runs a table of requests that must fail, using one client throughout. Each failure has to leave
// that client in the lobby, or the next request could not start from the same state.
TEST_F(RoomsTest, RoomOperationsFailWithTheirCodes) {
    // A limit of 2 makes the room full with its owner and the filler, so the tester would be the
    // third player.
    auto& owner = InRoom("owner", "Taken", matchRoom(2));
    auto& filler = InRoom("filler", "Taken");
    (void)filler;
    auto& closedOwner = InRoom("closer", "Closed", matchRoom());
    ASSERT_TRUE(closedOwner->SetRoomOpen(false));
    // The closing and the tester's requests travel on different connections, which have no order
    // between them; the pause lets the closing reach the server first.
    Settle(0.1);

    struct Case {
        const char* what;
        // True means only that the client sent the request. The refusal under test comes later, as
        // the named event with its code.
        std::function<bool(Client&)> request;
        const char* event;
        ErrorCode code;
    };
    std::vector<Case> cases = {
        {"create with a taken name", [](Client& c) { return c.CreateRoom("Taken"); }, "createFailed",
         ErrorCode::RoomNameTaken},
        {"join a missing room", [](Client& c) { return c.JoinRoom("Nowhere"); }, "joinFailed", ErrorCode::RoomNotFound},
        {"join a full room", [](Client& c) { return c.JoinRoom("Taken"); }, "joinFailed", ErrorCode::RoomFull},
        {"join-or-create a full room", [](Client& c) { return c.JoinOrCreateRoom("Taken"); }, "joinFailed",
         ErrorCode::RoomFull},
        {"join a closed room", [](Client& c) { return c.JoinRoom("Closed"); }, "joinFailed", ErrorCode::RoomClosed},
        {"join random with no match",
         [](Client& c) { return c.JoinRandomRoom({{"MapName", Value("Nowhere")}}); }, "randomFailed",
         ErrorCode::NoMatchFound},
    };
    auto& c = Lobby("tester");
    for (const auto& k : cases) {
        // Several cases share the event "joinFailed". Without the clearing, the one left by an
        // earlier case would end the next wait at once and the old code would be compared.
        c.rec.events.clear();
        ASSERT_TRUE(k.request(*c.client)) << k.what;
        ASSERT_TRUE(Pump([&] { return c.rec.Has(k.event); })) << k.what;
        // The recorder keeps the code as the plain 16-bit number the callback delivers, hence the
        // cast.
        EXPECT_EQ(c.rec.failCode, static_cast<std::int16_t>(k.code)) << k.what;
        EXPECT_FALSE(c->InRoom()) << k.what;
        EXPECT_EQ(c->State(), ClientState::JoinedLobby) << k.what;
    }

    // A create without a name gets a unique one from the server.
    ASSERT_TRUE(c->CreateRoom(""));
    // The same client that has just been refused six times can still create a room, so the
    // failures left nothing behind that blocks it.
    ASSERT_TRUE(Pump([&] { return c->InRoom(); }));
    EXPECT_FALSE(c->CurrentRoom()->name.empty());
    EXPECT_TRUE(c.rec.Has("createdRoom"));
    (void)owner;
}

// Random joining filters on the properties a room lists for the lobby. Both rooms here also hold
// the unlisted "AIspawn" with the value 0.
TEST_F(RoomsTest, JoinRandomMatchesListedPropertiesOnly) {
    RoomOptions ffa = matchRoom();
    // Only "GameMode" differs between the two rooms, so joining the right one proves that the
    // filter was applied and not that the first open room was taken.
    ffa.customRoomProperties["GameMode"] = Value("FFA");
    InRoom("a", "tdm room", matchRoom());
    InRoom("b", "ffa room", ffa);
    auto& c = Lobby("c");
    ASSERT_TRUE(c->JoinRandomRoom({{"GameMode", Value("FFA")}}));
    ASSERT_TRUE(Pump([&] { return c->InRoom(); }));
    EXPECT_EQ(c->CurrentRoom()->name, "ffa room");

    // "AIspawn" is a room property but not listed: it cannot be matched.
    auto& d = Lobby("d");
    ASSERT_TRUE(d->JoinRandomRoom({{"AIspawn", Value(0)}}));
    // The filter asks for "AIspawn" equal to 0, which is true of both rooms, so the failure can
    // come only from the key being unlisted.
    ASSERT_TRUE(Pump([&] { return d.rec.Has("randomFailed"); }));
}

// Two clients ask for the same missing room. The server must let one create it and turn the
// other's request into a join.
TEST_F(RoomsTest, JoinOrCreateRaceEndsInOneRoom) {
    auto& a = Lobby("ayla");
    auto& b = Lobby("bora");
    // Both requests go out before a Pump runs, so neither client can learn of the other's room
    // before asking.
    ASSERT_TRUE(a->JoinOrCreateRoom("Race", matchRoom()));
    ASSERT_TRUE(b->JoinOrCreateRoom("Race", matchRoom()));
    ASSERT_TRUE(Pump([&] { return a->InRoom() && b->InRoom(); }));
    EXPECT_EQ(a->CurrentRoom()->name, "Race");
    EXPECT_EQ(b->CurrentRoom()->name, "Race");
    // The counts are added because either client may win the race; a sum of 2 would mean two rooms
    // of one name, and 0 that the creator was never told.
    EXPECT_EQ(a.rec.Count("createdRoom") + b.rec.Count("createdRoom"), 1);
    // Both being in a room called "Race" is not enough. Two entries in each player list, different
    // actor numbers and the same master show that it is one room.
    ASSERT_TRUE(Pump([&] { return a->PlayerList().size() == 2 && b->PlayerList().size() == 2; }));
    EXPECT_NE(a->LocalActorNumber(), b->LocalActorNumber());
    EXPECT_EQ(a->MasterClientActor(), b->MasterClientActor());
}

// Names past the server's 64 bytes lose whole characters: what the other players see is still text.
TEST_F(RoomsTest, LongNamesAreCutWithoutSplittingACharacter) {
    // Builds the long names by repetition, so that a case states a count of characters and the
    // byte length follows from the character's width.
    auto repeat = [](const std::string& s, int n) {
        std::string r;
        while (n-- > 0) r += s;
        return r;
    };
    // These are valid UTF-8 characters of three, two and four bytes, so the limit of 64 falls
    // inside a character in a different way for each.
    const std::string euro = "\xE2\x82\xAC", sh = "\xC5\x9F", fire = "\xF0\x9F\x94\xA5";
    struct Case {
        const char* what;
        std::string nick, userId;           // as the client sends them (no user id: the nick)
        // The number behind "#" is known only after the join, so the expected nick is completed at
        // run time.
        std::string seenNick, seenUserId;   // as the room's other player sees them; "#" stands for the actor
    };
    // The expected counts follow from the widths. Three-byte: 21 characters take 63 bytes and a
    // 22nd would make 66. Two-byte after an "a": 1 + 31 * 2 = 63, and one more makes 65. Four-byte
    // after "ab": 2 + 15 * 4 = 62, and one more makes 66. The repeated nick keeps 18 characters,
    // or 54 bytes, which leaves 10 for the space, the brackets and the actor number.
    std::vector<Case> cases = {
        {"three-byte nick", repeat(euro, 30), "", repeat(euro, 21), repeat(euro, 21)},
        {"two-byte user id", "ayla", "a" + repeat(sh, 40), "ayla", "a" + repeat(sh, 31)},
        {"four-byte nick", "ab" + repeat(fire, 20), "bora", "ab" + repeat(fire, 15), "bora"},
        // The same nick again: the room adds the actor to a shorter cut of it.
        {"repeated nick", repeat(euro, 30), "cem", repeat(euro, 18) + " (#)", "cem"},
    };
    auto& host = InRoom("host", "Names");
    for (const auto& c : cases) {
        // The earlier clients stay in the room while the loop goes on. The last case depends on
        // it, since its nick counts as repeated only while the first case's player is present.
        auto& tc = NewClient(c.nick);
        // The first case sets no user id, so the nick stands in for it and is cut in the same way,
        // to 21 characters.
        if (!c.userId.empty()) tc->SetAuthUserId(c.userId);
        ASSERT_TRUE(tc->ConnectToRegion("eu")) << c.what;
        ASSERT_TRUE(Pump([&] { return tc->InLobby(); })) << c.what;
        ASSERT_TRUE(tc->JoinRoom("Names")) << c.what;
        ASSERT_TRUE(Pump([&] { return tc->InRoom(); })) << c.what;
        int actor = tc->LocalActorNumber();
        const PlayerInfo* seen = nullptr;
        // Kept outside the predicate because `seen` points into it and is read after Pump returns.
        // Each try replaces the list, which would leave an older pointer dangling, but `seen` is
        // set only in a try that succeeds.
        std::vector<PlayerInfo> others;
        ASSERT_TRUE(Pump([&] {
            others = host->PlayerListOthers();
            for (const auto& p : others)
                if (p.actorNumber == actor) return (seen = &p) != nullptr;
            return false;
        })) << c.what;
        std::string nick = c.seenNick;
        // Nicks without a "#" pass through unchanged; for actor 5 the ending " (#)" becomes "
        // (5)".
        if (auto at = nick.find('#'); at != std::string::npos) nick.replace(at, 1, std::to_string(actor));
        EXPECT_EQ(seen->nickName, nick) << c.what;
        EXPECT_EQ(seen->userId, c.seenUserId) << c.what;
        // The client itself must also adopt the cut id, or it would know itself by another id than
        // the other players do.
        EXPECT_EQ(tc->UserId(), c.seenUserId) << c.what;
    }
}

// Checks the order and content of what a late joiner is sent. Calls may refer to objects, and
// objects to room state, so a call replayed ahead of its object would have nothing to run on.
TEST_F(RoomsTest, LateJoinerGetsPropertiesThenObjectsThenBufferedCalls) {
    auto& a = InRoom("ayla", "Late", matchRoom());
    ASSERT_TRUE(a->SetLocalPlayerProperties({{"Team", Value(1)}, {"Kills", Value(0)}}));
    auto bot = a->InstantiateRoomObject("Bot_A", {1, 0, 2}, {}, {}, 1);
    ASSERT_EQ(bot.size(), 1u);
    // Room objects take their view ids from a range of their own, starting at
    // kFirstRoomObjectViewId, because they belong to the room and not to the actor who made them.
    EXPECT_GE(bot[0], kFirstRoomObjectViewId);
    auto avatar = a->Instantiate("Player", {5, 0, 5}, {}, {Value("extra")}, 2);
    ASSERT_EQ(avatar.size(), 2u);
    // Integer division recovers the owner: actor 1 holds ids from kMaxViewIds up to 2 *
    // kMaxViewIds - 1, and each of those gives 1.
    EXPECT_EQ(avatar[0] / kMaxViewIds, a->LocalActorNumber());
    ASSERT_TRUE(a->Rpc(bot[0], "Remote_SendInfoToOthers", RpcTarget::AllBuffered, {Value(500003)}));
    ASSERT_TRUE(a->Rpc(bot[0], "RemoteSetColliderTags", RpcTarget::AllBuffered));
    // Sent with All and not AllBuffered, this call runs for the players present and must be absent
    // from the replay.
    ASSERT_TRUE(a->Rpc(100, "SendChatRemote", RpcTarget::All, {Value("ayla"), Value("hi"), Value(1), Value(false)}));
    ASSERT_TRUE(a->SetRoomProperties({{"GameStatus", Value(1)}}));
    // The newcomer must find a finished history, so the requests above get time to reach the
    // server before the join is sent.
    Settle(0.2);

    auto& b = Lobby("bora");
    b.rec.events.clear();
    ASSERT_TRUE(b->JoinRoom("Late"));
    // This is the last buffered call, so its arrival means the earlier ones have come. The pause
    // after it gives a wrongly replayed or doubled call time to show up.
    ASSERT_TRUE(Pump([&] { return b.rec.Count("rpc:RemoteSetColliderTags") == 1; }));
    Settle(0.2);
    // On joining everything is there: room and player properties.
    EXPECT_EQ(b->CurrentRoom()->options.customRoomProperties.at("GameStatus"), Value(1));
    EXPECT_EQ(b->GetPlayer(a->LocalActorNumber())->customProperties.at("Team"), Value(1));
    std::vector<std::string> expected = {"joinedRoom", "instantiate:Bot_A", "instantiate:Player",
                                         "rpc:Remote_SendInfoToOthers", "rpc:RemoteSetColliderTags"};
    std::vector<std::string> got;
    // Keeps just the join, the objects and the calls; other callbacks, such as property changes,
    // could come between them and are not part of the order checked here.
    for (auto& e : b.rec.events)
        if (e == "joinedRoom" || e.rfind("instantiate:", 0) == 0 || e.rfind("rpc:", 0) == 0) got.push_back(e);
    EXPECT_EQ(got, expected);  // the unbuffered chat line is not replayed
    ASSERT_EQ(b.rec.objects.size(), 2u);
    // Objects are replayed in the order of their creation, so index 0 is the bot and index 1 the
    // avatar with its two view ids.
    EXPECT_EQ(b.rec.objects[1].viewIds, avatar);
    EXPECT_EQ(b.rec.objects[1].data, std::vector<Value>{Value("extra")});
    EXPECT_EQ(b.rec.objects[1].creator, a->LocalActorNumber());
    EXPECT_EQ(b.rec.calls[0].info.sender, a->LocalActorNumber());
    EXPECT_EQ(b.rec.calls[0].args, std::vector<Value>{Value(500003)});
}

// When the master leaves, room objects pass to the next master, while the leaver's own objects and
// buffered calls go with it.
TEST_F(RoomsTest, LeavingMasterHandsOverAndRoomObjectsFollow) {
    auto& a = InRoom("ayla", "Hand", matchRoom());
    auto& b = InRoom("bora", "Hand");
    auto& c = InRoom("cem", "Hand");
    ASSERT_TRUE(Pump([&] { return a->PlayerList().size() == 3; }));
    ASSERT_TRUE(a->IsMasterClient());
    auto bot = a->InstantiateRoomObject("Bot_B", {}, {});
    auto avatar = a->Instantiate("Player", {}, {});
    ASSERT_TRUE(a->Rpc(bot[0], "Remote_SendInfoToOthers", RpcTarget::AllBuffered, {Value(500004)}));
    // All must have the objects and the buffered call before the master leaves; otherwise the
    // later checks could pass because these never arrived.
    ASSERT_TRUE(Pump([&] { return b.rec.Count("rpc:Remote_SendInfoToOthers") == 1 && c.rec.objects.size() == 2; }));
    EXPECT_EQ(b->OwnerOf(bot[0]), a->LocalActorNumber());

    // Taken before the leave as the expected successor: with actors 1, 2 and 3 in the room, 2 is
    // the lowest number left.
    int bNr = b->LocalActorNumber();
    a->LeaveRoom();
    ASSERT_TRUE(Pump([&] { return b->IsMasterClient() && c->MasterClientActor() == bNr; }));
    // The next actor in order took over; the room object is now the new master's, the avatar is gone.
    EXPECT_TRUE(Pump([&] { return c.rec.Has("destroy:" + std::to_string(avatar[0])); }));
    // Checked only after the avatar's destroy event has come, so the room object's missing one is
    // a real survival and not a message still on its way.
    EXPECT_FALSE(c.rec.Has("destroy:" + std::to_string(bot[0])));
    EXPECT_EQ(c->OwnerOf(bot[0]), bNr);
    EXPECT_TRUE(b->IsMine(bot[0]));
    EXPECT_TRUE(c.rec.Has("master:" + std::to_string(bNr)));

    // A later joiner still gets the room object but no longer the old master's buffered call.
    auto& d = InRoom("deniz", "Hand");
    Settle(0.3);
    ASSERT_EQ(d.rec.objects.size(), 1u);
    // One object with the bot's ids shows both that the room object is kept for newcomers and that
    // the avatar is not replayed.
    EXPECT_EQ(d.rec.objects[0].viewIds, bot);
    EXPECT_EQ(d.rec.Count("rpc:Remote_SendInfoToOthers"), 0);
    // The new master can write the room object's stream.
    b->SetStreamWriter(bot[0], [](std::vector<Value>& out) {
        out = {Value(Quaternion{0, 1, 0, 0})};
        return true;
    });
    EXPECT_TRUE(Pump([&] { return !d.rec.streams.empty(); }));
}

// Uses a RawPeer for the leaver because a full client might itself drop calls that arrive outside
// a room. Here the raw messages are counted, so the check is on what the server sends.
TEST_F(RoomsTest, APlayerWhoLeftHearsNothingMoreFromTheRoom) {
    auto& a = InRoom("ayla", "Gone", matchRoom());
    RawPeer gone(server->Port());
    // The loops are bounded, so a server that never answers leads to the failed assertion below
    // and not to a test that hangs.
    for (int i = 0; i < 200 && !gone.connected; ++i) gone.Service(5);
    ASSERT_TRUE(gone.connected);
    wire::Hello h;
    h.appVersion = "1.45";
    h.region = "eu";
    h.nickName = "gone";
    gone.Send(h);
    gone.Send(wire::JoinRoom{"Gone", {}});
    for (int i = 0; i < 200 && !gone.Has(wire::Op::ReplayDone); ++i) gone.Service(5);
    ASSERT_TRUE(gone.Has(wire::Op::ReplayDone));
    auto chat = [&](const char* text) {
        return a->Rpc(100, "SendChatRemote", RpcTarget::All, {Value("ayla"), Value(text), Value(1), Value(false)});
    };
    // Counts over the whole history, which this test never clears. It reaches 1 with "before" and
    // must stay there.
    auto heard = [&] {
        return std::count_if(gone.received.begin(), gone.received.end(), [](auto& d) { return d.op == wire::Op::RpcEvent; });
    };
    ASSERT_TRUE(chat("before"));
    for (int i = 0; i < 200 && heard() == 0; ++i) gone.Service(5);
    ASSERT_EQ(heard(), 1);

    gone.Send(wire::LeaveRoom{});
    for (int i = 0; i < 200 && !gone.Has(wire::Op::LeftRoom); ++i) gone.Service(5);
    ASSERT_TRUE(gone.Has(wire::Op::LeftRoom));
    // Waits until the room itself has registered the leave; otherwise the second call could still
    // count the old member.
    ASSERT_TRUE(Pump([&] { return a->PlayerList().size() == 1; }));
    // A later member hears the call; the one who left, still connected, does not.
    auto& b = InRoom("bora", "Gone");
    ASSERT_TRUE(chat("after"));
    ASSERT_TRUE(Pump([&] { return b.rec.Count("rpc:SendChatRemote") == 1; }));
    // The new member's copy proves that the server has passed the call on. Servicing the leaver
    // once more then takes in a wrongly sent copy before the count is read.
    gone.Service(100);
    EXPECT_EQ(heard(), 1);
}

// A player hears the room and the server's answers to itself in the order they were sent: the calls of a room
// it leaves come before its LeftRoom, and nothing of that room after it, nor after the lobby's list.
TEST_F(RoomsTest, APlayerHearsTheRoomsCallsBeforeItsOwnLeaveAndNothingOfTheRoomAfter) {
    auto peer = [&](const char* nick) {
        auto p = std::make_unique<RawPeer>(server->Port());
        for (int i = 0; i < 200 && !p->connected; ++i) p->Service(5);
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot be used
        // in a lambda that returns the peer.
        EXPECT_TRUE(p->connected) << nick;
        wire::Hello h;
        h.appVersion = "1.45", h.region = "eu", h.nickName = nick;
        p->Send(h);
        return p;
    };
    auto a = peer("ayla");
    auto b = peer("bora");
    a->Send(wire::CreateRoom{"Order", matchRoom(), {}});
    for (int i = 0; i < 200 && !a->Has(wire::Op::ReplayDone); ++i) a->Service(5);
    ASSERT_TRUE(a->Has(wire::Op::ReplayDone));
    const int kCalls = 3;
    int heardInRoom = 0;
    // The timing between the two connections varies, so the scene is repeated; each round must
    // keep the order, whichever side of the calls the leave falls on.
    for (int round = 0; round < 4; ++round) {
        b->received.clear();
        b->Send(wire::JoinRoom{"Order", {}});
        // Both peers are serviced in turn, since ENet moves a connection's traffic only while its
        // host is serviced.
        for (int i = 0; i < 200 && !b->Has(wire::Op::ReplayDone); ++i) b->Service(5), a->Service(1);
        ASSERT_TRUE(b->Has(wire::Op::ReplayDone)) << round;
        // Drops the join's own messages, so that the counts below cover only this round's calls
        // and leave.
        b->received.clear();
        // The calls reach the server just before the leave, within one tick.
        for (int k = 0; k < kCalls; ++k)
            a->Send(wire::Rpc{100, "SendChatRemote", RpcTarget::Others, 0, {Value("ayla"), Value(k)}, 0, 0});
        // Calls and leave come over separate connections, and only messages on one connection are
        // ordered. The short wait gives the calls a head start without spreading the two far
        // apart.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        b->Send(wire::LeaveRoom{});
        b->Send(wire::JoinLobby{});
        for (int i = 0; i < 200 && !b->Has(wire::Op::RoomList); ++i) b->Service(5), a->Service(1);
        for (int i = 0; i < 30; ++i) b->Service(5), a->Service(1);  // past two ticks: anything held has come
        std::vector<wire::Op> ops;
        for (const auto& d : b->received) ops.push_back(d.op);
        auto left = std::find(ops.begin(), ops.end(), wire::Op::LeftRoom);
        ASSERT_NE(left, ops.end()) << round;
        int before = static_cast<int>(std::count(ops.begin(), left, wire::Op::RpcEvent));
        // The calls must come as a whole or not at all: 3 if they were handled before the leave, 0
        // if after it. A count of 1 or 2 would mean that the leave cut into them.
        EXPECT_TRUE(before == 0 || before == kCalls) << round << ": " << before << " calls before LeftRoom";
        heardInRoom += before;
        // The range starts at LeftRoom and runs to the end, so it also covers what came after the
        // lobby's answers.
        EXPECT_EQ(std::count(left, ops.end(), wire::Op::RpcEvent), 0) << round << ": a call after LeftRoom";
        EXPECT_EQ(std::count(left, ops.end(), wire::Op::PlayerLeft), 0) << round;
        auto list = std::find(left, ops.end(), wire::Op::RoomList);
        ASSERT_NE(list, ops.end()) << round;
        // Searching only between LeftRoom and the room list makes this a check of order: a
        // LobbyJoined after the list would not be found and the comparison would fail.
        EXPECT_EQ(std::find(left, list, wire::Op::LobbyJoined) != list, true) << round;
        // Puts the peer back outside the lobby, where the first round began, so that the next join
        // starts from the same state.
        b->Send(wire::LeaveLobby{});
    }
    // The calls came before the leave in most rounds; a tick between them splits nothing either.
    EXPECT_GT(heardInRoom, 0);
}

// A writer applies its own change at once and the server does not send it back. An echo would run
// the callback a second time, so the counts have to stay at 1.
TEST_F(RoomsTest, OwnWritesAndAllCallsRunAtOnceAndAreNotEchoed) {
    auto& a = InRoom("ayla", "Echo", matchRoom());
    auto& b = InRoom("bora", "Echo");
    ASSERT_TRUE(Pump([&] { return a->PlayerList().size() == 2; }));
    a.rec.events.clear();
    ASSERT_TRUE(a->SetLocalPlayerProperties({{"Kills", Value(3)}}));
    // Seen in the writer's copy and its callback ran inside the call.
    EXPECT_EQ(a->LocalPlayer()->customProperties.at("Kills"), Value(3));
    EXPECT_TRUE(a.rec.Has("playerProp:" + std::to_string(a->LocalActorNumber()) + ":Kills=3"));
    ASSERT_TRUE(a->Rpc(100, "PostActivityRemote", RpcTarget::All, {Value(""), Value(-1), Value("ayla joined")}));
    EXPECT_EQ(a.rec.Count("rpc:PostActivityRemote"), 1);
    ASSERT_TRUE(a->Rpc(100, "FireRemoteRPC", RpcTarget::Others));
    EXPECT_EQ(a.rec.Count("rpc:FireRemoteRPC"), 0);
    ASSERT_TRUE(Pump([&] { return b.rec.Has("rpc:FireRemoteRPC") && b.rec.Has("rpc:PostActivityRemote"); }));
    Settle(0.3);
    // The other player has received both calls and a further pause has passed, so an echo would
    // have arrived by now and raised the count to 2.
    EXPECT_EQ(a.rec.Count("rpc:PostActivityRemote"), 1);
    EXPECT_EQ(a.rec.Count("playerProp:" + std::to_string(a->LocalActorNumber()) + ":Kills=3"), 1);
    EXPECT_EQ(b->GetPlayer(a->LocalActorNumber())->customProperties.at("Kills"), Value(3));

    // Property changes arrive in send order; null deletes.
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(a->SetRoomProperties({{"TeamAScore", Value(i)}}));
    // A default-constructed Value is null. As the last message sent it also marks the end: once
    // its callback has run on the other side, the five scores before it have been delivered.
    ASSERT_TRUE(a->SetRoomProperties({{"WinningPlayer", Value()}}));
    ASSERT_TRUE(Pump([&] { return b.rec.Has("roomProp:WinningPlayer=null"); }));
    std::vector<std::string> scores;
    // The prefix "roomProp:TeamAScore=" is 20 characters long (9 + 10 + 1), so cutting there
    // leaves just the value, "1" for the first event.
    for (auto& e : b.rec.events)
        if (e.rfind("roomProp:TeamAScore", 0) == 0) scores.push_back(e.substr(20));
    EXPECT_EQ(scores, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_FALSE(b->CurrentRoom()->options.customRoomProperties.count("WinningPlayer"));

    // Calls to the master and to one player.
    ASSERT_TRUE(b->Rpc(100, "ToMaster", RpcTarget::MasterClient));
    ASSERT_TRUE(a->RpcToPlayer(100, "PlayerKicked", b->LocalActorNumber()));
    EXPECT_TRUE(Pump([&] { return a.rec.Has("rpc:ToMaster") && b.rec.Has("rpc:PlayerKicked"); }));
    // The sender is not the master, so the call must not run in its own client either.
    EXPECT_FALSE(b.rec.Has("rpc:ToMaster"));
}

// MessagePack allows an op written in a wider integer form than the client library writes; such a stream is
// decoded first and must reach the others as one in the usual form does.
TEST_F(RoomsTest, AStreamWithItsOpInAWideFormIsForwarded) {
    auto& master = InRoom("master", "Wide", matchRoom());
    RawPeer peer(server->Port());
    for (int i = 0; i < 200 && !peer.connected; ++i) peer.Service(5);
    wire::Hello h;
    h.appVersion = "1.45", h.region = "eu", h.nickName = "wide";
    peer.Send(h);
    peer.Send(wire::JoinRoom{"Wide", {}});
    for (int i = 0; i < 200 && !peer.Has(wire::Op::Joined); ++i) peer.Service(5);
    ASSERT_TRUE(Pump([&] { return master->PlayerList().size() == 2; }));
    // The peer joined second and is therefore actor 2, so the id lies in its own range; a stream
    // for a view it does not own would be dropped.
    std::string bytes = wire::Encode(wire::Stream{1.0, {{2 * kMaxViewIds + 1, {Value(Vector3{4, 5, 6}), Value(7)}}}, 0}, false);
    // Pins the usual form that the next step rewrites: in MessagePack 0x92 opens an array of two,
    // and the op follows as a single byte. If the encoder changed, the patch below would produce
    // something else, and this check says so first.
    ASSERT_EQ(bytes.substr(0, 2), std::string("\x92\x0e"));
    // Puts MessagePack's marker for an unsigned 8-bit integer before the op byte. The first byte
    // is written anew and the rest kept, so 92 0e becomes 92 cc 0e with the same meaning but one
    // byte longer.
    peer.SendBytes("\x92\xcc" + bytes.substr(1), false);
    // Pump does not know the local peer, so the predicate services it; without that the stream
    // might never leave its host.
    ASSERT_TRUE(Pump([&] { peer.Service(1); return !master.rec.streams.empty(); }));
    EXPECT_EQ(master.rec.streams[0].viewId, 2 * kMaxViewIds + 1);
    EXPECT_EQ(master.rec.streams[0].values, (std::vector<Value>{Value(Vector3{4, 5, 6}), Value(7)}));
    EXPECT_EQ(master.rec.streams[0].info.sender, 2);
}

// Each client gets the others' streams of a tick together: one StreamEvent holding every sender's group,
// each with its own send time and values.
TEST_F(RoomsTest, TheOthersStreamsOfATickArriveInOneBatch) {
    // Joining one after the other, each waiting for its Joined, fixes the actor numbers: 1 for the
    // receiver and 2 and 3 for the senders.
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_unique<RawPeer>(server->Port());
        for (int k = 0; k < 200 && !p->connected; ++k) p->Service(5);
        wire::Hello h;
        h.appVersion = "1.45", h.region = "eu", h.nickName = "p" + std::to_string(i);
        p->Send(h);
        p->Send(wire::JoinOrCreateRoom{"Batch", {}, {}});
        for (int k = 0; k < 200 && !p->Has(wire::Op::Joined); ++k) p->Service(5);
        ASSERT_TRUE(p->Has(wire::Op::Joined));
        peers.push_back(std::move(p));
    }
    for (auto& p : peers) p->Service(50);
    // Two streams sent back to back share a batch unless a tick ends between them: a few tries make sure.
    bool together = false;
    for (int attempt = 0; attempt < 4 && !together; ++attempt) {
        peers[0]->received.clear();
        // Time and values change with each attempt, so a stream left over from an earlier try
        // could not pass for the current one.
        double t = 5 + attempt;
        peers[1]->Send(wire::Stream{t, {{2 * kMaxViewIds + 1, {Value(Vector3{1, 2, float(attempt)})}}}, 0}, false);
        peers[2]->Send(wire::Stream{t + 0.25, {{3 * kMaxViewIds + 1, {Value(attempt), Value(true)}}}, 0}, false);
        std::vector<wire::StreamGroup> groups;
        int batches = 0;
        for (int k = 0; k < 100 && groups.size() < 2; ++k) {
            peers[0]->Service(5);
            // The received messages are scanned from the start on each pass, so the groups must be
            // emptied first or the same ones would be added again.
            groups.clear(), batches = 0;
            for (const auto& d : peers[0]->received)
                if (auto* b = std::get_if<wire::StreamBatch>(&d.message)) {
                    ++batches;
                    groups.insert(groups.end(), b->groups.begin(), b->groups.end());
                }
        }
        ASSERT_EQ(groups.size(), 2u);
        // Two groups in two batches are a valid result when a tick falls between the sends. The
        // contents are checked either way, and only the next attempt is decided here.
        together = batches == 1;
        // Sorted by sender, since the order of the groups within a batch is not what is being
        // tested.
        std::sort(groups.begin(), groups.end(), [](auto& x, auto& y) { return x.sender < y.sender; });
        EXPECT_EQ(groups[0].sender, 2);
        EXPECT_NEAR(groups[0].sendTime, t, 1e-6);
        EXPECT_EQ(groups[0].entries, std::vector<wire::StreamFrame>{wire::StreamFrame(2 * kMaxViewIds + 1, {Value(Vector3{1, 2, float(attempt)})})});
        EXPECT_EQ(groups[1].sender, 3);
        EXPECT_NEAR(groups[1].sendTime, t + 0.25, 1e-6);
        EXPECT_EQ(groups[1].entries, std::vector<wire::StreamFrame>{wire::StreamFrame(3 * kMaxViewIds + 1, {Value(attempt), Value(true)})});
    }
    EXPECT_TRUE(together);
}

// Sends eight messages that only the master or an object's owner may send, and checks that none
// takes effect. The master's client would act on a forwarded one, so its records show what the
// server let through.
TEST_F(RoomsTest, ForgedMessagesAreDroppedByTheServer) {
    auto& master = InRoom("master", "Forge", matchRoom());
    master->SetLocalPlayerProperties({{"PlayerHP", Value(1000)}});
    auto avatar = master->Instantiate("Player", {}, {});
    Settle(0.2);

    // A modified client speaking the wire format directly.
    RawPeer forger(server->Port());
    for (int i = 0; i < 200 && !forger.connected; ++i) forger.Service(5);
    ASSERT_TRUE(forger.connected);
    wire::Hello h;
    h.appVersion = "1.45";
    h.region = "eu";
    h.nickName = "forger";
    forger.Send(h);
    forger.Send(wire::JoinRoom{"Forge", {}});
    for (int i = 0; i < 200 && !forger.Has(wire::Op::Joined); ++i) forger.Service(5);
    ASSERT_TRUE(forger.Has(wire::Op::Joined));
    // The forger's number is read from its own Joined answer, to be compared later with the sender
    // the server puts on its call.
    int me = std::get<wire::Joined>(std::find_if(forger.received.begin(), forger.received.end(), [](auto& d) {
                                         return d.op == wire::Op::Joined;
                                     })->message)
                 .actor;
    ASSERT_TRUE(Pump([&] { return master->PlayerList().size() == 2; }));
    // A baseline, so that the later check counts only the drops caused here.
    auto before = server->Metrics();

    // Must exist before the messages are sent, or the server's warnings about them would not be
    // captured.
    engine::LogCapture logs;
    forger.Send(wire::Rpc{avatar[0], "KillPlayer", RpcTarget::All, 0, {Value(me)}, 0, 0});
    forger.Send(wire::Rpc{100, "SendMasterState", RpcTarget::All, 0, {}, 0, 0});
    // The target of a property write is an actor number, with 0 meaning the room. This write aims
    // at another player's properties and the next one at the room's.
    forger.Send(wire::SetProperties{master->LocalActorNumber(), {{"PlayerHP", Value(0)}}, 0});
    forger.Send(wire::SetProperties{0, {{"GameStatus", Value(2)}}, 0});
    forger.Send(wire::Stream{1.0, {{avatar[0], {Value(Vector3{9, 9, 9})}}}, 0}, false);
    // The id lies in the master's range: with the master as actor 1 it is kMaxViewIds + 50, which
    // another actor may not claim.
    forger.Send(wire::Instantiate{"Player", {master->LocalActorNumber() * kMaxViewIds + 50}, {}, {}, {}, false, 0, 0});
    forger.Send(wire::Destroy{avatar[0], 0});
    forger.Send(wire::SetRoomFlags{false, std::nullopt, std::nullopt});
    // The one allowed message last: its arrival shows the ones before were handled.
    forger.Send(wire::Rpc{100, "SendChatRemote", RpcTarget::All, 0, {Value("forger"), Value("hi"), Value(1), Value(false)}, 0, 0});
    forger.Service(20);
    ASSERT_TRUE(Pump([&] { forger.Service(1); return master.rec.Has("rpc:SendChatRemote"); }));
    Settle(0.2);
    forger.Service(50);

    EXPECT_FALSE(master.rec.Has("rpc:KillPlayer"));
    EXPECT_FALSE(master.rec.Has("rpc:SendMasterState"));
    EXPECT_TRUE(master.rec.streams.empty());
    EXPECT_EQ(master.rec.Count("instantiate:Player"), 1);  // its own avatar only
    EXPECT_FALSE(master.rec.Has("destroy:" + std::to_string(avatar[0])));
    EXPECT_EQ(master->LocalPlayer()->customProperties.at("PlayerHP"), Value(1000));
    EXPECT_FALSE(master->CurrentRoom()->options.customRoomProperties.count("GameStatus"));
    // The server stamped the allowed call with the forger's real actor number.
    EXPECT_EQ(master.rec.calls.back().info.sender, me);
    // Metrics are published once a second.
    EXPECT_TRUE(Pump([&] { return server->Metrics().droppedUnauthorised - before.droppedUnauthorised >= 8u; }, 3));
    EXPECT_TRUE(logs.Contains("master-only call KillPlayer"));
    // The forger's own copy of the refused property writes is put back.
    int corrections = 0;
    // Sender 0 marks a change that comes from the server itself. Two are expected, one for the
    // player property and one for the room property.
    for (auto& d : forger.received)
        if (d.op == wire::Op::PropertiesChanged && std::get<wire::SetProperties>(d.message).sender == 0) ++corrections;
    EXPECT_EQ(corrections, 2);
    // The room still works for the honest client.
    EXPECT_TRUE(master->SetRoomProperties({{"GameStatus", Value(0)}}));
}

// A player may take the master role only after the master has sent nothing of its own for the
// configured time, shortened here to half a second.
TEST_F(RoomsTest, OnlyASilentMasterCanBeReplacedByAnotherPlayer) {
    server->Stop();
    rt::ServerConfig cfg;
    cfg.masterTakeoverSeconds = 0.5;
    StartServer(cfg);
    auto& a = InRoom("ayla", "Takeover", matchRoom());
    auto& b = InRoom("bora", "Takeover");
    ASSERT_TRUE(Pump([&] { return b->PlayerList().size() == 2; }));
    int bNr = b->LocalActorNumber();
    // While the master keeps talking, a take-over is refused.
    for (int i = 0; i < 8; ++i) {
        a->Rpc(100, "SendMasterState", RpcTarget::All);
        Settle(0.1);
    }
    // The client passes the request on and returns true; the server decides, so the refusal shows
    // only in the master staying the same.
    ASSERT_TRUE(b->SetMasterClient(bNr));
    Settle(0.3);
    EXPECT_TRUE(a->IsMasterClient());
    // After the master falls silent (its keep-alive pings do not count), the next player may take over.
    Settle(0.7);
    ASSERT_TRUE(b->SetMasterClient(bNr));
    ASSERT_TRUE(Pump([&] { return a->MasterClientActor() == bNr && b->IsMasterClient(); }));
    // The master itself hands over any time.
    ASSERT_TRUE(b->SetMasterClient(a->LocalActorNumber()));
    EXPECT_TRUE(Pump([&] { return a->IsMasterClient(); }));
}

TEST_F(RoomsTest, PresenceReportsOnlineAndRoomOutsideRooms) {
    auto& a = InRoom("ayla", "Friends room", matchRoom());
    auto& b = Lobby("bora");
    (void)a;
    ASSERT_TRUE(b->FindFriends({"ayla", "bora", "nobody"}));
    ASSERT_TRUE(Pump([&] { return b.rec.Has("friends"); }));
    auto f = b->FriendList();
    // The answers come in the order asked, and an unknown name still gets an entry, shown as
    // offline, so results can be matched by index.
    ASSERT_EQ(f.size(), 3u);
    EXPECT_TRUE(f[0].isOnline && f[0].isInRoom);
    EXPECT_EQ(f[0].roomName, "Friends room");
    EXPECT_TRUE(f[1].isOnline && !f[1].isInRoom);
    EXPECT_FALSE(f[2].isOnline);
    // Not from inside a room.
    EXPECT_FALSE(a->FindFriends({"bora"}));
}

// A paused queue holds back callbacks without losing or reordering them, including calls and
// property changes mixed together.
TEST_F(RoomsTest, PausedQueueHoldsMessagesAndDeliversThemInOrder) {
    auto& a = InRoom("ayla", "Pause", matchRoom());
    auto& b = InRoom("bora", "Pause");
    ASSERT_TRUE(Pump([&] { return a->PlayerList().size() == 2; }));
    b->SetMessageQueueRunning(false);
    // Cleared after the pause, so that events from the joins cannot be mistaken for messages that
    // slipped through.
    b.rec.events.clear();
    for (int i = 1; i <= 3; ++i) a->Rpc(100, "Call" + std::to_string(i), RpcTarget::Others);
    a->SetRoomProperties({{"MapName", Value("Tutor")}});
    Settle(0.4);
    // The pause before this is long enough for all four messages to arrive, so the empty record
    // means held and not late.
    EXPECT_TRUE(b.rec.events.empty());
    b->SetMessageQueueRunning(true);
    ASSERT_TRUE(Pump([&] { return b.rec.events.size() >= 4; }));
    EXPECT_EQ(b.rec.events,
              (std::vector<std::string>{"rpc:Call1", "rpc:Call2", "rpc:Call3", "roomProp:MapName=\"Tutor\""}));
}

// The pause comes from inside a callback, when the messages behind it may already be waiting in
// the same round of delivery; those must be held too.
TEST_F(RoomsTest, PausingInsideACallbackHoldsTheRest) {
    // The menu pauses the queue from its joined-room handler; nothing after that may slip through.
    struct Pauser : rt::ClientCallbacks {
        rt::Client* c = nullptr;
        void OnJoinedRoom() override { c->SetMessageQueueRunning(false); }
    } pauser;
    auto& a = InRoom("ayla", "Menu", matchRoom());
    auto bot = a->InstantiateRoomObject("Bot_A", {}, {});
    auto& b = Lobby("bora");
    pauser.c = b.client.get();
    b->AddCallbackTarget(&pauser);
    ASSERT_TRUE(b->JoinRoom("Menu"));
    // The client counts as in the room even though the handler has stopped the queue; only what
    // follows the join waits.
    ASSERT_TRUE(Pump([&] { return b->InRoom(); }));
    Settle(0.3);
    EXPECT_TRUE(b.rec.objects.empty());
    b->SetMessageQueueRunning(true);
    EXPECT_TRUE(Pump([&] { return b.rec.objects.size() == 1; }));
}

// The join answer alone must not put a client in the room. The real server sends the replay right
// behind it, so a scripted one is needed to open a gap between the two.
TEST_F(RoomsTest, AJoinIsReportedOnlyWithTheWholeReplayThatFollowsIt) {
    // A scripted server that sends the join answer and holds the replay back for a while.
    ENetAddress at{};
    enet_address_set_host_ip(&at, "127.0.0.1");
    // The port is left at 0, so the system picks a free one; ENet stores it in the host's address,
    // from where the client's region table takes it.
    ENetHost* host = enet_host_create(&at, 1, rt::wire::kChannelCount, 0, 0);
    ASSERT_NE(host, nullptr);
    ENetPeer* peer = nullptr;
    auto send = [&](const rt::wire::Message& m) {
        std::string b = rt::wire::Encode(m, true);
        // enet_packet_create copies the bytes, so the local string may go afterwards. The peer is
        // null until the connect event, so nothing may be sent before serve has seen it. The flush
        // sends at once instead of at the next service.
        enet_peer_send(peer, rt::wire::kReliableChannel, enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host);
    };
    bool joinAsked = false;
    auto serve = [&] {
        ENetEvent ev;
        // A timeout of 0 only takes what is already there, because this runs inside Pump's
        // predicate and must not hold up the client's frames.
        while (enet_host_service(host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) peer = ev.peer;
            if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
            auto d = rt::wire::Decode(std::string_view(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength));
            // A received packet belongs to the receiver and has to be destroyed here. It is
            // decoded first, and only the op is read from the result afterwards.
            enet_packet_destroy(ev.packet);
            if (d && d->op == rt::wire::Op::Hello) send(rt::wire::Welcome{"u2", "bora", "eu", 1.0, false});
            // The request is just noted, not answered, so that the test itself chooses when the
            // join answer and the replay go out.
            if (d && d->op == rt::wire::Op::JoinOrCreateRoom) joinAsked = true;
        }
    };
    rt::ClientSettings settings;
    settings.regions["eu"] = "127.0.0.1:" + std::to_string(host->address.port);
    // The script answers a hello and nothing about lobbies, so the client must not try to enter
    // one by itself.
    settings.autoJoinLobby = false;
    auto tc = std::make_unique<TestClient>();
    tc->client = std::make_unique<rt::Client>(settings, queue);
    tc->client->AddCallbackTarget(&tc->rec);
    tc->client->SetObjectListener(&tc->rec);
    clients.push_back(std::move(tc));
    // The fixture's list owns the client through a pointer, so this reference holds until the
    // entry is popped at the end.
    TestClient& b = *clients.back();
    ASSERT_TRUE(b->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return serve(), b.rec.Has("connectedToMaster"); }));
    ASSERT_TRUE(b->JoinOrCreateRoom("r"));
    ASSERT_TRUE(Pump([&] { return serve(), joinAsked; }));

    rt::wire::Joined joined;
    joined.roomName = "r";
    joined.actor = 2;
    joined.master = 1;
    joined.players.resize(2);
    joined.players[0].actorNumber = 1, joined.players[1].actorNumber = 2;
    send(joined);
    // The predicate is never true, so this simply runs client and script for 0.3 seconds; its
    // false result is expected and not asserted.
    Pump([&] { return serve(), false; }, 0.3);
    EXPECT_FALSE(b->InRoom()) << "in the room before its objects and calls came";
    EXPECT_FALSE(b.rec.Has("joinedRoom"));

    rt::wire::Instantiate bot;
    bot.templateName = "Bot_A";
    bot.viewIds = {1001};
    bot.owner = 1;
    send(bot);
    rt::wire::Rpc call;
    call.viewId = 1001;
    call.method = "Hello";
    call.sender = 1;
    send(call);
    send(rt::wire::ReplayDone{});
    // The frame that first finds the client in the room finds the object and the call too.
    ASSERT_TRUE(Pump([&] { return serve(), b->InRoom(); }));
    EXPECT_TRUE(b.rec.Has("joinedRoom"));
    ASSERT_EQ(b.rec.objects.size(), 1u);
    EXPECT_EQ(b.rec.objects[0].templateName, "Bot_A");
    ASSERT_EQ(b.rec.calls.size(), 1u);
    EXPECT_EQ(b.rec.calls[0].method, "Hello");
    // The client goes first, while its server still exists; one more service handles its leaving,
    // and only then is the host destroyed.
    clients.pop_back();
    serve();
    enet_host_destroy(host);
}

TEST_F(RoomsTest, StreamsCarryTheSendTimeOnTheNetworkClock) {
    auto& a = InRoom("ayla", "Stream", matchRoom());
    auto& b = InRoom("bora", "Stream");
    // Beyond the player count, this waits for both clocks to be set, because a stream stamped
    // before that would carry no usable time.
    ASSERT_TRUE(Pump([&] { return a->PlayerList().size() == 2 && a->Time() > 0 && b->Time() > 0; }));
    auto avatar = a->Instantiate("Player", {}, {});
    a->SetStreamWriter(avatar[0], [](std::vector<Value>& out) {
        out = {Value(Vector3{1, 2, 3}), Value(Vector3{0, 0, 100}), Value(4), Value(true), Value(1), Value(900),
               Value(50)};
        return true;
    });
    // Several streams are needed, as the check for growing times compares neighbours and would
    // have nothing to compare with fewer than two.
    ASSERT_TRUE(Pump([&] { return b.rec.streams.size() >= 5; }));
    const auto& s = b.rec.streams.back();
    EXPECT_EQ(s.viewId, avatar[0]);
    EXPECT_EQ(s.values.size(), 7u);
    EXPECT_EQ(s.info.sender, a->LocalActorNumber());
    EXPECT_GT(s.info.timestamp, 1.0);
    // Send times grow, and both clocks agree with the server's closely enough to interpolate.
    for (std::size_t i = 1; i < b.rec.streams.size(); ++i)
        EXPECT_GT(b.rec.streams[i].info.timestamp, b.rec.streams[i - 1].info.timestamp);
    // A receiver places another player's stream on its own clock, so an error in either clock
    // shifts the movement it draws. A quarter of a second is the most allowed here.
    EXPECT_NEAR(a->Time(), server->Time(), 0.25);
    EXPECT_NEAR(b->Time(), server->Time(), 0.25);
    EXPECT_GT(server->Time(), 1.0);
}

// Restarts the server with tight limits, then breaks each of them while a well-behaved client
// stays in its room to show that it is not affected.
TEST_F(RoomsTest, MalformedAndFloodingClientsAreDroppedAndTheServerKeepsGoing) {
    server->Stop();
    rt::ServerConfig cfg;
    cfg.maxMessagesPerSecond = 50;
    cfg.throttleGraceSeconds = 1;
    cfg.maxMessageBytes = 512;
    cfg.maxPropertiesPerSet = 8;
    cfg.helloTimeoutSeconds = 0.5;
    StartServer(cfg);
    auto& a = InRoom("ayla", "Robust", matchRoom());
    // Five keys from the create; four more would pass the limit: refused, and the writer's copy put back.
    ASSERT_TRUE(a->SetRoomProperties({{"k1", Value(1)}, {"k2", Value(2)}, {"k3", Value(3)}, {"k4", Value(4)}}));
    // The write shows at once in the writer's copy, and only the server's refusal takes it back,
    // so the key must be seen first and then vanish.
    EXPECT_TRUE(a->CurrentRoom()->options.customRoomProperties.count("k1"));
    ASSERT_TRUE(Pump([&] { return !a->CurrentRoom()->options.customRoomProperties.count("k1"); }));
    EXPECT_EQ(a->CurrentRoom()->options.customRoomProperties.size(), 5u);

    RawPeer bad(server->Port());
    for (int i = 0; i < 200 && !bad.connected; ++i) bad.Service(5);
    ASSERT_TRUE(bad.connected);
    // Three bad messages in a row, one for each drop counter. The connection must survive them,
    // since the hello sent afterwards still has to be answered.
    bad.SendBytes(std::string("\xde\xad\xbe\xef", 4));
    bad.SendBytes(wire::Encode(wire::JoinRoom{"Robust", {}}, false));  // before Hello: out of order
    bad.SendBytes(std::string(2000, '\x91'));                          // oversized
    wire::Hello h;
    h.appVersion = "1.45";
    h.region = "eu";
    h.nickName = "flood";
    bad.Send(h);
    for (int i = 0; i < 200 && !bad.Has(wire::Op::Welcome); ++i) bad.Service(5);
    ASSERT_TRUE(bad.Has(wire::Op::Welcome));
    auto m = server->Metrics();
    // The figures are published at intervals and not on each drop, so they are polled until all
    // three counters have moved.
    ASSERT_TRUE(Pump([&] {
        m = server->Metrics();
        return m.droppedMalformed >= 1 && m.droppedOversized >= 1 && m.droppedOutOfOrder >= 1;
    }));

    // Far over the rate for several seconds: throttled, then disconnected with the cause.
    for (int round = 0; round < 400 && !bad.disconnected; ++round) {
        // Ten pings in each round are far beyond 50 messages a second. The server first drops the
        // excess and closes the connection only when the flood outlasts the one-second grace.
        for (int i = 0; i < 10; ++i) bad.Send(wire::Ping{1.0}, true);
        bad.Service(10);
    }
    EXPECT_TRUE(bad.disconnected);
    // ENet hands the number given at the disconnect to the other side, which is how the cause
    // arrives even without a message being read.
    EXPECT_EQ(bad.disconnectData, static_cast<enet_uint32>(DisconnectCause::OperationLimitExceeded));
    EXPECT_TRUE(bad.Has(wire::Op::Refused));
    ASSERT_TRUE(Pump([&] { return server->Metrics().rateDisconnects == 1; }));
    EXPECT_GT(server->Metrics().droppedThrottled, 0u);

    // A connection that never says hello is closed.
    RawPeer mute(server->Port());
    // The hello must come within half a second; connecting alone does not keep the place.
    for (int i = 0; i < 400 && !mute.disconnected; ++i) mute.Service(5);
    EXPECT_TRUE(mute.disconnected);

    // Honest clients never noticed.
    auto& b = InRoom("bora", "Robust");
    EXPECT_TRUE(Pump([&] { return a->PlayerList().size() == 2 && b->PlayerList().size() == 2; }));
}

// Three ways to end up disconnected, each with its own callback: asked for by the client, cut by
// the server, and never connected at all.
TEST_F(RoomsTest, DisconnectCausesReachTheRightCallbacks) {
    auto& a = InRoom("ayla", "Causes", matchRoom());
    a->Disconnect();
    // Disconnecting takes a moment: the state changes inside the call, but the callbacks are due
    // only once it reaches Disconnected.
    EXPECT_EQ(a->State(), ClientState::Disconnecting);
    ASSERT_TRUE(Pump([&] { return a->State() == ClientState::Disconnected; }));
    EXPECT_TRUE(a.rec.Has("leftRoom"));
    EXPECT_TRUE(a.rec.Has("disconnected"));
    EXPECT_EQ(a->LastDisconnectCause(), DisconnectCause::DisconnectByClient);
    // A wanted disconnect must not look like a failure, or a game that reconnects on
    // connectionFail would do so after quitting.
    EXPECT_FALSE(a.rec.Has("connectionFail"));

    auto& b = InRoom("bora", "Causes");
    server->Stop();
    ASSERT_TRUE(Pump([&] { return b.rec.Has("connectionFail"); }));
    EXPECT_EQ(b.rec.cause, DisconnectCause::DisconnectByServer);
    EXPECT_TRUE(b.rec.Has("leftRoom"));
    EXPECT_FALSE(b->InRoom());

    auto& c = NewClient("cem");
    c->Settings().connectTimeoutSeconds = 0.5;
    // The server is still stopped, so nothing answers and the shortened timeout decides. Having
    // never connected, the client gets failedToConnect and not connectionFail.
    ASSERT_TRUE(c->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return c.rec.Has("failedToConnect"); }));
    EXPECT_EQ(c.rec.cause, DisconnectCause::ExceptionOnConnect);
    EXPECT_FALSE(c.rec.Has("connectedToMaster"));
}

// A paused application keeps its connection for the set time only. The second half resumes after
// 0.1 of 0.3 seconds and must stay connected.
TEST_F(RoomsTest, BackgroundKeepAliveRunsOut) {
    auto& a = Lobby("ayla");
    a->SetKeepAliveInBackground(0.3);
    a->OnApplicationPause(true);
    ASSERT_TRUE(Pump([&] { return a.rec.Has("connectionFail"); }));
    EXPECT_EQ(a.rec.cause, DisconnectCause::ClientTimeout);

    auto& b = Lobby("bora");
    b->SetKeepAliveInBackground(0.3);
    b->OnApplicationPause(true);
    Settle(0.1);
    b->OnApplicationPause(false);
    // Runs well past the point where the first pause would have expired, so a countdown that was
    // not cancelled by the resume would show here.
    Settle(0.5);
    EXPECT_TRUE(b->InLobby());
}

TEST_F(RoomsTest, LobbyStatisticsCountRoomsAndPlayersPerRegionOfTheVersion) {
    auto& watcher = Lobby("watcher");
    ASSERT_TRUE(Pump([&] { return watcher.rec.Has("lobbyStats"); }));
    // The figures are players, then rooms: the watcher alone makes one player and no room, so
    // people in the lobby count as well.
    EXPECT_EQ(watcher.rec.lobbies, (std::vector<LobbyInfo>{{"eu", 1, 0}}));
    InRoom("ayla", "One");
    auto& bora = Lobby("bora", "us");
    ASSERT_TRUE(bora->CreateRoom("Two"));
    Lobby("other version", "eu", "2.0");
    // "eu" has the watcher and ayla with room "One", and "us" has bora with room "Two". The client
    // on version 2.0 is also in "eu" but must not turn the 2 into a 3.
    std::vector<LobbyInfo> want = {{"eu", 2, 1}, {"us", 1, 1}};
    ASSERT_TRUE(Pump([&] { return watcher.rec.lobbies == want; })) << watcher.rec.lobbies.size();
    // When a region empties, it drops out of the figures.
    bora->Disconnect();
    want = {{"eu", 2, 1}};
    ASSERT_TRUE(Pump([&] { return watcher.rec.lobbies == want; }));
}
