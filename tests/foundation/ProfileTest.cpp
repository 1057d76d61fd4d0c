// The player record: change marking, weapon lists, defaults, the dictionary form and the local file form.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;

// Checks the player record from three sides: which setters mark the save manager as changed, how
// weapon lists and defaults are filled, and how the record turns into a string dictionary and into
// JSON text and back. The fixture creates one save manager per test, and the records report their
// changes to it. Tests on marking clear its flag and date after preparing a record, so that what
// they read afterwards comes from the action alone. The two golden tests pin the complete output
// of a fresh record, so a renamed key or a changed default fails there first.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("profile");
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
        auto* go = engine::GameObject::Create("SaveManager");
        sm = go->AddComponent<SaveManager>();
        // The records reach the manager through this global accessor. If it returned another
        // instance, the checks on sm would watch the wrong object.
        ASSERT_EQ(SM::sm(), sm);
    }
    void TearDown() override {
        SaveManager::SetCredentialStore(nullptr);
        world.reset();
    }
    void ClearMark() {
        sm->anyChange = false;
        // -1 cannot be an elapsed time, so a later match with the clock proves that the action
        // wrote the date.
        sm->lastChangeDate = -1;
    }
    std::unique_ptr<World> world;
    SaveManager* sm = nullptr;
};

// Every row: a record prepared by `setup`, an action, and whether the action marks the save manager.
TEST_F(ProfileTest, ChangeMarkingRules) {
    struct Case {
        const char* name;
        std::function<void(Profile&)> setup;
        std::function<void(Profile&)> action;
        bool marks;
    };
    auto none = [](Profile&) {};
    // Simple values mark when they differ, with floats compared exactly: 1.5000001f is the next
    // float after 1.5f and counts as a change. The kill, death and headshot counters do not mark
    // even when they go from 0 to 9. An absent username differs from an empty one. Writing a pair
    // list back marks although its content is the same, while pushing into the returned list
    // bypasses the setter and does not. Name lists compare content and order, and filling an
    // absent friend list does not mark.
    const Case cases[] = {
        {"TotalCoin same value", [](Profile& p) { p.SetTotalCoin(5); }, [](Profile& p) { p.SetTotalCoin(5); }, false},
        {"TotalCoin one more", [](Profile& p) { p.SetTotalCoin(5); }, [](Profile& p) { p.SetTotalCoin(6); }, true},
        {"PlayerXP exact compare", [](Profile& p) { p.SetPlayerXP(1.5f); }, [](Profile& p) { p.SetPlayerXP(1.5f); }, false},
        {"PlayerXP tiny change", [](Profile& p) { p.SetPlayerXP(1.5f); }, [](Profile& p) { p.SetPlayerXP(1.5000001f); }, true},
        {"Kills_Stat", none, [](Profile& p) { p.SetKills_Stat(9); }, false},
        {"Deaths_Stat", none, [](Profile& p) { p.SetDeaths_Stat(9); }, false},
        {"DoubleKillStat", none, [](Profile& p) { p.SetDoubleKillStat(9); }, false},
        {"TripleKill_Stat", none, [](Profile& p) { p.SetTripleKill_Stat(9); }, false},
        {"QuadroKill_Stat", none, [](Profile& p) { p.SetQuadroKill_Stat(9); }, false},
        {"PentaKill_Stat", none, [](Profile& p) { p.SetPentaKill_Stat(9); }, false},
        {"HeadShots_Stat", none, [](Profile& p) { p.SetHeadShots_Stat(9); }, false},
        {"username absent to empty", none, [](Profile& p) { p.Setusername(std::string()); }, true},
        {"username same", [](Profile& p) { p.Setusername("abcd"); }, [](Profile& p) { p.Setusername("abcd"); }, false},
        {"Country differs", none, [](Profile& p) { p.SetCountry(3); }, true},
        {"Equiped_Pistol same", none, [](Profile& p) { p.SetEquiped_Pistol(0); }, false},
        {"pair list written back", [](Profile& p) { p.SetSMG_Kiralandi(PairList{{1, 2}}); },
         [](Profile& p) { p.SetSMG_Kiralandi(p.SMG_Kiralandi()); }, true},
        {"pair list changed in place", [](Profile& p) { p.SetSMG_Alindi(PairList{}); },
         [](Profile& p) { p.SMG_Alindi()->push_back({3, 1}); }, false},
        {"friendList on an absent list", none, [](Profile& p) { p.SetfriendList(NameList{"a"}); }, false},
        {"friendList equal", [](Profile& p) { p.SetfriendList(NameList{"a", "b"}); },
         [](Profile& p) { p.SetfriendList(NameList{"a", "b"}); }, false},
        {"friendList other order", [](Profile& p) { p.SetfriendList(NameList{"a", "b"}); },
         [](Profile& p) { p.SetfriendList(NameList{"b", "a"}); }, true},
        {"friendRequestsList other content", [](Profile& p) { p.SetfriendRequestsList(NameList{"a"}); },
         [](Profile& p) { p.SetfriendRequestsList(NameList{"c"}); }, true},
        {"firebaseToken differs", none, [](Profile& p) { p.SetfirebaseToken("t"); }, true},
    };
    for (const auto& c : cases) {
        Profile p;
        c.setup(p);
        // Moves the clock on, so the date expected from the action is not the one left by setup.
        world->Step(0.25);
        // Has to come after setup, whose own setters may have marked the manager.
        ClearMark();
        c.action(p);
        EXPECT_EQ(sm->anyChange, c.marks) << c.name;
        if (c.marks) EXPECT_FLOAT_EQ(sm->lastChangeDate, engine::Time::UnscaledElapsed()) << c.name;
    }
}

