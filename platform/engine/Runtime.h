#pragma once
// The runtime owns the scenes and their objects and runs the frame loop.
//
// One frame (Step or Frame):
//   input, main-thread queue;
//   physics steps (0..n, fixed-step accumulator): pending Start, FixedUpdate, systems' OnFixedStep,
//     routines waiting for the physics step;
//   pending Start; delayed calls (Invoke) that are due; Update; routines (seconds, next frame, wait-until);
//   systems' OnAfterUpdate (animation); LateUpdate; systems' OnGUIPass (immediate-mode drawing);
//   routines waiting for the end of the frame; systems' OnEndOfFrame (render data);
//   destroys that are due (memory of destroyed objects is freed here); a requested scene load;
//   after Application::Quit, OnApplicationQuit everywhere and the preferences saved.
//
// Tests make a Runtime, build objects and call Step(dt) with a chosen delta; nothing reads the real clock
// unless Frame() is used.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace engine {

class Runtime;

// A layer's hooks into the frame loop (physics, animation, UI, render...). Registered with
// Runtime::AddSystem; called in order of Priority (lower first), then registration order.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual int Priority() const { return 0; }
    // After the components' FixedUpdate in each physics step (step the world, send trigger calls).
    virtual void OnFixedStep(Runtime& rt) {}
    // After Update, delayed calls and routines; before LateUpdate (apply animation poses).
    virtual void OnAfterUpdate(Runtime& rt) {}
    // After LateUpdate: the immediate-mode drawing pass (call rt.CallOnGUI() to reach components).
    virtual void OnGUIPass(Runtime& rt) {}
    // At the end of the frame, after end-of-frame routines (render data).
    virtual void OnEndOfFrame(Runtime& rt) {}
    // Before the objects of a scene are destroyed by a scene load.
    virtual void OnSceneUnload(Runtime& rt, Scene scene) {}
    // After a scene has loaded, before the scene-loaded callbacks.
    virtual void OnSceneLoaded(Runtime& rt, Scene scene) {}
    // The three component calls below are not made for components without an enabled flag (Transform).
    // A component became active and enabled (after its OnEnable).
    virtual void OnComponentEnabled(Component& c) {}
    // A component is being disabled or its object switched off or destroyed (before its OnDisable).
    virtual void OnComponentDisabling(Component& c) {}
    // A component is being destroyed (before its OnDestroy; after OnComponentDisabling when it was on).
    virtual void OnComponentDestroying(Component& c) {}
    // The runtime is shutting down (objects still alive).
    virtual void OnShutdown(Runtime& rt) {}
};

struct RuntimeOptions {
    // The content folder; empty means none (scenes and assets then fail to load).
    std::filesystem::path contentRoot;
    // The persistent data folder; empty keeps Application's current one.
    std::filesystem::path dataPath;
    std::uint32_t seed = 0;
    bool seedRandom = true;  // false keeps the generator's state
    float fixedDelta = 0.02f;
    // Preferences in memory instead of the data folder's file.
    bool memoryPrefs = false;
};

class Runtime {
  public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The live runtime: the most recently constructed one (a nested runtime is current until it is
    // destroyed, then the earlier one is again); null when there is none.
    static Runtime* Current();

    // Runs one frame with this unscaled delta (seconds).
    void Step(double unscaledDelta);
    // Runs `frames` frames of `unscaledDelta` each.
    void StepFrames(int frames, double unscaledDelta);
    // Runs one frame timed by the clock (a SteadyClock unless SetClock was called).
    void Frame();
    void SetClock(std::shared_ptr<Clock> clock);

    // Systems added by pointer stay owned by the caller and must outlive their registration.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    // Adds a system the runtime owns (destroyed with the runtime, after its objects).
    EngineSystem* AdoptSystem(std::unique_ptr<EngineSystem> system);
    const std::vector<EngineSystem*>& Systems() const;
    // The first registered system of type S, or null.
    template <class S>
    S* GetSystem() const {
        for (EngineSystem* s : Systems())
            if (auto* p = dynamic_cast<S*>(s)) return p;
        return nullptr;
    }
    // The system of type S, made and adopted on first use (a layer can create its system lazily,
    // for example when its first component is enabled).
    template <class S>
    S& EnsureSystem() {
        if (S* s = GetSystem<S>()) return *s;
        return static_cast<S&>(*AdoptSystem(std::make_unique<S>()));
    }
    // Makes a system for every runtime constructed from now on (a layer registers once, for example
    // from a static initialiser). Returns an id for UnregisterSystemFactory.
    using SystemFactory = std::function<std::unique_ptr<EngineSystem>(Runtime&)>;
    static int RegisterSystemFactory(SystemFactory factory);
    static void UnregisterSystemFactory(int id);
    // Calls OnGUI on every active, enabled component that has it, in execution order.
    void CallOnGUI();

    // Application-wide events to every active component.
    void SendApplicationFocus(bool focused);
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    bool QuitRequested() const;
    bool InFrame() const;

    // Destroys every object (on-disable and on-destroy run) and every scene.
    void Shutdown();

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
