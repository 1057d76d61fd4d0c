#pragma once
// Internals shared by the engine core's own sources. Not for use outside platform/engine.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

namespace engine {

struct SceneData {
    std::string name;
    int buildIndex = -1;
    bool loaded = true;
    bool persistent = false;  // the holder of objects kept across scene loads
    std::vector<GameObject*> roots;
};

namespace detail {

struct RoutineTask {
    // What the frame pass reads on every resume comes first: 24 bytes, so that at any of the
    // allocator's 16-byte offsets but the last they sit in one cache line.
    Routine::Handle current;  // the innermost routine, the one to resume
    std::int64_t mark = 0;    // frame or pass counter when suspended
    std::uint32_t gen = 0;    // bumped on every wait, so stale queue entries are skipped
    WaitKind wait = WaitKind::None;
    bool running = false;
    bool stopped = false;
    bool done = false;
    bool finished = false;   // frames destroyed, task removed
    std::uint32_t refs = 0;  // queue entries that still point here
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    Routine::Handle root;
    double deadline = 0;
    std::function<bool()> pred;
    std::string name;
};

struct WaitEntry {
    double deadline = 0;
    std::uint64_t id = 0;  // the task's id, for start order without touching the task
    RoutineTask* task = nullptr;
    void* frame = nullptr;  // the coroutine frame to resume, fetched ahead of time
    std::uint32_t gen = 0;
};

struct InvokeEntry {
    Behaviour* owner = nullptr;
    std::string method;
    double due = 0;
    double rate = 0;
    bool repeating = false;
    bool cancelled = false;
};

// Timed waits by deadline: a ring of short slots covering the next few seconds, and a heap for
// deadlines beyond it. Each frame looks only at the slots that time has reached.
class TimerWheel {
  public:
    static constexpr int kSlots = 512;
    static constexpr double kWidth = 1.0 / 128;  // seconds per slot: a 4 s ring

    void Add(const WaitEntry& e);
    // Moves entries due at `now` into `out`; `keep(e)` false drops an entry (stale).
    template <class Keep>
    void Collect(double now, double slack, std::vector<WaitEntry>& out, Keep&& keep);
    void Clear();
    bool Empty() const { return count_ == 0; }

  private:
    static std::int64_t SlotOf(double t) { return static_cast<std::int64_t>(t / kWidth); }
    void Place(const WaitEntry& e);
    std::vector<WaitEntry> slots_[kSlots];
    std::vector<WaitEntry> far_;  // min-heap on the deadline
    std::int64_t cursor_ = 0;     // first slot not fully passed
    std::size_t count_ = 0;
};

}  // namespace detail

struct Component::Extra {
    std::vector<std::pair<std::string, std::function<void(const std::any&)>>> methods;
    std::vector<detail::RoutineTask*> routines;
    std::vector<detail::InvokeEntry*> invokes;
};

struct PendingDestroy {
    Ref<Object> target;
    double due = 0;  // scaled time
};

struct PendingSceneLoad {
    std::string name;
    int buildIndex = -1;
    std::shared_ptr<Json> content;       // parsed scene file (null until read for async loads)
    std::shared_ptr<AsyncOperation> op;  // null for synchronous loads
    int stage = 0;
};

struct Runtime::Impl {
    Runtime* self = nullptr;
    Runtime* previous = nullptr;  // the runtime that was current before this one
    RuntimeOptions options;

    // objects
    std::vector<std::unique_ptr<GameObject>> owned;  // creation order, templates included
    std::vector<GameObject*> liveCache;
    bool liveDirty = true;
    std::uint64_t nextSeq = 1;

    // scenes
    std::vector<std::unique_ptr<SceneData>> scenes;
    SceneData* active = nullptr;
    SceneData* persistent = nullptr;
    std::vector<std::string> buildList;
    bool buildListLoaded = false;
    std::deque<PendingSceneLoad> sceneLoads;
    std::map<int, std::function<void(Scene, LoadSceneMode)>> sceneLoaded;
    int nextSceneLoadedId = 1;

    // per-frame lists, sorted by (execution order, creation order)
    // Started, live components with a per-frame hook. `on` clears when one leaves; the gaps close at
    // the next compaction. Components joining during a pass wait in pendingAdd until it ends.
    struct CallList {
        std::vector<Component*> items;
        std::vector<std::uint8_t> on;
        std::vector<Component*> pendingAdd;
        int index = 0;
        bool iterating = false;
        bool dirty = false;
    };
    CallList updateList, fixedList, lateList, guiList;
    std::vector<Component*> startQueue;
    bool startSweep = false;  // destroyed components wait in the start queue