TEST_F(ProfileTest, LaterMarkMovesTheChangeDate) {
    Profile p;
    p.SetTotalGold(1);
    float first = sm->lastChangeDate;
    world->Run(1.0);
    // The second mark replaces the date of the first even though the flag was already set, so the
    // date follows the latest change.
    p.SetTotalGold(2);
    EXPECT_TRUE(sm->anyChange);
    EXPECT_NEAR(sm->lastChangeDate - first, 1.0f, 1e-4);
}

TEST_F(ProfileTest, WeaponListLookupsAndSetters) {
    // The key 5 appears twice to show that the first match wins: the lookup gives 2, not 9. A
    // missing key and an absent list both give 0.
    std::optional<PairList> rented = PairList{{5, 2}, {5, 9}};
    EXPECT_EQ(Profile::GetSilahKiralandi(rented, 5), 2);
    EXPECT_EQ(Profile::GetSilahKiralandi(rented, 6), 0);
    EXPECT_EQ(Profile::GetSilahSeviye(std::nullopt, 1), 0);

    sm->loginInfo->loginMethod = LoginInfo::LoginMethod::Guest;  // a synchronisation is a local save
    Profile p(std::string("Tester"));
    // Capturing starts after the record is built, so the count below covers just the two setter
    // calls.
    engine::LogCapture log;
    Profile::SetSilahSeviye(p.SilahSeviye_Rifle(), 7, 2);
    EXPECT_EQ(*p.SilahSeviye_Rifle(), (PairList{{7, 2}}));
    // A known key has its value replaced in place; appending would leave both {7, 2} and {7, 3},
    // and lookups would keep finding the old level.
    Profile::SetSilahSeviye(p.SilahSeviye_Rifle(), 7, 3);
    EXPECT_EQ(*p.SilahSeviye_Rifle(), (PairList{{7, 3}}));
    EXPECT_EQ(log.Count("DrovaskKelo SaveLocal0"), 2);  // one synchronisation per call
}

TEST_F(ProfileTest, IsItFilledNeedsMoreThanThreeCharacters) {
    Profile p;
    // A blank record has no username at all, and that also counts as not filled.
    EXPECT_FALSE(p.IsItFilled());
    p.Setusername("abc");
    EXPECT_FALSE(p.IsItFilled());
    // The length is taken in characters: counting bytes would give 5 and wrongly pass the limit of
    // three.
    p.Setusername("\xC5\x9E\xC3\xBCk");  // "Şük": three characters, five bytes
    EXPECT_FALSE(p.IsItFilled());
    p.Setusername("abcd");
    engine::LogCapture log;
    EXPECT_TRUE(p.IsItFilled());
    EXPECT_TRUE(log.Contains("DrovaskKelo IsItFilledNull : False"));
}

