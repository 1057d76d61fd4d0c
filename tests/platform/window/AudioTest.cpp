#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/Audio.h"
#include "platform/window/AudioDevice.h"

namespace {

// Plays through SDL's disk driver, which writes the mixed output (32-bit float stereo) to a file.
class DiskAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        file = std::filesystem::temp_directory_path() / ("drovask-audio-" + std::to_string(getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        engine::RuntimeOptions options;
        options.memoryPrefs = true;
        rt = std::make_unique<engine::Runtime>(options);
        std::string error;
        device = window::AudioDevice::Open(&error);
        ASSERT_TRUE(device) << error;
        rt->AddSystem(device.get());
    }
    void TearDown() override {
        if (rt && device) rt->RemoveSystem(device.get());
        device.reset();
        rt.reset();
        std::filesystem::remove(file);
    }

    // A mono clip of `seconds` holding one level (a flat signal reads back exactly).
    std::unique_ptr<engine::AudioClip> Clip(float seconds, float level) {
        auto clip = std::make_unique<engine::AudioClip>();
        clip->SetName("Flat");
        clip->frequency = device->Rate();
        clip->length = seconds;
        clip->data = std::make_shared<std::vector<float>>(static_cast<size_t>(seconds * device->Rate()), level);
        return clip;
    }
    engine::AudioSource* Source() { return engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>(); }

    // Frames at real speed, so the device's clock and the frame clock agree.
    void Run(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            rt->Step(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Both channels of everything written so far (closes the device).
    std::vector<std::pair<float, float>> Output() {
        rt->RemoveSystem(device.get());
        device.reset();
        std::ifstream in(file, std::ios::binary);
        std::vector<std::pair<float, float>> all;
        float f[2];
        while (in.read(reinterpret_cast<char*>(f), sizeof f)) all.emplace_back(f[0], f[1]);
        return all;
    }
    std::vector<float> Left() {
        std::vector<float> left;
        for (auto [l, r] : Output()) left.push_back(l);
        return left;
    }
    // Count of samples near `level`.
    static int Near(const std::vector<float>& s, float level) {
        int n = 0;
        for (float v : s) n += std::fabs(v - level) < 0.01f;
        return n;
    }

    std::filesystem::path file;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<window::AudioDevice> device;
};

TEST_F(DiskAudio, OneShotPlaysForItsLengthAtItsLevel) {
    auto clip = Clip(0.2f, 0.5f);
    Source()->PlayOneShot(clip.get(), 0.5f);
    Run(0.6);
    const std::vector<float> out = Left();
    const int rate = 44100;
    ASSERT_GT(out.size(), static_cast<size_t>(rate / 2));
    EXPECT_NEAR(Near(out, 0.25f), 0.2 * rate, 0.02 * rate);
    for (float v : out) ASSERT_LT(std::fabs(v), 0.26f);
}

TEST_F(DiskAudio, OverlappingOneShotsMix) {
    auto clip = Clip(0.3f, 0.2f);
    engine::AudioSource* a = Source();
    engine::AudioSource* b = Source();
    a->PlayOneShot(clip.get());
    Run(0.1);
    b->PlayOneShot(clip.get());
    Run(0.5);
    const std::vector<float> out = Left();
    const int rate = 44100;
    // Alone, together, alone again: the overlap sums the two levels; alone before and after add up to
    // twice the delay between the starts, whatever the frames made it.
    const int together = Near(out, 0.4f), alone = Near(out, 0.2f);
    EXPECT_GT(together, 0.1 * rate);
    EXPECT_NEAR(together + alone / 2.0, 0.3 * rate, 0.02 * rate);
}

// The checked-in Ogg clip (scripts/gen-ogg-clip): 0.5 s at 22050 Hz, a sine at 0.5 left and 0.25 right.
TEST_F(DiskAudio, OggClipPlaysForItsLengthWithEachSideAtItsLevel) {
    std::ifstream in(std::filesystem::path(DROVASK_SOURCE_DIR) / "tests/platform/engine/audio/data/tone.ogg",
                     std::ios::binary);
    ASSERT_TRUE(in);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto clip = engine::AudioClip::FromOgg(bytes, "tone", &error);
    ASSERT_TRUE(clip) << error;
    Source()->PlayOneShot(clip.get());
    Run(0.8);
    const auto out = Output();
    const int rate = 44100;
    size_t first = out.size(), last = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (std::fabs(out[i].first) > 0.05f) first = std::min(first, i), last = i;
    ASSERT_LT(first, last);
    EXPECT_NEAR(static_cast<double>(last - first), 0.5 * rate, 0.01 * rate);  // resampled to the device rate
    double left = 0, right = 0;
    for (size_t i = first; i <= last; ++i) {
        left += out[i].first * out[i].first;
        right += out[i].second * out[i].second;
    }
    const double n = static_cast<double>(last - first + 1);
    EXPECT_NEAR(std::sqrt(left / n), 0.5 / std::sqrt(2.0), 0.015);
    EXPECT_NEAR(std::sqrt(right / n), 0.25 / std::sqrt(2.0), 0.015);
}

TEST_F(DiskAudio, PitchSpeedsPlaybackAndALoopRepeatsUntilStopped) {
    const int rate = 44100;
    auto clip = Clip(0.2f, 0.5f);
    engine::AudioSource* fast = Source();
    fast->SetPitch(2);
    fast->PlayOneShot(clip.get());  // 0.2 s of clip in 0.1 s
    Run(0.3);
    auto loopClip = Clip(0.05f, 0.25f);
    engine::AudioSource* looped = Source();
    looped->SetClip(loopClip.get());
    looped->SetLoop(true);
    looped->Play();
    Run(0.4);
    looped->Stop();
    Run(0.2);
    const std::vector<float> out = Left();
    EXPECT_NEAR(Near(out, 0.5f), 0.1 * rate, 0.01 * rate);
    EXPECT_NEAR(Near(out, 0.25f), 0.4 * rate, 0.05 * rate);  // eight times round a 0.05 s clip
}

TEST_F(DiskAudio, SpatialSourcesFadeWithDistanceAndPanTowardsTheirSide) {
    engine::GameObject* ear = engine::GameObject::Create("Ear");
    ear->AddComponent<engine::AudioListener>();  // at the origin, facing +z: +x is its right
    struct Case {
        engine::Vector3 at;
        float left, right;  // expected levels for a clip at 0.5
    };
    // Constant-power panning: fully to one side gives that side sqrt(2) x, the other nothing; beyond the
    // minimum distance (1) the level falls as 1 / distance.
    const Case cases[] = {
        {{0, 0, 1}, 0.5f, 0.5f},
        {{1, 0, 0}, 0.0f, 0.707f},
        {{-4, 0, 0}, 0.177f, 0.0f},
    };
    auto clip = Clip(0.1f, 0.5f);
    for (const Case& c : cases) {
        engine::AudioSource* s = Source();
        s->SetSpatialBlend(1);
        s->GetTransform()->SetPosition(c.at);
        s->PlayOneShot(clip.get());
        Run(0.25);
    }
    // The output holds one burst per case, in order, with silence between.
    std::vector<std::pair<float, float>> bursts;
    bool in = false;
    for (auto [l, r] : Output()) {
        const bool sound = std::fabs(l) > 1e-3f || std::fabs(r) > 1e-3f;
        if (sound && !in) bursts.emplace_back(l, r);
        in = sound;
    }
    ASSERT_EQ(bursts.size(), std::size(cases));
    for (size_t i = 0; i < bursts.size(); ++i) {
        EXPECT_NEAR(bursts[i].first, cases[i].left, 0.01f) << i;
        EXPECT_NEAR(bursts[i].second, cases[i].right, 0.01f) << i;
    }
}

TEST_F(DiskAudio, ClipWithoutSamplesIsSilentAndLoggedOnce) {
    engine::AudioClip clip;
    clip.SetName("LengthOnly");
    clip.length = 0.2f;
    engine::LogCapture log;
    Source()->PlayOneShot(&clip);
    Source()->PlayOneShot(&clip);
    Run(0.3);
    EXPECT_EQ(log.Count("LengthOnly"), 1);
    for (float v : Left()) ASSERT_EQ(v, 0.0f);
}

}  // namespace