    // routines and delayed calls
    std::vector<detail::RoutineTask*> tasks;  // start order
    std::unordered_map<std::uint64_t, detail::RoutineTask*> taskById;
    std::uint64_t nextTaskId = 1;
    // Waiting routines by what they wait for; timed waits in heaps ordered by deadline.
    detail::TimerWheel scaledWheel, realWheel;
    std::vector<detail::WaitEntry> frameWaiters, fixedWaiters, endWaiters;
    bool frameWaitersUnsorted = false;  // an entry was added out of start order
    std::vector<detail::WaitEntry> spare, due, scratch, resumeBatch;
    bool tasksDirty = false;
    std::int64_t fixedPass = 0, endPass = 0;
    std::vector<detail::InvokeEntry*> invokes;
    bool invokesDirty = false;

    // destroys
    std::vector<PendingDestroy> destroys;
    std::vector<GameObject*> sweepOwners;  // objects that lost a component
    bool sweepObjects = false;             // some objects were destroyed

    // systems
    std::vector<EngineSystem*> systems;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems;

    // time
    std::shared_ptr<Clock> clock;
    double lastClock = -1;
    double elapsed = 0, delta = 0, unscaledElapsed = 0, unscaledDelta = 0;
    double fixedElapsed = 0, accumulator = 0, realtime = 0;
    float fixedDelta = 0.02f, timeScale = 1, maxDelta = 1.0f / 3.0f;
    std::int64_t frameCount = 0;
    bool inFixed = false;
    bool inFrame = false;
    bool quitRequested = false;
    bool quitSent = false;
    bool shuttingDown = false;

    Ref<Component> mainCameraRef;

    // ---- lifecycle ----
    GameObject* NewObject(std::string name, SceneData* scene, Transform* parent, bool isTemplate);
    Component* Attach(GameObject* go, std::unique_ptr<Component> c, const TypeInfo& type, bool activate);
    void UpdateActivity(GameObject* go);
    void Activate(GameObject* go);
    void Deactivate(GameObject* go);
    void GoLive(Component* c);
    void GoDead(Component* c);
    void RunStarts();

    void AddTo(CallList& list, Component* c);
    void AddToLists(Component* c);
    void Insert(CallList& list, Component* c);
    void RemoveFrom(CallList& list, Component* c);
    void Compact(CallList& list);
    template <class Fn>
    void RunList(CallList& list, Fn&& fn);
    void EraseEverywhere(Component* c);

    void RequestDestroy(Object* o, float delay);
    // unlinkRoot false: the caller clears the scene's root list itself (whole-scene unloads).
    void DestroyObjectNow(GameObject* go, bool unlinkRoot = true);
    void DestroyComponentNow(Component* c);
    void ProcessDestroys(bool all);
    void FreeDestroyed();

    // ---- routines ----
    detail::RoutineTask* Start(Behaviour* owner, std::string name, Routine routine);
    void Resume(detail::RoutineTask* t);
    void Stop(detail::RoutineTask* t);
    void Finish(detail::RoutineTask* t);
    void StopAll(Component* owner);
    void Enqueue(detail::RoutineTask* t);
    // Resumes what is due: the per-frame pass (timed waits, next frame, wait-until/while), the
    // physics-step pass or the end-of-frame pass; in start order.
    void RunFramePass();
    void RunListPass(std::vector<detail::WaitEntry>& queue, std::int64_t counter);
    void ResumeDue();
    void ResumeEntry(const detail::WaitEntry& e);
    void CompactTasks();
    void CancelInvokes(Component* owner, const std::string* name);
    void RunInvokes();

    // ---- scenes ----
    void EnsureBuildList();
    SceneData* NewScene(std::string name, int buildIndex);
    void DoLoadScene(const std::string& name, int buildIndex, const Json& content);
    void ProcessSceneLoads();

    const std::vector<GameObject*>& Live();
    double Now() const { return inFixed ? fixedElapsed : elapsed; }
    void AddFrameWaiter(const detail::WaitEntry& e) {
        if (!frameWaiters.empty() && frameWaiters.back().id > e.id) frameWaitersUnsorted = true;
        frameWaiters.push_back(e);
    }
};

// Private state the core's own free functions need.
struct RuntimeAccess {
    static bool& ActiveSelf(GameObject* g) { return g->activeSelf_; }
    static bool& Enabled(Component* c) { return c->enabled_; }
    static bool& KeepOnLoad(GameObject* g) { return g->dontDestroyOnLoad_; }
    static SceneData*& SceneOf(GameObject* g) { return g->scene_; }
};

Runtime::Impl* CurrentImpl();
// Builds the objects of a content file entry. With `isTemplate` the objects never run; otherwise the
// roots are left switched off; `wantedActive` receives the root's wanted active flag for the caller to
// apply. An entry with "template" places a copy of that template with the entry's overrides.
GameObject* BuildObject(const Json& entry, Transform* parent, SceneData* scene, bool isTemplate,
                        LoadContext& ctx, std::vector<std::pair<Component*, const Json*>>& fieldsToLoad,
                        bool* wantedActive = nullptr);
void LoadBuiltFields(LoadContext& ctx, std::vector<std::pair<Component*, const Json*>>& fieldsToLoad);

}  // namespace engine