TEST_F(ProfileTest, NewRecordDefaults) {
    // Cleared first so that the two checks at the end show that constructing a named record by
    // itself marks a change.
    ClearMark();
    Profile p(std::string("Player1234"));
    EXPECT_EQ(p.username(), "Player1234");
    EXPECT_EQ(p.Country(), -1);
    EXPECT_EQ(p.PlayerLVL(), 1);
    EXPECT_EQ(p.Equiped_SMG(), 0);
    EXPECT_EQ(p.Equiped_Pistol(), 0);
    // -1 stands for nothing equipped here, since 0 is a real weapon id: the SMG and pistol slots
    // hold 0 and the matching owned lists contain it.
    for (int v : {p.Equiped_Rifle(), p.Equiped_Shotgun(), p.Equiped_Sniper(), p.Equiped_MachineGun(),
                  p.Rifle_AnaSilahSonsuz(), p.Shotgun_AnaSilahSonsuz(), p.Sniper_AnaSilahSonsuz(),
                  p.MachineGun_AnaSilahSonsuz()})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(p.SMG_AnaSilahSonsuz(), 0);
    EXPECT_EQ(*p.SMG_Alindi(), (PairList{{0, 1}}));
    EXPECT_EQ(*p.Pistol_Alindi(), (PairList{{0, 1}}));
    EXPECT_TRUE(p.SMG_Kiralandi()->empty());
    EXPECT_TRUE(p.friendList()->empty());
    EXPECT_EQ(p.firebaseToken(), "");
    EXPECT_TRUE(sm->anyChange);
    EXPECT_TRUE(sm->syncActive);
}

TEST_F(ProfileTest, OwnedListDefaultReadsTheEquippedIdAtThatMoment) {
    Profile p(std::string("Tester"));
    p.SetEquiped_SMG(4);
    // Both keys are reset, and the equipped id goes back to 0 before the owned list is built from
    // it, so the 4 is lost and the list holds {0, 1}.
    p.SetDefaults({"Equiped_SMG", "SMG_Alindi"});
    EXPECT_EQ(*p.SMG_Alindi(), (PairList{{0, 1}}));
    p.SetEquiped_SMG(4);
    // Now the equipped id is not among the keys, so it stays 4 and the owned list becomes {4, 1}.
    // Callers that reset both need the id handled first.
    p.SetDefaults({"SMG_Alindi"});
    EXPECT_EQ(*p.SMG_Alindi(), (PairList{{4, 1}}));
}

// In the dictionary a list is a string of JSON indented by two spaces, whereas the file form
// writes the same pair compactly. A change of whitespace would break the golden comparison.
const char* kFreshPair = "[\n  {\n    \"Key\": 0,\n    \"Value\": 1\n  }\n]";

