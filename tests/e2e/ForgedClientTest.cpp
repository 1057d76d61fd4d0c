// A forged client with its own account's valid ticket, in a room with two honest clients: the server drops
// its master-only calls, foreign property writes, streams on others' views and its master grab, and stamps
// what it may send with its own actor number, so a damage call naming another shooter is told apart.
#include "tests/e2e/Loopback.h"
#include "apps/drovask-play-match/ForgedClient.h"

namespace e2e {
using playmatch::ForgedClient;
namespace {

using ForgedClientTest = Loopback;

TEST_F(ForgedClientTest, RoomServerDropsWhatOnlyTheMasterOrTheOwnerMaySend) {
    Honest& master = Join("Aslan", "Arena 1");
    Honest& other = Join("Bora", "Arena 1");
    ASSERT_TRUE(master->SetLocalPlayerProperties({{"Kills", 2}}));
    ASSERT_TRUE(master->SetRoomProperties({{"TeamAScore", 4}}));
    ASSERT_TRUE(Pump([&] {
        const rt::PlayerInfo* m = other->GetPlayer(1);
        return m && m->customProperties.count("Kills") && other->CurrentRoom()->options.customRoomProperties.count("TeamAScore");
    }));

    ForgedClient forged;
    std::string error;
    ASSERT_TRUE(forged.Connect("127.0.0.1", rooms->Port(), "1.45", "eu", TicketFor("Cem"), error)) << error;
    ASSERT_TRUE(forged.JoinRoom("Arena 1", error)) << error;
    ASSERT_EQ(forged.Actor(), 3);
    ASSERT_TRUE(Pump([&] { return other->PlayerList().size() == 3; }));

    const int masterAvatar = 1001, otherAvatar = 2001, ownAvatar = 3001;
    // Master-only calls, on the match controller and on avatars.
    forged.Rpc(100, "AddAIKillToPlayerInfo", {3, 50});
    forged.Rpc(100, "SendMasterState", {});
    forged.Rpc(otherAvatar, "KillPlayer", {3});
    forged.Rpc(otherAvatar, "AddKillAI_Remote", {3, 1});
    // Damage naming another player as the shooter.
    forged.Rpc(otherAvatar, "DamageRemote",
               {std::vector<std::int32_t>{900, 900, 0, 1}, 1, rt::Vector3{0, 0, 0}});
    // Foreign property writes: another player's kills, the room's score.
    forged.SetProperties(1, {{"Kills", 99}});
    forged.SetProperties(0, {{"TeamAScore", 50}, {"GameStatus", 1}});
    // A take-over while the master is alive.
    forged.SetMaster(3);
    // A stream on the master's avatar next to one on its own view.
    forged.Stream({{masterAvatar, {rt::Vector3{9, 9, 9}}}, {ownAvatar, {rt::Vector3{1, 2, 3}}}});
    // What it may send, last: once the honest clients have it, everything before it has been handled.
    forged.Rpc(100, "SendChatRemote", {"Cem", "gg", 1, false});

    for (Honest* h : {&master, &other}) {
        ASSERT_TRUE(Pump([&] { forged.Pump([] { return false; }, 0.005); return h->heard.HeardCall("SendChatRemote"); }));
        for (const char* dropped : {"AddAIKillToPlayerInfo", "SendMasterState", "KillPlayer", "AddKillAI_Remote"})
            EXPECT_FALSE(h->heard.HeardCall(dropped)) << dropped;
        // The damage call passes, stamped with the forger's actor whatever shooter it names.
        auto damage = std::find_if(h->heard.calls.begin(), h->heard.calls.end(),
                                   [](const rt::RpcCall& c) { return c.method == "DamageRemote"; });
        ASSERT_NE(damage, h->heard.calls.end());
        EXPECT_EQ(damage->info.sender, 3);
        EXPECT_EQ(damage->args[1].AsInt(), 1);
        EXPECT_EQ((*h)->GetPlayer(1)->customProperties.at("Kills").AsInt(), 2);
        const auto& room = (*h)->CurrentRoom()->options.customRoomProperties;
        EXPECT_EQ(room.at("TeamAScore").AsInt(), 4);
        EXPECT_EQ(room.count("GameStatus"), 0u);
        EXPECT_EQ((*h)->MasterClientActor(), 1);
    }
    // Streams are unreliable: wait for the allowed entry, then the dropped one must not have come with it.
    ASSERT_TRUE(Pump([&] {
        forged.Pump([] { return false; }, 0.005);
        return std::any_of(other.heard.streams.begin(), other.heard.streams.end(),
                           [&](const auto& s) { return s.first == ownAvatar; });
    })) << "the forger's own stream never arrived";
    for (const auto& [view, info] : other.heard.streams) {
        EXPECT_NE(view, masterAvatar);
        EXPECT_EQ(info.sender, 3);
    }
    // The forger itself was told the values its writes did not change.
    forged.Pump([] { return false; }, 0.2);
    bool corrected = false;
    for (const auto& d : forged.received)
        if (auto* p = std::get_if<rt::wire::SetProperties>(&d.message);
            p && d.op == rt::wire::Op::PropertiesChanged && p->sender == 0 && p->actor == 1)
            corrected = p->properties.count("Kills") && p->properties.at("Kills").AsInt() == 2;
    EXPECT_TRUE(corrected);
    EXPECT_EQ(forged.Master(), 1);
}

TEST_F(ForgedClientTest, RoomServerRefusesTemplatesTheGameNeverInstantiatesAndACopiedNick) {
    Honest& master = Join("Aslan", "Arena 1");
    Honest& other = Join("Bora", "Arena 1");
    ForgedClient forged;
    std::string error;
    // Its own valid ticket (an account without a display name), the master's nick in its hello.
    ASSERT_TRUE(forged.Connect("127.0.0.1", rooms->Port(), "1.45", "eu", TicketFor("Cem"), error, 10, "Aslan")) << error;
    ASSERT_TRUE(forged.JoinRoom("Arena 1", error)) << error;
    EXPECT_NE(forged.Nick(), "Aslan");
    ASSERT_TRUE(Pump([&] { return other->PlayerList().size() == 3; }));
    for (Honest* h : {&master, &other}) {
        EXPECT_EQ((*h)->GetPlayer(3)->nickName, forged.Nick());
        EXPECT_EQ((*h)->GetPlayer(1)->nickName, "Aslan");
    }
    // The match controller, the HUD root, the dialog system, its avatar as a room object; then its avatar.
    forged.Instantiate("_RoomController", 1);
    forged.Instantiate("HudRoot", 2);
    forged.Instantiate("DialogSystem", 3);
    forged.Instantiate("PlayerAvatar", 1, true);
    forged.Instantiate("PlayerAvatar", 5);
    forged.Rpc(3005, "SendChatRemote", {"Cem", "gg", 1, false});
    for (Honest* h : {&master, &other}) {
        ASSERT_TRUE(Pump([&] { forged.Pump([] { return false; }, 0.005); return h->heard.HeardCall("SendChatRemote"); }));
        ASSERT_EQ(h->heard.objects.size(), 1u);
        EXPECT_EQ(h->heard.objects[0].templateName, "PlayerAvatar");
        EXPECT_EQ(h->heard.objects[0].viewIds, std::vector<int>{3005});
    }
}

TEST_F(ForgedClientTest, TicketForAnotherRegionOrForgedIsRefused) {
    ForgedClient wrongRegion;
    std::string error;
    std::string t = TicketFor("Deniz");
    EXPECT_FALSE(wrongRegion.Connect("127.0.0.1", rooms->Port(), "1.45", "us", t, error));
    ForgedClient tampered;
    std::string bad = t;
    bad[bad.size() / 2] = bad[bad.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(tampered.Connect("127.0.0.1", rooms->Port(), "1.45", "eu", bad, error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    ForgedClient fine;
    EXPECT_TRUE(fine.Connect("127.0.0.1", rooms->Port(), "1.45", "eu", t, error)) << error;
}

}  // namespace
}  // namespace e2e
