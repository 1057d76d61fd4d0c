// Static helpers, the save-file cipher, compact player-data JSON, the preference wrapper and the
// leftover records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "foundation/EncryptionAndDecryption.h"
#include "foundation/Extension.h"
#include "foundation/JsonConverterForPlayerData.h"
#include "foundation/QuarnelPrefs00.h"
#include "foundation/VestigialRecords.h"
#include "platform/engine/render/Camera.h"
#include "tests/foundation/World.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

// Checks static helpers, the save-file cipher, compact JSON and the preference wrapper, largely
// with tables of inputs and expected results that name the failing input. Code with static state
// is set up first: the cipher gets its keys before each test, and the preference tests switch to a
// memory store. Where a message matters, a LogCapture is opened before the call. The camera test
// alone needs a World to move its clock. Color3 serves the enum parsing test.
enum class Color3 { Red, Green, Blue };

}  // namespace

// A template can be specialised only in a namespace that encloses it, so the unnamed namespace is
// closed before this and opened again after it.
template <>
struct EnumNames<Color3> {
    static constexpr std::array<std::pair<std::string_view, Color3>, 3> names = {
        {{"Red", Color3::Red}, {"Green", Color3::Green}, {"Blue", Color3::Blue}}};
};

namespace {

// Spaces around the number and a leading plus are accepted. Trailing letters, a fraction, empty
// text and a number beyond the int range all give 0.
TEST(Extension, ToIntParsesOrLogsAndGivesZero) {
    struct Case {
        const char* text;
        int value;
        // A result of 0 alone doesn't show that parsing failed; the logged message does.
        bool warns;
    };
    const Case cases[] = {{"-7", -7, false}, {"42", 42, false}, {" 13 ", 13, false}, {"+5", 5, false},
                          {"12a", 0, true},  {"", 0, true},     {"1.5", 0, true},    {"99999999999", 0, true}};
    for (const auto& c : cases) {
        // A new capture for each case. With a shared one, the empty text would match the message
        // left by "12a", since its own message is just the common beginning.
        engine::LogCapture log;
        EXPECT_EQ(Extension::ToInt(c.text), c.value) << c.text;
        EXPECT_EQ(log.Contains(std::string("Can't parse this string: ") + c.text), c.warns) << c.text;
    }
}

// Unlike ToInt, bad text throws here instead of giving 0, and text left over after a number counts
// as bad.
TEST(Extension, ToFloatThrowsOnBadText) {
    EXPECT_FLOAT_EQ(Extension::ToFloat("12.5"), 12.5f);
    EXPECT_FLOAT_EQ(Extension::ToFloat("-0.25"), -0.25f);
    EXPECT_FLOAT_EQ(Extension::ToFloat("1E+20"), 1e20f);
    EXPECT_THROW(Extension::ToFloat("abc"), std::invalid_argument);
    EXPECT_THROW(Extension::ToFloat("1.5x"), std::invalid_argument);
    EXPECT_THROW(Extension::ToFloat(""), std::invalid_argument);
}

TEST(Extension, SerializeObjectIsIndentedWithTwoSpaces) {
    nlohmann::json list = nlohmann::json::array({nlohmann::json{{"Key", 0}, {"Value", 1}}});
    EXPECT_EQ(Extension::SerializeObject(list), "[\n  {\n    \"Key\": 0,\n    \"Value\": 1\n  }\n]");
    // An empty list stays on one line, with no break between the brackets.
    EXPECT_EQ(Extension::SerializeObject(nlohmann::json::array()), "[]");
    EXPECT_EQ(Extension::SerializeObject(nlohmann::json(nullptr)), "null");
    // Texts that are not valid UTF-8 are written with U+FFFD in place of each bad byte, not thrown on.
    EXPECT_EQ(Extension::SerializeObject(std::vector<std::string>{"Ann\xFF!", "\xC3"}),
              "[\n  \"Ann\xEF\xBF\xBD!\",\n  \"\xEF\xBF\xBD\"\n]");
}

// The two parsers differ: TryParse minds upper and lower case and reports failure by its result,
// while ParseEnum ignores case and throws.
TEST(Extension, TryParseAndParseEnum) {
    Color3 c = Color3::Blue;
    EXPECT_TRUE(Extension::TryParse<Color3>(std::string("Green"), c));
    EXPECT_EQ(c, Color3::Green);
    // A failed parse overwrites the target with the value 0 instead of leaving Green in it.
    EXPECT_FALSE(Extension::TryParse<Color3>(std::string("green"), c));
    EXPECT_EQ(c, Color3::Red);  // the value 0
    // Set away from Red again; otherwise the next check couldn't tell a write from a variable left
    // alone.
    c = Color3::Blue;
    EXPECT_FALSE(Extension::TryParse<Color3>(std::nullopt, c));
    EXPECT_EQ(c, Color3::Red);
    EXPECT_EQ(Extension::ParseEnum<Color3>("bLuE"), Color3::Blue);
    EXPECT_THROW(Extension::ParseEnum<Color3>("Purple"), std::invalid_argument);
}

TEST(Extension, DateTextRoundTripAndRejectsOtherShapes) {
    // 2024 is a leap year, so 29 February is valid, while the 30th in the list below is refused.
    // Single-digit days, hour 24 and other separators are refused too.
    auto t = Extension::ConvertStringToDateTime("29.02.2024 23:59:07");
    EXPECT_EQ(Extension::ConvertDateTimeToString(t), "29.02.2024 23:59:07");
    for (const char* bad : {"30.02.2024 10:00:00", "1.02.2024 10:00:00", "01.02.2024 24:00:00", "01-02-2024 10:00:00", ""})
        EXPECT_THROW(Extension::ConvertStringToDateTime(bad), std::invalid_argument) << bad;
}

TEST(Extension, RandomLetterCoversTheWholeAlphabet) {
    // The fixed seed repeats the same draws in every run. An even draw gives each of the 37
    // characters about 135 of the 5000 turns, so a missing one points to a wrong range.
    std::mt19937 random(7);
    std::set<char> seen;
    for (int i = 0; i < 5000; ++i) {
        auto s = Extension::GetRandomLetter(random);
        // Has to stop the test on failure, because s[0] is read next.
        ASSERT_EQ(s.size(), 1u);
        ASSERT_NE(Extension::kRandomLetters.find(s[0]), std::string_view::npos);
        seen.insert(s[0]);
    }
    EXPECT_EQ(seen.size(), 37u);
    EXPECT_TRUE(seen.count('_'));
    EXPECT_TRUE(seen.count('0'));
}

TEST(Extension, IsValidJson) {
    EXPECT_TRUE(Extension::IsValidJson(std::string(" {\"a\":1} ")));
    EXPECT_TRUE(Extension::IsValidJson(std::string("[1,2]")));
    // A bare number is valid JSON by the standard, but only an object or an array counts here.
    EXPECT_FALSE(Extension::IsValidJson(std::string("1")));
    EXPECT_FALSE(Extension::IsValidJson(std::string("{")));
    EXPECT_FALSE(Extension::IsValidJson(std::nullopt));
    engine::LogCapture log;
    // The outer brackets match, so only the content is wrong. The answer is still false, and
    // something is logged.
    EXPECT_FALSE(Extension::IsValidJson(std::string("{\"a\":}")));
    EXPECT_FALSE(log.Entries().empty());
}

TEST(Extension, TextFormats) {
    struct F {
        float v;
        const char* text;
    };
    // Further digits are cut off, not rounded: -1.239 gives -1.23, where rounding would give
    // -1.24. FixedTwoFormat, tested at the end, does round.
    for (auto c : {F{3, "3.00"}, F{2.5f, "2.50"}, F{3.14159f, "3.14"}, F{0.5f, "0.50"}, F{-1.239f, "-1.23"}})
        EXPECT_EQ(Extension::FloatToDecimalString(c.v), c.text) << c.v;
    EXPECT_EQ(Extension::SecondsToMinuteFormat(65), "01:05");
    EXPECT_EQ(Extension::SecondsToMinuteFormat(59), "00:59");
    // Minutes don't roll over into hours: 6000 / 60 gives 100.
    EXPECT_EQ(Extension::SecondsToMinuteFormat(6000), "100:00");
    // The word is found inside a longer text and in any case. No text gives false, but a text with
    // neither word throws.
    EXPECT_TRUE(Extension::ParseBool(std::string("It is TRUE")));
    EXPECT_FALSE(Extension::ParseBool(std::string("false")));
    EXPECT_FALSE(Extension::ParseBool(std::nullopt));
    EXPECT_THROW(Extension::ParseBool(std::string("yes")), std::invalid_argument);
    EXPECT_EQ(Extension::CharToLower('Q'), 'q');
    EXPECT_EQ(Extension::CharToLower('1'), '1');
    EXPECT_TRUE(Extension::ContainsAny("hello world", {"xyz", "wor"}));
    // With nothing to look for, the answer is false.
    EXPECT_FALSE(Extension::ContainsAny("hello", {}));
}

TEST(Extension, CsvSplitsLinesAndFieldsWithoutQuoting) {
    // Lines are split at the line feed alone, so the carriage return stays in the field "b\r".
    // Quotes mean nothing, so "c,d" falls into two fields that each keep a quote.
    auto rows = Extension::ParseCSVFile("a,b\r\n\"c,d\"", ',');
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "b\r"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"\"c", "d\""}));
}