TEST_F(ProfileTest, GoldenDictionaryOfAFreshRecord) {
    Profile p(std::string("Player1234"));
    // All values are strings, numbers included, and empty lists are "[]". The SMG and pistol owned
    // lists hold weapon 0 with value 1, matching their equipped ids.
    const Profile::Dictionary expected = {
        {"username", "Player1234"}, {"country", "-1"}, {"TotalCoin", "0"}, {"Win_Stat", "0"}, {"Lose_Stat", "0"},
        {"Draw_Stat", "0"}, {"TotalGold", "0"}, {"PlayerLVL", "1"}, {"PlayerXP", "0"}, {"Kills_Stat", "0"},
        {"Deaths_Stat", "0"}, {"DoubleKillStat", "0"}, {"TripleKill_Stat", "0"}, {"QuadroKill_Stat", "0"},
        {"PentaKill_Stat", "0"}, {"HeadShots_Stat", "0"}, {"Equiped_SMG", "0"}, {"Equiped_Rifle", "-1"},
        {"Equiped_Shotgun", "-1"}, {"Equiped_Sniper", "-1"}, {"Equiped_MachineGun", "-1"}, {"Equiped_Pistol", "0"},
        {"SMG_AnaSilahSonsuz", "0"}, {"Rifle_AnaSilahSonsuz", "-1"}, {"Shotgun_AnaSilahSonsuz", "-1"},
        {"Sniper_AnaSilahSonsuz", "-1"}, {"MachineGun_AnaSilahSonsuz", "-1"}, {"SMG_Kiralandi", "[]"},
        {"Rifle_Kiralandi", "[]"}, {"Shotgun_Kiralandi", "[]"}, {"Sniper_Kiralandi", "[]"},
        {"MachineGun_Kiralandi", "[]"}, {"Pistol_Kiralandi", "[]"}, {"SilahSeviye_SMG", "[]"},
        {"SilahSeviye_Rifle", "[]"}, {"SilahSeviye_Shotgun", "[]"}, {"SilahSeviye_Sniper", "[]"},
        {"SilahSeviye_MachineGun", "[]"}, {"SilahSeviye_Pistol", "[]"}, {"SMG_Alindi", kFreshPair},
        {"Rifle_Alindi", "[]"}, {"Shotgun_Alindi", "[]"}, {"Sniper_Alindi", "[]"}, {"MachineGun_Alindi", "[]"},
        {"Pistol_Alindi", kFreshPair}, {"friendList", "[]"}, {"friendRequestsList", "[]"}, {"firebaseToken", ""},
    };
    EXPECT_EQ(p.Data(), expected);

    // The flag removes one key from the output, 48 - 1 = 47; the list itself stays in the record.
    p.getFriendRequestsList = false;
    auto without = p.Data();
    EXPECT_EQ(without.size(), 47u);
    EXPECT_TRUE(std::none_of(without.begin(), without.end(), [](auto& e) { return e.first == "friendRequestsList"; }));
}

TEST_F(ProfileTest, GoldenFileOfAFreshRecord) {
    Profile p(std::string("Player1234"));
    // The whole text is compared, so member order, the leading underscores and the number forms
    // are all part of the format. Unlike in the dictionary, numbers and lists are real JSON values
    // here, and a float keeps its decimal part, as in 0.0.
    EXPECT_EQ(p.ToFileText(),
              "{\"_username\":\"Player1234\",\"_country\":-1,\"_Win_Stat\":0,\"_Lose_Stat\":0,\"_Draw_Stat\":0,"
              "\"_TotalCoin\":0,\"_TotalGold\":0,\"_PlayerLVL\":1,\"_PlayerXP\":0.0,\"_Kills_Stat\":0,"
              "\"_Deaths_Stat\":0,\"_DoubleKillStat\":0,\"_TripleKill_Stat\":0,\"_QuadroKill_Stat\":0,"
              "\"_PentaKill_Stat\":0,\"_HeadShots_Stat\":0,\"_Equiped_SMG\":0,\"_SMG_AnaSilahSonsuz\":0,"
              "\"_Equiped_Rifle\":-1,\"_Rifle_AnaSilahSonsuz\":-1,\"_Equiped_Shotgun\":-1,"
              "\"_Shotgun_AnaSilahSonsuz\":-1,\"_Equiped_Sniper\":-1,\"_Sniper_AnaSilahSonsuz\":-1,"
              "\"_Equiped_MachineGun\":-1,\"_MachineGun_AnaSilahSonsuz\":-1,\"_Equiped_Pistol\":0,"
              "\"_SMG_Kiralandi\":[],\"_Rifle_Kiralandi\":[],\"_Shotgun_Kiralandi\":[],\"_Sniper_Kiralandi\":[],"
              "\"_MachineGun_Kiralandi\":[],\"_Pistol_Kiralandi\":[],\"_SilahSeviye_SMG\":[],"
              "\"_SilahSeviye_Rifle\":[],\"_SilahSeviye_Shotgun\":[],\"_SilahSeviye_Sniper\":[],"
              "\"_SilahSeviye_MachineGun\":[],\"_SilahSeviye_Pistol\":[],\"_SMG_Alindi\":[{\"Key\":0,\"Value\":1}],"
              "\"_Rifle_Alindi\":[],\"_Shotgun_Alindi\":[],\"_Sniper_Alindi\":[],\"_MachineGun_Alindi\":[],"
              "\"_Pistol_Alindi\":[{\"Key\":0,\"Value\":1}],\"_friendList\":[],\"_friendRequestsList\":[],"
              "\"_firebaseToken\":\"\"}");
}

