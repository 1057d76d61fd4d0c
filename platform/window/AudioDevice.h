#pragma once
// Plays the audio sources through an SDL audio device. At the end of each frame it reads what every source
// sounds (main clip and one-shots, with volume, pitch, loop, distance attenuation and panning towards the
// listener); the device's thread mixes those voices on from where they are. A clip without samples plays
// silently and is logged once.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"

namespace window {

class AudioDevice : public engine::EngineSystem {
  public:
    // Opens the default device (SDL's audio driver choice, e.g. SDL_AUDIODRIVER=disk); null with a reason.
    static std::unique_ptr<AudioDevice> Open(std::string* error);
    ~AudioDevice() override;

    int Priority() const override { return 900; }
    void OnEndOfFrame(engine::Runtime& rt) override;
    // Reads the sources now (OnEndOfFrame calls it).
    void Update();
    int Rate() const { return rate_; }

  private:
    AudioDevice() = default;
    struct Voice {
        std::shared_ptr<const std::vector<float>> data;
        int channels = 1;
        double position = 0;  // frames into the clip
        double step = 1;      // clip frames per device frame
        float left = 1, right = 1;
        bool loop = false;
        bool finished = false;
        float lastTime = 0, length = 0;
    };
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    void Mix(float* out, int frames);

    std::uint32_t device_ = 0;
    int rate_ = 44100;
    std::mutex mutex_;
    std::map<std::uint64_t, Voice> voices_;
    bool paused_ = false;
    std::set<std::string> silentClips_;
};

}  // namespace window
