/*
 * Keeps the process-wide lists of registered animators and clip players and steps them from the
 * engine's after-update hook. The first Add after the current Runtime has changed empties both
 * lists and hands the system object to the new runtime, whose shutdown empties them again. Within
 * a frame the animators advance before the players.
 */
#include "platform/engine/animation/AnimationSystem.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/Animator.h"

namespace engine {

namespace {

class System final : public EngineSystem {
  public:
    void OnAfterUpdate(Runtime&) override { AnimationSystem::Advance(Time::Delta()); }
    void OnShutdown(Runtime& rt) override;
};

struct State {
    std::vector<Animation*> players;
    std::vector<Animator*> animators;
    Runtime* owner = nullptr;
    System system;
    bool loaders = false;
};

// The object is never deleted, so Remove can still reach the lists from destructors that run
// during static destruction.
State& S() {
    static State* s = new State();
    return *s;
}

void System::OnShutdown(Runtime& rt) {
    // A runtime that has been replaced as owner must not empty the lists of its successor.
    if (S().owner != &rt) return;
    S().owner = nullptr;
    S().players.clear();
    S().animators.clear();
}

void Attach() {
    State& s = S();
    Runtime* rt = Runtime::Current();
    if (s.owner == rt) return;
    s.owner = rt;
    s.players.clear();
    s.animators.clear();
    if (rt) rt->AddSystem(&s.system);
}

template <class T>
void Erase(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

void AnimationSystem::EnsureLoaders() {
    if (S().loaders) return;
    S().loaders = true;
    AnimationClip::RegisterLoader();
    AnimatorController::RegisterLoader();
}

void AnimationSystem::Add(Animation* a) {
    Attach();
    if (std::find(S().players.begin(), S().players.end(), a) == S().players.end()) S().players.push_back(a);
}
void AnimationSystem::Remove(Animation* a) {
    Erase(S().players, a);
}
void AnimationSystem::Add(Animator* a) {
    Attach();
    if (std::find(S().animators.begin(), S().animators.end(), a) == S().animators.end())
        S().animators.push_back(a);
}
void AnimationSystem::Remove(Animator* a) {
    Erase(S().animators, a);
}

void AnimationSystem::Advance(float dt) {
    // Handlers of clip events may switch animations on and off; work on copies and skip what has gone.
    std::vector<Ref<Animator>> animators(S().animators.begin(), S().animators.end());
    for (auto& a : animators)
        if (a && a->IsActiveAndEnabled()) a->Advance(dt);
    // This copy is taken after the animators have run, so a player registered by an animator's
    // event is stepped in this same frame.
    std::vector<Ref<Animation>> players(S().players.begin(), S().players.end());
    for (auto& p : players)
        if (p && p->IsActiveAndEnabled()) p->Advance(dt);
}

}  // namespace engine