TEST_F(ProfileTest, KeyTableOrderIsFixed) {
    auto keys = Profile().GetDataKeys();
    ASSERT_EQ(keys.size(), 48u);
    EXPECT_EQ(keys.front(), "username");
    EXPECT_EQ(keys[1], "country");
    // The table puts these two keys in the opposite order to the expected dictionary above, so a
    // position in one must not be used to index the other.
    EXPECT_EQ(keys[22], "SMG_Kiralandi");
    EXPECT_EQ(keys[23], "SMG_AnaSilahSonsuz");
    EXPECT_EQ(keys.back(), "firebaseToken");
    // The table does not depend on how the record was constructed.
    EXPECT_EQ(Profile(std::string("x")).GetDataKeys(), keys);
}

TEST_F(ProfileTest, FloatForms) {
    Profile p;
    // A whole number loses its fraction in the dictionary but keeps it in the file: 84 becomes
    // "84" in one and 84.0 in the other. Fractions look alike in both.
    for (auto [xp, dict, file] : {std::tuple{0.0f, "0", "0.0"}, std::tuple{84.0f, "84", "84.0"},
                                  std::tuple{12.5f, "12.5", "12.5"}, std::tuple{0.1f, "0.1", "0.1"}}) {
        p.SetPlayerXP(xp);
        auto d = p.Data();
        EXPECT_EQ(*std::find_if(d.begin(), d.end(), [](auto& e) { return e.first == "PlayerXP"; })->second, dict);
        // The trailing comma ends the number, so a longer form such as 0.10000000149 cannot pass
        // as 0.1.
        EXPECT_NE(p.ToFileText().find(std::string("\"_PlayerXP\":") + file + ","), std::string::npos) << file;
        // Compared exactly, so the short text must parse back to the very same float, even for
        // 0.1f, which has no exact binary value.
        EXPECT_EQ(Profile::FromFileText(p.ToFileText())->PlayerXP(), xp);
    }
}

TEST_F(ProfileTest, ApplyingDictionaries) {
    {
        // Keys that are not supplied get the defaults of a new record, such as country -1, and not
        // the blank value 0.
        Profile p(Profile::Dictionary{{"username", "OnlyName"}});
        EXPECT_EQ(p.username(), "OnlyName");
        EXPECT_EQ(p.Country(), -1);
        EXPECT_EQ(*p.SMG_Alindi(), (PairList{{0, 1}}));
    }
    {
        Profile p(Profile::Dictionary{{"username", "Abcd"}, {"Country", "7"}});
        EXPECT_EQ(p.Country(), -1);  // only "country" is a key
    }
    {
        engine::LogCapture log;
        // Text that does not parse is logged and the field ends at 0; an entry without a value
        // ends at 0 as well. Neither throws.
        Profile p(Profile::Dictionary{{"TotalCoin", "abc"}, {"TotalGold", std::nullopt}});
        EXPECT_EQ(p.TotalCoin(), 0);
        EXPECT_TRUE(log.Contains("Can't parse this string: abc"));
        EXPECT_EQ(p.TotalGold(), 0);
    }
    {
        Profile source(std::string("Sourcer"));
        source.SetWin_Stat(3);
        source.SetLose_Stat(4);
        source.SetDraw_Stat(5);
        source.SetKills_Stat(11);
        source.SetPlayerXP(37.25f);
        source.SetSilahSeviye_Sniper(PairList{{2, 5}, {3, 1}});
        source.SetfriendRequestsList(NameList{"Req"});
        // With the flag off, the request list is missing from Data(), so comparing dictionaries
        // cannot show whether it was copied. It is therefore checked separately below. The copy
        // must carry the flag too, or its dictionary would have one more key.
        source.getFriendRequestsList = false;
        auto copy = source.CreateInstance();
        EXPECT_EQ(copy->Data(), source.Data());
        EXPECT_EQ(copy->friendRequestsList(), (std::optional<NameList>{{"Req"}}));
        // Changes the copy's list in place; a shared list would make the source grow from two
        // pairs to three.
        copy->SilahSeviye_Sniper()->push_back({9, 9});
        EXPECT_EQ(source.SilahSeviye_Sniper()->size(), 2u);  // nothing shared
    }
}

