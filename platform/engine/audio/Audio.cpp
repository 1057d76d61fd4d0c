/*
 * Loads audio clips and keeps the playback clock of what plays; the mixing itself happens
 * elsewhere. Clips come from WAVE, Ogg Vorbis or JSON content and carry samples or just a length,
 * and playback needs no more than the length. A source registers in OnEnable with one shared
 * AudioSystem, which advances the registered sources after Update; a sound device then reads
 * Voices() and AudibleVolume(). The same object holds the enabled listeners and the master volume
 * and pause, so the static methods of AudioListener all go through Sys().
 */
#include "platform/engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {

class AudioSystem final : public EngineSystem {
  public:
    int Priority() const override { return 50; }
    // Walks a copy of the list, so a source that registers or leaves meanwhile can't invalidate
    // the loop. Unscaled time keeps sound at its normal pace when game time is slowed or stopped.
    void OnAfterUpdate(Runtime&) override {
        std::vector<Ref<AudioSource>> now(sources.begin(), sources.end());
        const float dt = Time::UnscaledDelta();
        for (auto& s : now)
            if (s) s->Advance(dt);
    }
    // The shutdown of another runtime must not clear the lists of the one in use. With owner
    // reset, the next Sys() call registers with whatever runtime is current then.
    void OnShutdown(Runtime& rt) override {
        if (owner != &rt) return;
        sources.clear();
        listeners.clear();
        owner = nullptr;
    }
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;
    Runtime* owner = nullptr;
    float volume = 1;
    bool pause = false;
    bool loaders = false;
};

// Binds the system to the current runtime on first use and again when that runtime changes. The
// stored pointers belong to the earlier runtime, so both lists are dropped, while volume, pause
// and the loader flag carry over. The object is never deleted, so destructors that run at process
// exit can still call this.
AudioSystem& Sys() {
    static AudioSystem* s = new AudioSystem();
    Runtime* rt = Runtime::Current();
    if (s->owner != rt) {
        s->owner = rt;
        s->sources.clear();
        s->listeners.clear();
        if (rt) rt->AddSystem(s);
    }
    return *s;
}

// Shared by all sources, so ids don't collide between them. It is incremented before use: the
// first voice gets 1, and 0 is left for a source that has not played.
std::uint64_t g_nextVoiceId = 0;

// Little-endian read without a bounds check; the caller makes sure four bytes exist at the offset.
// Each char goes through uint8_t because a signed 0xFF would otherwise fill the higher bytes with
// ones.
uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

}  // namespace

// ---- clips ----

std::unique_ptr<AudioClip> AudioClip::FromWav(const std::string& b, const std::string& name,
                                              std::string* error) {
    auto fail = [&](const char* why) -> std::unique_ptr<AudioClip> {
        if (error) *error = "audio clip " + name + ": " + why;
        return nullptr;
    };
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return fail("not a WAVE file");
    int channels = 0, rate = 0, bits = 0, encoding = 0;
    size_t dataBytes = 0, dataAt = 0;
    bool haveFormat = false, haveData = false;
    // The condition guarantees a full 8-byte chunk header, so body never passes the end of the
    // buffer and the subtraction for the data chunk can't wrap. Unknown chunks are stepped over.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = Le32(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > b.size()) return fail("format chunk is too short");
            encoding = Le16(b, body);
            channels = Le16(b, body + 2);
            rate = static_cast<int>(Le32(b, body + 4));
            bits = Le16(b, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // A declared size beyond the end of the file is cut to the bytes present, which keeps
            // the sample loop below inside the buffer.
            dataBytes = std::min<size_t>(size, b.size() - body);
            dataAt = body;
            haveData = true;
        }
        // Chunks are padded to an even size and the size field leaves the pad byte out: a 5-byte
        // chunk moves on by 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) return fail("missing format or data chunk");
    if (channels <= 0 || rate <= 0 || bits <= 0) return fail("format chunk has zero fields");
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(name);
    clip->channels = channels;
    clip->frequency = rate;
    // Bits are rounded up to whole bytes. For example, 176400 bytes of 16-bit stereo are 176400 /
    // (2 * 2) = 44100 frames, which is one second at 44100 Hz.
    const double frames = static_cast<double>(dataBytes) / (static_cast<double>(channels) * ((bits + 7) / 8));
    clip->length = static_cast<float>(frames / rate);
    // Anything else, such as 24-bit PCM, still returns a clip, with its length set and data left
    // null.
    const bool pcm = encoding == 1 && (bits == 8 || bits == 16 || bits == 32);
    const bool ieee = encoding == 3 && bits == 32;
    if (pcm || ieee) {
        const size_t width = static_cast<size_t>(bits / 8);
        auto out = std::make_shared<std::vector<float>>(dataBytes / width);
        for (size_t i = 0; i < out->size(); ++i) {
            const size_t at = dataAt + i * width;
            float v;
            if (bits == 8) {
                // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about
                // 0.992.
                v = (static_cast<uint8_t>(b[at]) - 128) / 128.0f;
            } else if (bits == 16) {
                v = static_cast<int16_t>(Le16(b, at)) / 32768.0f;
            } else if (ieee) {
                const uint32_t u = Le32(b, at);
                std::memcpy(&v, &u, sizeof v);
            } else {
                v = static_cast<float>(static_cast<int32_t>(Le32(b, at)) / 2147483648.0);
            }
            (*out)[i] = v;
        }
        clip->data = std::move(out);
    }
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromOgg(const std::string& b, const std::string& name,
                                              std::string* error) {
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    // The decoder returns frames per channel, or a negative number on failure. It allocates pcm
    // with malloc, so both ways out release it with free, which accepts null.
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(b.data()),
                                                static_cast<int>(b.size()), &channels, &rate, &pcm);
    if (frames < 0 || channels <= 0 || rate <= 0) {
        std::free(pcm);
        if (error) *error = "audio clip " + name + ": not an Ogg Vorbis file";
        return nullptr;
    }
    auto out = std::make_shared<std::vector<float>>(static_cast<size_t>(frames) * channels);
    for (size_t i = 0; i < out->size(); ++i) (*out)[i] = pcm[i] / 32768.0f;
    std::free(pcm);
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(name);
    clip->channels = channels;
    clip->frequency = rate;
    clip->length = static_cast<float>(frames) / static_cast<float>(rate);
    clip->data = std::move(out);
    return clip;
}