TEST(Extension, Md5AndCompressionFixedVectors) {
    EXPECT_EQ(Extension::CalculateMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Extension::CalculateMD5Hash("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    // Empty text, text with multi-byte characters and a long run of one letter all have to come
    // back unchanged.
    for (std::string text : {std::string(), std::string("héllo wörld"), std::string(5000, 'z')}) {
        std::string packed = Extension::CompressString(text);
        EXPECT_EQ(Extension::DecompressString(packed), text);
    }
    // A stored length that disagrees with the stream is a damaged text, not a short read.
    std::string packed = Extension::CompressString("abcdef");
    std::string tampered = packed;
    // The first Base64 character carries bits of the stored length. Choosing between B and C makes
    // sure it really changes, whatever it was before.
    tampered[0] = tampered[0] == 'B' ? 'C' : 'B';
    EXPECT_THROW(Extension::DecompressString(tampered), std::invalid_argument);
    EXPECT_THROW(Extension::DecompressString("not base64!"), std::invalid_argument);
}

TEST(Extension, Collections) {
    std::vector<std::string> a{"x", "y", "y"}, b{"y", "x", "y"};
    // Order doesn't matter but duplicates count, so two y's need two y's. A match empties both
    // lists, so pass copies if they are still needed.
    EXPECT_TRUE(Extension::CompareLists(a, b));
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(b.empty());
    std::vector<int> c{1, 2}, d{1, 3};
    EXPECT_FALSE(Extension::CompareLists(c, d));
    std::vector<char> abc{'a', 'b', 'c'};
    // The element is taken out first and then put in at the target index: without 'a' the list is
    // b, c, and index 2 is its end. The source list stays as it was.
    EXPECT_EQ(Extension::ShiftElement(abc, 0, 2), (std::vector<char>{'b', 'c', 'a'}));
    EXPECT_EQ(Extension::ShiftElement(abc, 2, 0), (std::vector<char>{'c', 'a', 'b'}));
    EXPECT_EQ(abc, (std::vector<char>{'a', 'b', 'c'}));
    std::vector<int> e;
    EXPECT_FALSE(Extension::HaveIndex(e, 0));
    EXPECT_TRUE(Extension::HaveIndex(abc, 2));
    EXPECT_FALSE(Extension::HaveIndex(abc, 3));
    // The cast gives the template a list type to work with; a bare nullptr has none. A null list
    // has no valid index.
    EXPECT_FALSE(Extension::HaveIndex(static_cast<std::vector<int>*>(nullptr), 0));
    // Without a count the slice runs to the end. With one that reaches past the end, as below, it
    // throws instead of being cut short.
    auto slice = Extension::SubArrayDeepClone(std::vector<std::vector<int>>{{1}, {2, 3}, {4}}, 1);
    EXPECT_EQ(slice, (std::vector<std::vector<int>>{{2, 3}, {4}}));
    EXPECT_THROW(Extension::SubArrayDeepClone(std::vector<int>{1, 2}, 1, 5), std::out_of_range);
}

TEST(Extension, Maths) {
    EXPECT_FLOAT_EQ(Extension::Remap(5, 0, 10, 100, 200), 150);
    // Off every midpoint and with four distinct bounds, so a swapped bound changes the result:
    // 3 with min1 1, max1 9, min2 20, max2 60.
    using T = Extension::RemapType;
    // (3 - 1) / (9 - 1) is 0.25, and a quarter of the way from 20 to 60 is 30.
    EXPECT_FLOAT_EQ(Extension::Remap(3, 1, 9, 20, 60), 30);
    struct Case {
        T type;
        float expected;
    };
    // Each type orders the same four bounds differently. For f5 the target is reversed: 60 - 0.25
    // * 40 = 50. Nothing is clamped: for f11 the 3 lies below 20, so (3 - 20) / 40 = -0.425, and 1
    // - 0.425 * 8 = -2.4, which is outside 1..9.
    const Case cases[] = {
        {T::f3, 30},            // 1..9 onto 20..60
        {T::f5, 50},            // 1..9 onto 60..20
        {T::f1, 14.368421f},    // 1..20 onto 9..60
        {T::f11, -2.4f},        // 20..60 onto 1..9
        {T::f20, 19.627119f},   // 60..1 onto 9..20
        {T::f24, -1.2352941f},  // 60..9 onto 20..1
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Extension::Remap(c.type, 3, 1, 9, 20, 60), c.expected, 1e-4f) << static_cast<int>(c.type);
    // A type outside the enum doesn't throw; it gives this fixed value, so callers have to know
    // it.
    EXPECT_FLOAT_EQ(Extension::Remap(static_cast<T>(99), 5, 0, 10, 100, 200), -1e11f);
    EXPECT_EQ(Extension::GCD(12, 18), 6);
    EXPECT_EQ(Extension::GCD(7, 13), 1);
    EXPECT_EQ(Extension::GCD(1, 5), 1);
    // The angle is in degrees, and a positive one turns counterclockwise: the x axis lands on the
    // y axis. The tolerance is needed because the cosine of 90 degrees doesn't come out as exactly
    // 0.
    auto r = Extension::Rotate({1, 0}, 90);
    EXPECT_NEAR(r[0], 0, 1e-6);
    EXPECT_NEAR(r[1], 1, 1e-6);
    // 1 - (1 - 0.5)^3 = 0.875, the cubic curve.
    EXPECT_FLOAT_EQ(Extension::EaseOut(0.5f), 0.875f);
}

TEST(Extension, FilesBreadthFirst) {
    // The process id and the test name keep runs side by side apart. The folder is still removed
    // first, in case an earlier run with the same id left files behind.
    auto dir = std::filesystem::temp_directory_path() / ("drovask_ext_" + std::to_string(::getpid()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "a" / "deep");
    std::filesystem::create_directories(dir / "b");
    for (auto p : {dir / "top.txt", dir / "a" / "one.txt", dir / "a" / "deep" / "two.txt", dir / "b" / "three.log"})
        std::ofstream(p) << "x";
    auto files = Extension::GetFilesRecursively(dir, "*.txt");
    ASSERT_EQ(files.size(), 3u);
    // Files come level by level: the top folder, then a, then a/deep. The .log file in b doesn't
    // match the pattern.
    EXPECT_EQ(files[0].filename(), "top.txt");
    EXPECT_EQ(files[1].filename(), "one.txt");
    EXPECT_EQ(files[2].filename(), "two.txt");
    // A missing folder gives an empty list, not an exception.
    EXPECT_TRUE(Extension::GetFilesRecursively(dir / "missing", "*").empty());
    // The name is given without its extension, and the search goes down through the subfolders.
    EXPECT_EQ(Extension::FindFile("two", dir)->filename(), "two.txt");
    EXPECT_FALSE(Extension::FindFile("nope", dir));
    std::filesystem::remove_all(dir);
}

// ---- save-file cipher ----

class Cipher : public ::testing::Test {
protected:
    // The keys are static and one test sets a bad one, so they are set again before each test.
    void SetUp() override { EncryptionAndDecryption::Configure("QnV4aLp2Xe9RtY6m", "Zk8Px3Cl4Bc7Dc0l"); }
};

TEST_F(Cipher, FixedVectors) {
    struct V {
        const char* plain;
        const char* cipher;
    };
    // Known results catch a change that a round trip alone would miss: if both directions changed
    // together, texts saved earlier could no longer be read. Even empty text gives a full block,
    // 16 bytes or 24 Base64 characters.
    const V vectors[] = {
        {"", "47qEkUbpsPAGqS+2boKFAw=="},
        {"hello", "Z4A77CZzIP/4mrrVdQDjeg=="},
        {"{\"loginMethod\":3,\"usernameForQuarnelLoginMethod\":\"\",\"passwordForQuarnelLoginMethod\":\"\"}",
         "ehN/ZfLR4q8GE2J5p2LOXuvR4XA/RhZzZ4dQjTdjREXQBXK8zqFVO+4bps6w+zJRLEpTsIEMZIlkjJQaWYe7S/i+3stkdRrkQ52qCDsllgh4ZiicLEA9wQcUTdeDBVij"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(EncryptionAndDecryption::Encrypt(v.plain).value_or("<none>"), v.cipher);
        EXPECT_EQ(EncryptionAndDecryption::Decrypt(v.cipher), v.plain);
    }
}

TEST_F(Cipher, DecryptFailuresGiveDash) {
    // Non-ASCII plain text enciphers but does not come back.
    EXPECT_EQ(EncryptionAndDecryption::Encrypt("\xC3\xA9").value_or(""), "/tci31taZMQCiKvhfGIidw==");
    EXPECT_EQ(EncryptionAndDecryption::Decrypt("/tci31taZMQCiKvhfGIidw=="), "-");
    // Cut padding is restored from the length.
    EXPECT_EQ(EncryptionAndDecryption::Decrypt("Z4A77CZzIP/4mrrVdQDjeg"), "hello");
    // Even with its padding restored this holds two bytes, too few for a block.
    EXPECT_EQ(EncryptionAndDecryption::Decrypt("abc"), "-");
    EXPECT_EQ(EncryptionAndDecryption::Decrypt("A4A77CZzIP/4mrrVdQDjeg=="), "-");  // bad padding after deciphering
    // Tells apart the texts that would not survive the round trip: the é here is two bytes above
    // the ASCII range.
    EXPECT_TRUE(EncryptionAndDecryption::HasNonASCIIChars("caf\xC3\xA9"));
    EXPECT_FALSE(EncryptionAndDecryption::HasNonASCIIChars("cafe"));
}

TEST_F(Cipher, BadKeyIsLoggedAndGivesNothing) {
    EncryptionAndDecryption::Configure("short", "Zk8Px3Cl4Bc7Dc0l");
    engine::LogCapture log;
    // A key of the wrong length doesn't throw out of the call. The caller gets an empty result and
    // has to check for it.
    EXPECT_FALSE(EncryptionAndDecryption::Encrypt("x"));
    EXPECT_TRUE(log.Contains("A Cryptographic error occurred: "));
}

// ---- compact player-data JSON ----

TEST(JsonConverterForPlayerData, ShortensAndRestoresMemberNames) {
    PlayerWeaponData w;
    w.weaponID = "ak";
    w.weaponLevel = 3;
    std::string text = JsonConverterForPlayerData::SerializeObject(w);
    // Members that were never set are written too, as false, 0 or null. The comparison also fixes
    // their order.
    EXPECT_EQ(text, "{\"id\":\"ak\",\"lv\":3,\"rnt\":false,\"rrc\":0,\"lrd\":null}");
    auto back = JsonConverterForPlayerData::DeserializeObject<PlayerWeaponData>(text);
    EXPECT_EQ(back.weaponID, "ak");
    EXPECT_EQ(back.weaponLevel, 3);
    // The replacement is textual: a value equal to a name changes too.
    nlohmann::ordered_json clan{{"clanName", "clanID"}, {"clanScore", 5}};
    // The value "clanID" is shortened to "cid" just like a member name would be.
    EXPECT_EQ(JsonConverterForPlayerData::SerializeObject(clan), "{\"cn\":\"cid\",\"cs\":5}");
    // The way back is textual as well, so both the name and the value become "clanName".
    EXPECT_EQ(JsonConverterForPlayerData::Lengthen("{\"cn\":\"cn\"}"), "{\"clanName\":\"clanName\"}");
}

// ---- preference wrapper ----

TEST(QuarnelPrefs00, WrapsTheStoreAndPassesTextThrough) {
    // Keeps the test's keys out of the real preference store.
    engine::PlayerPrefs::UseMemoryBackend();
    QuarnelPrefs00::Initialize("Drv7Kq2Lm9Xz4", "Sa1tQw3Er5Ty");
    engine::LogCapture log;
    // A missing key gives the default whichever way the last argument is set.
    EXPECT_EQ(QuarnelPrefs00::GetInt("missing", 12, true), 12);
    EXPECT_EQ(QuarnelPrefs00::GetInt("missing", 12, false), 12);
    QuarnelPrefs00::SetFloat("f", 2.5f);
    EXPECT_FLOAT_EQ(QuarnelPrefs00::GetFloat("f"), 2.5f);
    // Written past the wrapper, then read through it with the flag off: both work on the same
    // store, under the same key.
    engine::PlayerPrefs::SetFloat("g", 1.25f);
    EXPECT_FLOAT_EQ(QuarnelPrefs00::GetFloat("g", 0, false), 1.25f);
    QuarnelPrefs00::SetString("s", "v");
    EXPECT_TRUE(QuarnelPrefs00::HasKey("s"));
    EXPECT_EQ(QuarnelPrefs00::GetRowString("s"), "v");
    // Both return the text as it came in, whatever the password, so nothing here may count on the
    // result being unreadable.
    EXPECT_EQ(QuarnelPrefs00::Encrypt("plain", "pw"), "plain");
    EXPECT_EQ(QuarnelPrefs00::Decrypt("cipher", "pw"), "cipher");
    EXPECT_EQ(QuarnelPrefs00::GetIV().size(), 12u);
    EXPECT_FALSE(log.Contains("Set Your Own Password & Salt!!!"));
    QuarnelPrefs00::DeleteKey("s");
    EXPECT_FALSE(QuarnelPrefs00::HasKey("s"));
}

TEST(TestPrefs, WipesAndWritesTheTestState) {
    // Has to come first: SetPrefs wipes the whole store before it writes, and without this line
    // that would be the real one.
    engine::PlayerPrefs::UseMemoryBackend();
    engine::PlayerPrefs::SetString("leftover", "x");
    TestPrefs::SetPrefs();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("leftover"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalCoin"), 671);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("PlayerXP"), 84);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Equiped_SMG"), 4);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("UlkeInt"), 105);
    EXPECT_EQ(engine::PlayerPrefs::GetString("PlayDateOld"), "2020-07-06");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NativeResolutionX"), 1280);
}

// ---- leftover records ----

TEST(VestigialRecords, RemapFinderAndWeaponData) {
    // The results stay in the object's fields instead of being returned. f3 holds the plain order,
    // as RemapType::f3 does above.
    RemapFinder r;
    r.Remap(5, 0, 10, 100, 200);
    EXPECT_FLOAT_EQ(r.f3, 150);
    r.Remap(3, 1, 9, 20, 60);  // off the midpoint: only the plain order gives 30
    EXPECT_FLOAT_EQ(r.f3, 30);
    PlayerWeaponData w;
    w.weaponLevel = 2;
    // The current level doubles as the index of the next upgrade, so level 2 gives 2.
    EXPECT_EQ(w.GetNextLevelUpgradeIndex(), 2);
    Cost c;
    EXPECT_EQ(c.Value, 0);
    EXPECT_EQ(c.Type, Cost::CostType::Gold);
}

}  // namespace

TEST(Extension, DoMatrixTweensTheProjectionOnUnscaledTime) {
    testworld::World world("domatrix");
    engine::SceneManager::CreateScene("s");
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    const engine::Matrix4x4 from = cam->ProjectionMatrix();
    // Only m[0][0] is to change, to three times its value, so every other element should hold
    // still during the tween.
    engine::Matrix4x4 target = from;
    target.m[0][0] = from.m[0][0] * 3;
    engine::Time::SetScale(0);  // paused game: the tween still runs
    Extension::DoMatrix(cam, target, 1.0f);
    // Half of the one-second tween. The value only has to lie strictly between start and target,
    // which leaves the shape of the curve open.
    world.Run(0.5);
    const float mid = cam->ProjectionMatrix().m[0][0];
    EXPECT_GT(mid, from.m[0][0]);
    EXPECT_LT(mid, target.m[0][0]);
    EXPECT_FLOAT_EQ(cam->ProjectionMatrix().m[1][1], from.m[1][1]);
    // At 1.1 s the tween is over and must rest on the target itself, not short of it or past it.
    world.Run(0.6);
    EXPECT_FLOAT_EQ(cam->ProjectionMatrix().m[0][0], target.m[0][0]);
    engine::Time::SetScale(1);
}

// Zero money gives an empty text, not "0", and the minus sign stays in front of the grouped
// digits.
TEST(ExtensionFormats, MoneyFixedAndShortNumbersReadAsThePlayerSeesThem) {
    struct Money {
        long long v;
        const char* text;
    };
    for (Money c : {Money{0, ""}, Money{7, "7"}, Money{999, "999"}, Money{1000, "1,000"}, Money{1234567, "1,234,567"},
                    Money{-2500, "-2,500"}})
        EXPECT_EQ(Extension::MoneyFormat(c.v), c.text) << c.v;
    struct Real {
        float v;
        const char* fixed;
        const char* shortest;
    };
    // 0.125 is exact in binary, a true midpoint, so "0.13" shows that halves round up; rounding to
    // even would give "0.12". The short form drops trailing zeros, and 0.1f must not show the
    // digits of its inexact float value.
    for (Real c : {Real{0.1f, "0.10", "0.1"}, Real{0.125f, "0.13", "0.125"}, Real{2.5f, "2.50", "2.5"},
                   Real{1000.0f, "1000.00", "1000"}, Real{0.0f, "0.00", "0"}, Real{10.7f, "10.70", "10.7"}})
        EXPECT_EQ(std::pair(Extension::FixedTwoFormat(c.v), Extension::ShortNumber(c.v)),
                  std::pair(std::string(c.fixed), std::string(c.shortest))) << c.v;
}
