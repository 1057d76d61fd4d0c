// Particle systems, simulated headless: emission over the duration (looping or not), bursts by Emit,
// particles that live out their lifetime; play, stop, clear and is-playing as game code expects.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace engine {

class ParticleSystem : public Behaviour {
  public:
    static void Describe(TypeBuilder& t);
    ~ParticleSystem() override;

    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 1;
    float emissionRate = 10;  // particles per second while emitting
    int maxParticles = 1000;
    // How the window draws them: camera-facing quads of startSize, leaving the object along its forward
    // (spread over a 25 degree cone) at startSpeed units per second, in startColor.
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::White();

    // Each of these also acts on the particle systems below this object, unless told not to.
    void Play(bool withChildren = true);
    // Stops emitting; particles already out live on (or go at once with clear).
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Emitting, or particles still alive after a stop.
    bool IsPlaying() const { return emitting_ || (!ages_.empty() && !stoppedByUser_); }
    bool IsEmitting() const { return emitting_; }
    bool IsStopped() const { return !emitting_ && ages_.empty(); }
    bool IsAlive() const { return emitting_ || !ages_.empty(); }
    int ParticleCount() const { return static_cast<int>(ages_.size()); }
    float Time() const { return time_; }
    // The live particles' ages, oldest first, and the serial number of the oldest (particles are numbered
    // in the order they were emitted, so a particle keeps its number while it lives).
    const std::vector<float>& Ages() const { return ages_; }
    std::uint64_t FirstSerial() const { return emitted_ - ages_.size(); }

    void OnEnable() override;
    void OnDisable() override;
    // One frame of simulation (the engine calls it after Update with the game's frame time).
    void Advance(float dt);

  private:
    template <class Fn>
    void ForTree(bool withChildren, Fn fn);
    std::vector<float> ages_;
    float time_ = 0;
    float emitCarry_ = 0;
    std::uint64_t emitted_ = 0;
    bool emitting_ = false;
    bool stoppedByUser_ = false;
    bool started_ = false;
};

ENGINE_COMPONENT(ParticleSystem)

}  // namespace engine