void AudioClip::RegisterLoader() {
    Assets::RegisterLoader<AudioClip>(
        [](const std::string& name, const std::filesystem::path&) -> std::unique_ptr<Asset> {
            std::string error;
            // The first file that exists decides: a .wav that fails to parse is logged and gives
            // null, even when a good .ogg lies beside it.
            if (auto wav = Assets::ReadContentFile("audio/" + name + ".wav")) {
                auto clip = FromWav(*wav, name, &error);
                if (!clip) LogError(error);
                return clip;
            }
            if (auto ogg = Assets::ReadContentFile("audio/" + name + ".ogg")) {
                auto clip = FromOgg(*ogg, name, &error);
                if (!clip) LogError(error);
                return clip;
            }
            auto text = Assets::ReadContentFile("audio/" + name + ".json");
            if (!text) return nullptr;
            // With exceptions off, bad syntax gives a discarded value, which the next test catches
            // along with a missing, non-numeric or negative length.
            Json j = Json::parse(*text, nullptr, false);
            if (j.is_discarded() || !j.is_object() || !j.contains("length") || !j["length"].is_number() ||
                j["length"].get<float>() < 0) {
                LogError("audio clip " + name + ": needs a \"length\" in seconds");
                return nullptr;
            }
            auto clip = std::make_unique<AudioClip>();
            clip->SetName(name);
            clip->length = j["length"].get<float>();
            clip->frequency = j.value("frequency", 44100);
            clip->channels = j.value("channels", 1);
            return clip;
        });
}

// ---- source ----

void AudioSource::Describe(TypeBuilder& t) {
    t.Field("clip", &AudioSource::clip_);
    t.Field("volume", &AudioSource::volume_);
    t.Field("pitch", &AudioSource::pitch_);
    t.Field("loop", &AudioSource::loop_);
    t.Field("mute", &AudioSource::mute_);
    t.Field("spatialBlend", &AudioSource::spatialBlend_);
    t.Field("playOnAwake", &AudioSource::playOnAwake_);
    t.Field("minDistance", &AudioSource::minDistance_);
    t.Field("maxDistance", &AudioSource::maxDistance_);
}

AudioSource::AudioSource() {
    AudioSystem& s = Sys();
    if (!s.loaders) {
        s.loaders = true;
        AudioClip::RegisterLoader();
    }
}

