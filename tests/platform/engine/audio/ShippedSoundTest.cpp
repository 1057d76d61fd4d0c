// The clips the shipped content plays, loaded through the content loader as the game loads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/Audio.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = fs::path(DROVASK_SOURCE_DIR) / "content";

bool IsClip(const std::string& s) {
    if (s.empty() || s.size() > 200 || s.find("..") != std::string::npos || s.front() == '/') return false;
    for (const char* ext : {".json", ".ogg", ".wav"})
        if (fs::is_regular_file(kContent / "audio" / (s + ext))) return true;
    return false;
}

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

// Every clip name the templates, scenes and data assets mention, and which of them a looping source plays.
struct References {
    std::map<std::string, std::string> clips;  // clip -> a file that names it
    std::set<std::string> loops;

    void Walk(const nlohmann::json& j, const std::string& file) {
        if (j.is_string()) {
            if (IsClip(j.get<std::string>())) clips.emplace(j.get<std::string>(), file);
        } else if (j.is_object()) {
            if (j.contains("type") && j["type"] == "AudioSource" && j.contains("fields") && j["fields"].is_object()) {
                const auto& f = j["fields"];
                if (f.contains("loop") && f["loop"] == true && f.contains("clip") && f["clip"].is_string())
                    loops.insert(f["clip"].get<std::string>());
            }
            for (const auto& [key, value] : j.items()) Walk(value, file);
        } else if (j.is_array()) {
            for (const auto& value : j) Walk(value, file);
        }
    }
};

References Shipped() {
    References refs;
    for (const char* dir : {"templates", "scenes", "assets"}) {
        for (const auto& e : fs::recursive_directory_iterator(kContent / dir)) {
            if (e.path().extension() != ".json") continue;
            refs.Walk(ReadJson(e.path()), fs::relative(e.path(), kContent).string());
        }
    }
    return refs;
}

struct Level {
    float peak = 0, rms = 0;
};

Level Measure(const std::vector<float>& s) {
    Level l;
    double sum = 0;
    for (float v : s) {
        l.peak = std::max(l.peak, std::fabs(v));
        sum += double(v) * v;
    }
    l.rms = s.empty() ? 0.0f : float(std::sqrt(sum / double(s.size())));
    return l;
}

class ShippedSoundTest : public ::testing::Test {
  protected:
    ShippedSoundTest() : rt_(Options()) {}
    static RuntimeOptions Options() {
        RuntimeOptions o;
        o.memoryPrefs = true;
        o.contentRoot = kContent;
        return o;
    }
    Runtime rt_;
};

TEST_F(ShippedSoundTest, EveryClipTheContentPlaysIsARealSound) {
    References refs = Shipped();
    // Clips the content names, and every synthesised file (some, like the menu's music, are placed later).
    std::map<std::string, std::string> clips = refs.clips;
    for (const auto& e : fs::recursive_directory_iterator(kContent / "audio")) {
        if (e.path().extension() != ".ogg") continue;
        fs::path rel = fs::relative(e.path(), kContent / "audio");
        clips.emplace(rel.replace_extension().generic_string(), "content/audio");
    }
    // The families a match needs: shots, reloads, steps, hits, interface clicks, announcer cues, music.
    for (const char* need : {"Weapons/Rifle_fire", "Weapons/Shotgun_reload", "Player/step0", "Player/water0",
                             "Player/hit", "Hud/clickSound", "Hud/victory", "Hud/combolar7", "Hud/music",
                             "Menu/music"})
        EXPECT_TRUE(clips.count(need)) << need << " is neither named by the content nor shipped";

    for (const auto& [name, file] : clips) {
        SCOPED_TRACE(name + " (named in " + file + ")");
        AudioClip* clip = Assets::Load<AudioClip>(name);
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(clip->data) << "only a length: no samples to play";
        EXPECT_EQ(clip->channels, 1);
        EXPECT_GT(clip->length, 0.02f);
        Level l = Measure(*clip->data);
        EXPECT_GT(l.peak, 0.1f);
        EXPECT_GT(l.rms, 0.005f);
    }
}

TEST_F(ShippedSoundTest, LoopedClipsJoinWithoutAClick) {
    References refs = Shipped();
    std::set<std::string> loops = refs.loops;
    loops.insert("Menu/music");
    EXPECT_TRUE(loops.count("Hud/music"));
    for (const std::string& name : loops) {
        SCOPED_TRACE(name);
        AudioClip* clip = Assets::Load<AudioClip>(name);
        ASSERT_TRUE(clip && clip->data && clip->data->size() > 2);
        const std::vector<float>& s = *clip->data;
        // The step across the seam is no bigger than a quiet sample-to-sample step, and both ends are near
        // silence, so the join does not pop.
        EXPECT_LT(std::fabs(s.back() - s.front()), 0.02f);
        EXPECT_LT(Measure({s.end() - std::min<size_t>(s.size(), 64), s.end()}).peak, 0.05f);
    }
}

}  // namespace
}  // namespace engine