TEST_F(ProfileTest, MalformedDataFromAnotherPlayerTakesDefaults) {
    engine::LogCapture log;
    // Four fields are broken in different ways: text for a number, cut-off JSON, a JSON null and a
    // key of the wrong type. Each falls back by itself, so the username and the 30 coins beside
    // them still get through.
    Profile p(Profile::Dictionary{{"username", "Other"}, {"PlayerXP", "lots"}, {"SMG_Alindi", "{not json"},
                                  {"friendList", "null"}, {"Rifle_Alindi", "[{\"Key\":\"x\"}]"}, {"TotalCoin", "30"}});
    EXPECT_TRUE(sm->syncActive);
    EXPECT_EQ(p.PlayerXP(), 0);
    EXPECT_EQ(*p.SMG_Alindi(), (PairList{{0, 1}}));
    // The text "null" must give an empty list and not an absent one, because code that
    // dereferences the list relies on it being there. The assert also guards the dereference on
    // the next line.
    ASSERT_TRUE(p.friendList());
    EXPECT_TRUE(p.friendList()->empty());
    ASSERT_TRUE(p.Rifle_Alindi());
    EXPECT_TRUE(p.Rifle_Alindi()->empty());
    EXPECT_EQ(p.TotalCoin(), 30);
}

TEST_F(ProfileTest, FileFormRoundTripAndRejects) {
    Profile p(std::string("Round"));
    p.SetTotalCoin(1500);
    p.SetSilahSeviye_SMG(PairList{{4, 2}});
    // A quote that needs escaping and a two-byte UTF-8 letter, so the round trip covers more than
    // plain ASCII.
    p.SetfriendList(NameList{"x\"y", "\xC3\xA7"});
    auto back = Profile::FromFileText(p.ToFileText());
    EXPECT_EQ(back->Data(), p.Data());
    // Wrong roots, wrong member types and truncated text all throw here, in contrast to the
    // dictionary form, which replaces bad fields with defaults. Callers loading a file must be
    // ready for the exception.
    for (const char* bad : {"null", "[1]", "{\"_country\":\"abc\"}", "{\"_SMG_Alindi\":5}", "{"})
        EXPECT_THROW(Profile::FromFileText(bad), std::runtime_error) << bad;
    // A value that is not finite is written as null and does not cost the rest of the record.
    Profile odd(std::string("Odd"));
    // JSON has no notation for NaN, hence the null in the text; reading it back gives 0 while the
    // 12 coins survive.
    odd.SetPlayerXP(std::numeric_limits<float>::quiet_NaN());
    odd.SetTotalCoin(12);
    auto oddBack = Profile::FromFileText(odd.ToFileText());
    EXPECT_EQ(oddBack->TotalCoin(), 12);
    EXPECT_EQ(oddBack->PlayerXP(), 0);
    // Missing members keep the blank values; unknown ones are ignored.
    auto partial = Profile::FromFileText("{\"_username\":\"Part\",\"_extra\":1}");
    EXPECT_EQ(partial->username(), "Part");
    // A file with missing members gives 0 here, not the -1 of a new record, and leaves lists
    // absent. Code using a partly filled file has to check a list before dereferencing it.
    EXPECT_EQ(partial->Country(), 0);
    EXPECT_FALSE(partial->SMG_Alindi());
}

}  // namespace