// Covers a source destroyed while still registered; its pointer would otherwise be used on the
// next frame.
AudioSource::~AudioSource() {
    auto& v = Sys().sources;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Rewinds without stopping: a playing source goes on from the start of the new clip.
void AudioSource::SetClip(AudioClip* c) {
    clip_ = c;
    time_ = 0;
}

void AudioSource::SetVolume(float v) {
    // Without the NaN test, min and max would turn NaN into 1, which is full volume.
    volume_ = std::isnan(v) ? 0.0f : std::max(0.0f, std::min(1.0f, v));
}
void AudioSource::SetSpatialBlend(float b) {
    spatialBlend_ = std::max(0.0f, std::min(1.0f, b));
}

void AudioSource::SetTime(float t) {
    const float l = clip_ ? clip_->length : 0.0f;
    time_ = std::max(0.0f, std::min(t, l));
}

// Restarts even when already playing, under a new id so a device can tell the restart from the old
// voice. Clearing paused_ also resumes paused one-shots. With no clip, nothing changes.
void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        LogWarning("AudioSource: cannot play on a disabled source (" + Name() + ")");
        return;
    }
    if (!clip_) return;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    mainId_ = ++g_nextVoiceId;
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        LogWarning("AudioSource: cannot play a one-shot on a disabled source (" + Name() + ")");
        return;
    }
    if (!clip) {
        LogWarning("AudioSource.PlayOneShot: no clip given");
        return;
    }
    oneShots_.push_back({clip, 0, std::max(0.0f, volumeScale), ++g_nextVoiceId});
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    // Pausing an idle source is ignored; otherwise the flag would stay set and hold back a later
    // one-shot.
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

bool AudioSource::IsPlaying() const {
    return !paused_ && (playing_ || !oneShots_.empty());
}

void AudioSource::OnEnable() {
    SetVolume(volume_);  // content may give any number
    SetSpatialBlend(spatialBlend_);
    AudioSystem& s = Sys();
    if (std::find(s.sources.begin(), s.sources.end(), this) == s.sources.end()) s.sources.push_back(this);
    // OnDisable clears playing_, so this starts the clip on each enable, not just the first.
    if (playOnAwake_ && clip_ && !playing_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    auto& v = Sys().sources;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void AudioSource::Advance(float dt) {
    if (paused_ || AudioListener::Pause()) return;
    // The absolute value makes a negative pitch run forwards too, and a pitch of 0 freezes the
    // time. One-shots use the same step.
    const float step = dt * std::fabs(pitch_);
    if (playing_) {
        const float l = clip_ ? clip_->length : 0.0f;
        time_ += step;
        if (time_ >= l) {
            // The remainder keeps the overshoot: 2.5 seconds into a 2-second clip continues at
            // 0.5. A zero length must stay out of fmod, which would give NaN, so such a clip ends
            // even when looping.
            if (loop_ && l > 0) {
                time_ = std::fmod(time_, l);
            } else {
                playing_ = false;
                time_ = 0;
            }
        }
    }
    for (Voice& v : oneShots_) v.time += step;
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [](const Voice& v) { return !v.clip || v.time >= v.clip->length; }),
                    oneShots_.end());
}

std::vector<AudioSource::VoiceState> AudioSource::Voices() const {
    std::vector<VoiceState> out;
    if (paused_) return out;
    if (playing_ && clip_) out.push_back({mainId_, clip_.get(), time_, 1, loop_});
    for (const Voice& v : oneShots_)
        if (v.clip) out.push_back({v.id, v.clip.get(), v.time, v.volume, false});
    return out;
}

float AudioSource::AudibleVolume() const {
    if (mute_ || !IsPlaying()) return 0;
    float v = volume_ * AudioListener::Volume();
    if (spatialBlend_ > 0) {
        if (AudioListener* l = AudioListener::Active()) {
            // With a minimum distance of 1 and a distance of 4 the attenuation is 0.25; a blend of
            // 0.5 then gives 0.5 + 0.5 * 0.25 = 0.625. Beyond the maximum distance the value stops
            // falling but does not reach zero.
            const float d = Vector3::Distance(l->GetTransform()->Position(), GetTransform()->Position());
            // Inverse roll-off between the minimum and maximum distance.
            float att = d <= minDistance_ ? 1.0f : minDistance_ / std::min(d, maxDistance_);
            v *= (1 - spatialBlend_) + spatialBlend_ * att;
        }
    }
    return v;
}

// ---- listener ----

float AudioListener::Volume() {
    return Sys().volume;
}
void AudioListener::SetVolume(float v) {
    Sys().volume = std::max(0.0f, std::min(1.0f, v));
}
bool AudioListener::Pause() {
    return Sys().pause;
}
void AudioListener::SetPause(bool p) {
    Sys().pause = p;
}

AudioListener* AudioListener::Active() {
    auto& l = Sys().listeners;
    // The front is the listener enabled earliest; when it is disabled, the next in the list takes
    // over.
    return l.empty() ? nullptr : l.front();
}

void AudioListener::OnEnable() {
    auto& l = Sys().listeners;
    if (!l.empty() && std::find(l.begin(), l.end(), this) == l.end())
        LogWarning("There are 2 audio listeners in the scene; only the first one hears");
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void AudioListener::OnDisable() {
    auto& l = Sys().listeners;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

}  // namespace engine
