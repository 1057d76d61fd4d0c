// Audio: clips with their length and samples, sources that play, pause, loop and overlap one-shots as time
// passes (in real, unscaled time), and the listener. A sound device (the window layer) mixes what the
// sources report through Voices().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace engine {

class AudioClip : public Asset {
  public:
    float length = 0;  // seconds
    int frequency = 44100;
    int channels = 1;
    // Interleaved samples in -1..1; null for a clip known only by its length.
    std::shared_ptr<const std::vector<float>> data;
    int Samples() const { return static_cast<int>(length * static_cast<float>(frequency)); }

    // Reads a RIFF/WAVE file (samples of 8, 16 or 32-bit integer PCM and 32-bit float; other encodings
    // give the length only); null with a reason when it is not one.
    static std::unique_ptr<AudioClip> FromWav(const std::string& bytes, const std::string& name,
                                              std::string* error);
    // Decodes an Ogg Vorbis file; null with a reason when it is not one.
    static std::unique_ptr<AudioClip> FromOgg(const std::string& bytes, const std::string& name,
                                              std::string* error);
    // Registers the content loader: clip "Name" is content/audio/Name.wav, Name.ogg, or Name.json
    // ({"length": seconds, "frequency": hz, "channels": n}).
    static void RegisterLoader();
};

class AudioSource : public Behaviour {
  public:
    static void Describe(TypeBuilder& t);
    AudioSource();
    ~AudioSource() override;

    AudioClip* Clip() const { return clip_.get(); }
    void SetClip(AudioClip* c);
    void Play();
    // Plays a clip on top of whatever the source plays; one-shots overlap and never loop.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    void Stop();  // the main clip and every one-shot
    void Pause();
    void UnPause();
    // The main clip or any one-shot is sounding (paused sources are not playing).
    bool IsPlaying() const;
    int OneShotCount() const { return static_cast<int>(oneShots_.size()); }

    float Volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    float Pitch() const { return pitch_; }
    void SetPitch(float p) { pitch_ = p; }
    bool Loop() const { return loop_; }
    void SetLoop(bool l) { loop_ = l; }
    bool Mute() const { return mute_; }
    void SetMute(bool m) { mute_ = m; }
    // 0 flat (2D) .. 1 fully spatial (3D).
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float b);
    bool Spatial() const { return spatialBlend_ > 0; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool p) { playOnAwake_ = p; }
    // Seconds into the main clip.
    float Time() const { return time_; }
    void SetTime(float t);
    // What the listener would hear of this source now: volume, mute, listener volume and distance.
    float AudibleVolume() const;

    void OnEnable() override;
    void OnDisable() override;

    // Advances playback (the engine calls it each frame with the unscaled frame time).
    void Advance(float dt);

    // What sounds now, for a sound device: the main clip and each one-shot, each with an id that stays the
    // same while it plays (a new Play or one-shot gets a new one). Empty while paused.
    struct VoiceState {
        std::uint64_t id = 0;
        AudioClip* clip = nullptr;
        float time = 0;    // seconds into the clip
        float volume = 1;  // the one-shot's scale; 1 for the main clip
        bool loop = false;
    };
    std::vector<VoiceState> Voices() const;

  private:
    struct Voice {
        Ref<AudioClip> clip;
        float time = 0;
        float volume = 1;
        std::uint64_t id = 0;
    };
    std::uint64_t mainId_ = 0;
    Ref<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    float spatialBlend_ = 0;
    bool playOnAwake_ = true;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    std::vector<Voice> oneShots_;
};

class AudioListener : public Behaviour {
  public:
    static void Describe(TypeBuilder& t) {}
    // Master volume and pause of everything heard.
    static float Volume();
    static void SetVolume(float v);
    static bool Pause();
    static void SetPause(bool p);
    // The enabled listener that hears the scene, if any.
    static AudioListener* Active();

    void OnEnable() override;
    void OnDisable() override;
};

ENGINE_ASSET(AudioClip)
ENGINE_COMPONENT(AudioSource)
ENGINE_COMPONENT(AudioListener)

// Content files of this type load by name from the start.
inline const bool engine_audio_loader = (AudioClip::RegisterLoader(), true);

}  // namespace engine
