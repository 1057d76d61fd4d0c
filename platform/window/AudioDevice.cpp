/*
 * Keeps a table of playing voices in step with the audio sources and mixes it into SDL's output
 * buffer. Once per frame, Update gathers what the sources report, then creates, refreshes or drops
 * entries in voices_. SDL's audio thread calls Mix through Callback, which adds up the voices and
 * moves their positions on. Both sides touch voices_ and paused_ only under mutex_.
 */
#include "platform/window/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/audio/Audio.h"

namespace window {

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::Callback;
    want.userdata = d.get();
    // The last argument allows no format changes, so SDL converts where the hardware differs and
    // the callback can count on interleaved stereo floats. The device opens paused, which lets
    // rate_ be set before the first callback.
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!d->device_) {
        if (error) *error = std::string("can't open the audio device: ") + SDL_GetError();
        // device_ is still 0 here, so the destructor skips its own shutdown and the subsystem is
        // released just once.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    d->rate_ = have.freq;
    SDL_PauseAudioDevice(d->device_, 0);
    return d;
}

AudioDevice::~AudioDevice() {
    if (device_) {
        // Closing comes first: it ends the callbacks before the mutex and voices they use are
        // destroyed.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioDevice::OnEndOfFrame(engine::Runtime&) {
    Update();
}

void AudioDevice::Update() {
    struct Seen {
        std::uint64_t id;
        engine::AudioSource::VoiceState state;
        float gain, pan, pitch;
    };
    std::vector<Seen> seen;
    engine::AudioListener* listener = engine::AudioListener::Active();
    for (engine::AudioSource* s : engine::FindObjectsOfType<engine::AudioSource>()) {
        if (!s->IsActiveAndEnabled()) continue;
        const float audible = s->AudibleVolume();
        float pan = 0;
        if (listener && s->Spatial()) {
            const engine::Vector3 d = s->GetTransform()->Position() - listener->GetTransform()->Position();
            if (d.Magnitude() > 1e-4f)
                pan = engine::Vector3::Dot(d.Normalized(), listener->GetTransform()->Right()) * s->SpatialBlend();
        }
        for (const auto& v : s->Voices()) {
            if (!v.clip) continue;
            if (!v.clip->data || v.clip->data->empty()) {
                if (silentClips_.insert(v.clip->Name()).second)
                    engine::LogWarning("Audio: clip " + v.clip->Name() + " has no samples; it plays silently");
                // Mix dereferences a voice's data unchecked, so a clip without samples must never
                // become a voice.
                continue;
            }
            seen.push_back({v.id, v, audible * v.volume, pan, std::fabs(s->Pitch())});
        }
    }
    // Taken only after the sources have been walked, so the audio thread waits just for the table
    // update.
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = engine::AudioListener::Pause();
    std::set<std::uint64_t> live;
    for (const Seen& s : seen) {
        live.insert(s.id);
        const engine::AudioClip& clip = *s.state.clip;
        // Data and position are set only for a new id; after that the position belongs to Mix, and
        // resetting it each frame would make the sound jump.
        auto [it, added] = voices_.try_emplace(s.id);
        Voice& v = it->second;
        if (added) {
            v.data = clip.data;
            v.channels = std::max(1, clip.channels);
            // A voice seen within a frame or so of its start begins at its start (the frame clock has moved
            // on already); one further in was sought or was playing before the device opened.
            const float at = s.state.time < 0.1f ? 0.0f : s.state.time;
            v.position = static_cast<double>(at) * clip.frequency;
            v.length = clip.length;
        }
        // A 22050 Hz clip on a 44100 Hz device at pitch 1 steps 0.5, so each clip frame is used
        // twice.
        v.step = static_cast<double>(clip.frequency) / rate_ * s.pitch;
        // Constant-power panning, both sides at full gain in the middle.
        const float angle = (std::clamp(s.pan, -1.0f, 1.0f) + 1) * 0.785398f;
        v.left = s.gain * std::cos(angle) * 1.41421356f;
        v.right = s.gain * std::sin(angle) * 1.41421356f;
        v.loop = s.state.loop;
        v.lastTime = s.state.time;
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        // A voice the sources no longer report was stopped, unless it was about to end on its own: the
        // frame clock may run ahead of the device, so let those play out.
        const bool ending = !it->second.loop && it->second.length - it->second.lastTime < 0.1f;
        // A finished voice stays while its source still reports it; erased earlier, it would be
        // added again and replayed.
        if (!live.count(it->first) && (it->second.finished || !ending))
            it = voices_.erase(it);
        else
            ++it;
    }
}

void AudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
    static_cast<AudioDevice*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

void AudioDevice::Mix(float* out, int frames) {
    std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(float));
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused_) return;
    for (auto& [id, v] : voices_) {
        if (v.finished) continue;
        const std::vector<float>& d = *v.data;
        const std::size_t total = d.size() / static_cast<std::size_t>(v.channels);
        for (int i = 0; i < frames; ++i) {
            if (v.position >= static_cast<double>(total)) {
                if (!v.loop || total == 0) {
                    v.finished = true;
                    break;
                }
                // The remainder keeps the fractional position across the loop: 100.5 in a clip of
                // 100 frames becomes 0.5.
                v.position = std::fmod(v.position, static_cast<double>(total));
            }
            const std::size_t at = static_cast<std::size_t>(v.position) * static_cast<std::size_t>(v.channels);
            // Mono feeds both sides; beyond two channels only the first two are heard.
            const float l = d[at], r = v.channels > 1 ? d[at + 1] : l;
            out[2 * i] += l * v.left;
            out[2 * i + 1] += r * v.right;
            v.position += v.step;
        }
    }
    // Clamped after summing, since several voices or a hard pan can exceed full scale.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace window
