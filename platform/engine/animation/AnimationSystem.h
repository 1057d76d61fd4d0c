// Runs the clip players and animators of the running game once per frame, after Update.
#pragma once

namespace engine {

class Animation;
class Animator;

class AnimationSystem {
  public:
    static void Add(Animation* a);
    static void Remove(Animation* a);
    static void Add(Animator* a);
    static void Remove(Animator* a);
    // Registers the content loaders of clips and controllers (once).
    static void EnsureLoaders();
    // Advances everything by `dt` (the engine does it each frame with the frame's delta).
    static void Advance(float dt);
};

}  // namespace engine
