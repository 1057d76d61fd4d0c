/*
 * Drives audio sources through a hand-stepped Runtime, and decodes WAV and Ogg bytes into clips.
 * The fixture tests register clips that have a length but no samples, then step the clock in 0.1 s
 * frames, so playback position, end and loudness can be worked out on paper. The decoding tests
 * call the clip parsers directly on bytes built in memory or read from a data file. The last test
 * also writes a temporary content folder and loads clips from it by name, which needs a runtime
 * and a registered loader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/Audio.h"

namespace engine {
namespace {

// Hands ownership to Assets and returns a plain pointer, so callers must not delete the clip. Only
// the length is set, which is enough for timing and volume checks.
AudioClip* Clip(const std::string& name, float length) {
    auto c = std::make_unique<AudioClip>();
    c->length = length;
    return static_cast<AudioClip*>(Assets::Add(name, std::move(c)));
}

class AudioTest : public ::testing::Test {
  protected:
    // rt_ is built before the constructor body runs, so the scene is created with a runtime
    // already in place.
    AudioTest() : rt_(Options()) { SceneManager::CreateScene("audio"); }
    static RuntimeOptions Options() {
        RuntimeOptions o;
        o.memoryPrefs = true;
        return o;
    }
    AudioSource* Source() {
        GameObject* go = GameObject::Create("speaker");
        auto* s = go->AddComponent<AudioSource>();
        return s;
    }
    Runtime rt_;
};

TEST_F(AudioTest, PlaybackAdvancesWithTimeLoopsAndStops) {
    AudioSource* s = Source();
    s->SetClip(Clip("shot", 0.5f));
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    rt_.StepFrames(4, 0.1);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.4f, 1e-4f);
    // Six steps make 0.6 s, past the 0.5 s clip, so the source ends by itself.
    rt_.StepFrames(2, 0.1);
    EXPECT_FALSE(s->IsPlaying());

    s->SetLoop(true);
    s->Play();
    // 1.2 s of a 0.5 s loop is two full rounds and 0.2 s into the third.
    rt_.StepFrames(12, 0.1);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.2f, 1e-3f);
    // Pitch 2 plays twice as fast; pause holds the position.
    s->SetPitch(2);
    // One 0.1 s step at pitch 2 moves the position by 0.2 s, from 0.2 to 0.4.
    rt_.Step(0.1);
    EXPECT_NEAR(s->Time(), 0.4f, 1e-3f);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    rt_.StepFrames(3, 0.1);
    EXPECT_NEAR(s->Time(), 0.4f, 1e-3f);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    // Game time scale does not slow sound.
    s->SetLoop(false);
    s->SetPitch(1);
    Time::SetScale(0);
    s->Play();
    // 0.6 s outlasts the clip, so the source can only have ended if its clock ignores the zero
    // time scale.
    rt_.StepFrames(6, 0.1);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndKeepTheSourcePlaying) {
    AudioSource* s = Source();
    AudioClip* hit = Clip("hit", 0.3f);
    s->PlayOneShot(hit);
    rt_.Step(0.1);
    // Starts at 0.1 s and so ends at 0.4 s, overlapping the first shot for 0.2 s.
    s->PlayOneShot(hit, 0.5f);
    EXPECT_EQ(s->OneShotCount(), 2);
    EXPECT_TRUE(s->IsPlaying());
    rt_.StepFrames(2, 0.1);  // the first ends at 0.3 s
    EXPECT_EQ(s->OneShotCount(), 1);
    // Now at 0.4 s the second shot ends too. The source has no clip of its own, so nothing else
    // keeps it playing.
    rt_.Step(0.1);
    EXPECT_FALSE(s->IsPlaying());
    s->PlayOneShot(nullptr);
    EXPECT_EQ(s->OneShotCount(), 0);
}

TEST_F(AudioTest, VolumeIsClampedAndSwitchingOffStopsTheSound) {
    AudioSource* s = Source();
    // The order matters: the last case leaves the volume at 0.4, which the audible volume check
    // below relies on.
    for (auto [in, out] : {std::pair{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}}) {
        s->SetVolume(in);
        EXPECT_FLOAT_EQ(s->Volume(), out);
    }
    s->SetClip(Clip("music", 10));
    s->Play();
    // The listener's volume multiplies the source's: 0.4 * 0.5 = 0.2.
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(s->AudibleVolume(), 0.2f);
    s->SetMute(true);
    EXPECT_FLOAT_EQ(s->AudibleVolume(), 0.0f);
    s->GetGameObject()->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    // The object is switched back on so that the disabled component alone accounts for the refused
    // Play.
    s->GetGameObject()->SetActive(true);
    s->SetEnabled(false);
    s->Play();  // refused with a warning
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, SpatialSourcesFadeWithDistanceFromTheListener) {
    GameObject* ears = GameObject::Create("ears");
    ears->AddComponent<AudioListener>();
    AudioSource* s = Source();
    s->SetClip(Clip("engine", 10));
    s->SetLoop(true);
    s->Play();
    s->GetTransform()->SetPosition({0, 0, 10});
    EXPECT_FLOAT_EQ(s->AudibleVolume(), 1.0f);  // flat: distance does not matter
    s->SetSpatialBlend(1);
    EXPECT_TRUE(s->Spatial());
    // At 10 units the level is a tenth, and at half a unit it is full, which fits a
    // one-over-distance fade capped at 1.
    EXPECT_NEAR(s->AudibleVolume(), 0.1f, 1e-4f);
    s->GetTransform()->SetPosition({0, 0, 0.5f});
    EXPECT_FLOAT_EQ(s->AudibleVolume(), 1.0f);
}

TEST(AudioClipFiles, WavSamplesDecodeForEachEncoding) {
    // Two samples of the same values in each encoding: half scale up, and full scale down.
    struct Case {
        uint16_t encoding, bits;
        std::string data;
        bool decoded;
    };
    // Appends byte by byte because the data holds zero bytes, which would cut short a string made
    // from a plain literal.
    auto le = [](std::initializer_list<int> bytes) {
        std::string s;
        for (int b : bytes) s += static_cast<char>(b);
        return s;
    };
    float half = 0.5f, minus = -1.0f;
    std::string floats(8, '\0');
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &minus, 4);
    // 8-bit WAV samples are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5 and 0 gives
    // -1. The wider integers are signed, low byte first: 0x4000 is 16384 / 32768 = 0.5 and 0x8000
    // is -1.
    const Case cases[] = {
        {1, 8, le({192, 0}), true},
        {1, 16, le({0x00, 0x40, 0x00, 0x80}), true},
        {1, 32, le({0, 0, 0, 0x40, 0, 0, 0, 0x80}), true},
        {3, 32, floats, true},
        {1, 24, le({0, 0, 0x40, 0, 0, 0x80}), false},  // length only
    };
    for (const Case& c : cases) {
        // The underscores fill the RIFF size field, so parsing must not depend on that size.
        std::string wav = "RIFF____WAVEfmt ";
        auto put = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff);
        };
        // Format chunk in file order: its size, encoding, channels, sample rate, bytes per second,
        // bytes per frame, bits per sample. For 16 bits that is 16000 bytes per second and 2 per
        // frame.
        put(16, 4), put(c.encoding, 2), put(1, 2), put(8000, 4), put(8000 * c.bits / 8, 4), put(c.bits / 8, 2),
            put(c.bits, 2);
        wav += "data";
        put(static_cast<uint32_t>(c.data.size()), 4);
        wav += c.data;
        std::string error;
        auto clip = AudioClip::FromWav(wav, "two", &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_NEAR(clip->length, 2.0f / 8000, 1e-7f) << c.bits;
        // The 24-bit case still yields a clip with the right length, but its sample pointer is
        // null.
        ASSERT_EQ(clip->data != nullptr, c.decoded) << c.bits;
        if (!c.decoded) continue;
        ASSERT_EQ(clip->data->size(), 2u) << c.bits;
        EXPECT_NEAR((*clip->data)[0], 0.5f, 1e-3f) << c.bits;
        EXPECT_NEAR((*clip->data)[1], -1.0f, 1e-3f) << c.bits;
    }
    std::string error;
    // The right opening letters are not enough: the rest must parse too, or the result is null
    // with a reason.
    EXPECT_FALSE(AudioClip::FromOgg("OggS but not really", "bad", &error));
    EXPECT_NE(error.find("Ogg"), std::string::npos);
}

// tests/platform/engine/audio/data/tone.ogg (scripts/gen-ogg-clip): 0.5 s of 22050 Hz stereo, a sine at
// 0.5 on the left and 0.25 on the right.
TEST(AudioClipFiles, OggClipDecodesItsLengthChannelsRateAndLevel) {
    std::ifstream in(std::filesystem::path(DROVASK_SOURCE_DIR) / "tests/platform/engine/audio/data/tone.ogg",
                     std::ios::binary);
    ASSERT_TRUE(in);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto clip = AudioClip::FromOgg(bytes, "tone", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_NEAR(clip->length, 0.5f, 0.002f);
    ASSERT_TRUE(clip->data);
    // The size counts samples, not frames: 0.5 s is 11025 frames, or 22050 floats.
    ASSERT_EQ(clip->data->size(), 2 * static_cast<size_t>(std::lround(clip->length * 22050)));
    // Interleaved left, right: each side's level from its mean square (a sine's is its peak / sqrt 2).
    double sum[2] = {0, 0};
    for (size_t i = 0; i < clip->data->size(); ++i) sum[i % 2] += (*clip->data)[i] * (*clip->data)[i];
    const double frames = static_cast<double>(clip->data->size() / 2);
    // Expected levels are about 0.354 left and 0.177 right, so swapped or mixed-down channels
    // would fail.
    EXPECT_NEAR(std::sqrt(sum[0] / frames), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(std::sqrt(sum[1] / frames), 0.25 / std::sqrt(2.0), 0.01);
}

TEST(AudioClipFiles, WavHeadersGiveTheLengthAndBadFilesAreRefused) {
    // 1 s of 8 kHz, 16-bit stereo.
    std::string wav = "RIFF____WAVEfmt ";
    // Each call appends to wav, so the order of the calls below is the layout of the file.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto put16 = [&](uint16_t v) {
        for (int i = 0; i < 2; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    put32(16);
    put16(1);
    put16(2);
    put32(8000);
    // Two channels of 2 bytes make 4 per frame, so 32000 bytes per second, and the same number of
    // data bytes lasts 1 s.
    put32(8000 * 4);
    put16(4);
    put16(16);
    wav += "data";
    put32(8000 * 4);
    wav += std::string(8000 * 4, '\0');
    std::string error;
    auto clip = AudioClip::FromWav(wav, "tone", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length, 1.0f, 1e-5f);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frequency, 8000);
    EXPECT_FALSE(AudioClip::FromWav("RIFF", "short", &error));
    // 20 bytes end right after the format chunk's size, so the chunk promises 16 bytes that are
    // not there.
    EXPECT_FALSE(AudioClip::FromWav(wav.substr(0, 20), "cut", &error));
    EXPECT_NE(error.find("format"), std::string::npos);

    // The process id keeps test processes running at the same time out of each other's folder.
    const auto root =
        std::filesystem::path(testing::TempDir()) / ("audiocontent_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "audio");
    std::ofstream(root / "audio" / "tone.wav", std::ios::binary) << wav;
    std::ofstream(root / "audio" / "beep.json") << R"({"length": 0.25})";
    {
        // The runtime lives in this inner block so that it is gone before its content folder is
        // deleted.
        RuntimeOptions o;
        o.contentRoot = root;
        o.memoryPrefs = true;
        Runtime rt(o);
        SceneManager::CreateScene("a");
        GameObject::Create("speaker")->AddComponent<AudioSource>();  // registers the loader
        // The name has neither folder nor extension: tone resolves to audio/tone.wav and beep to
        // audio/beep.json, which gives just a length.
        ASSERT_TRUE(Assets::Load<AudioClip>("tone"));
        EXPECT_NEAR(Assets::Load<AudioClip>("tone")->length, 1.0f, 1e-5f);
        ASSERT_TRUE(Assets::Load<AudioClip>("beep"));
        EXPECT_FLOAT_EQ(Assets::Load<AudioClip>("beep")->length, 0.25f);
        EXPECT_FALSE(Assets::Load<AudioClip>("nothing"));
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine
