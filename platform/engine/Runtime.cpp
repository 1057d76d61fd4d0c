/*
 * Runs the game loop: it owns the objects and components, calls their lifecycle hooks in a fixed
 * order, and resumes coroutines when their waits fall due. Step advances the clocks, runs fixed
 * steps, starts, delayed calls, updates, routines, late updates and end-of-frame work, and frees
 * destroyed things last. A component that goes live passes through the start queue into the
 * per-frame call lists, while a routine that suspends leaves an entry in a timer wheel or waiter
 * queue for a later pass. Hooks may create, disable or destroy nearly anything, so the loops work
 * on copies, indexes or weak references and check state again after each call. The free functions
 * and Time getters reach this state through one current-runtime pointer.
 */
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>

#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/RuntimeInternal.h"

namespace engine {

namespace {
// Set by the constructor and put back to the previous runtime by the destructor, so runtimes can
// nest. It is null when none exists, which callers of CurrentImpl() have to check.
Runtime* g_current = nullptr;

// A function-local static is built on first use, so factories can be registered during static
// initialization of other translation units. The map iterates by id, which is registration order.
std::map<int, Runtime::SystemFactory>& Factories() {
    static std::map<int, Runtime::SystemFactory> f;
    return f;
}
// Time comparisons allow for float steps that add up to a hair under the deadline.
constexpr double kTimeSlack = 1e-6;
// How far ahead of the routine being resumed its successors' tasks and frames are fetched.
constexpr std::size_t kPrefetchAhead = 8;
// The last byte the pass reads of a task, and about the last a small routine's frame holds (its
// resume and destroy pointers, the promise, the state index and a few locals).
constexpr std::size_t kTaskHotEnd = 23;
constexpr std::size_t kFrameHotEnd = 56;

// Compares execution order alone. Equal orders compare as not earlier, so the stable sort in
// RunStarts keeps such components in the order they were queued.
bool Earlier(const Component* a, const Component* b) {
    return a->Type().executionOrder != b->Type().executionOrder
               ? a->Type().executionOrder < b->Type().executionOrder
               : false;
}
}  // namespace

Runtime::Impl* CurrentImpl() {
    return g_current ? &g_current->impl() : nullptr;
}

// ---------------------------------------------------------------- lifecycle

GameObject* Runtime::Impl::NewObject(std::string name, SceneData* scene, Transform* parent, bool isTemplate) {
    // Builds the object together with its Transform and links it in, but runs no hooks and does
    // not switch it on; activity is worked out separately by UpdateActivity.
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* g = go.get();
    g->name_ = std::move(name);
    g->template_ = isTemplate;
    g->seq_ = nextSeq++;
    owned.push_back(std::move(go));
    auto t = std::make_unique<Transform>();
    Transform* tr = t.get();
    // Attached with activate off because transform_ is not set yet. awoken_ is then set by hand,
    // so a later Activate does not call Awake on the Transform.
    Attach(g, std::move(t), TypeOf<Transform>(), false);
    tr->awoken_ = true;
    g->transform_ = tr;
    if (parent) {
        tr->parent_ = parent;
        parent->children_.push_back(tr);
        // A child takes its parent's scene and the scene argument is ignored. Only a parentless
        // object that is not a template is listed among a scene's roots.
        g->scene_ = parent->GetGameObject()->scene_;
    } else {
        g->scene_ = isTemplate ? nullptr : scene;
        if (g->scene_) g->scene_->roots.push_back(g);
    }
    if (!isTemplate) liveDirty = true;
    return g;
}

// Hands the component to the object and, if asked and the object is active, wakes it at once. On
// an inactive object Awake is left for Activate, which looks at awoken_.
Component* Runtime::Impl::Attach(GameObject* go, std::unique_ptr<Component> c, const TypeInfo& type,
                                 bool activate) {
    Component* p = c.get();
    p->go_ = go;
    p->type_ = &type;
    p->hooks_ = type.hooks;
    p->order_ = type.executionOrder;
    // Objects and components draw from the same counter, so seq_ grows with creation. Insert uses
    // it to break ties between equal execution orders.
    p->seq_ = nextSeq++;
    go->components_.push_back(std::move(c));
    if (activate && go->activeInHierarchy_) {
        p->awoken_ = true;
        p->Awake();
        // Awake is user code and may have destroyed the component, switched its object off or
        // already brought it live, so each condition is read again here.
        if (!p->destroyed_ && go->activeInHierarchy_ && p->enabled_ && !p->live_) GoLive(p);
    }
    return p;
}

// Recomputes whether the object should be active and acts only on a change. The early return also
// ends the recursion: below a parent being activated, a child with activeSelf_ false stays at
// false and its subtree is not visited.
void Runtime::Impl::UpdateActivity(GameObject* go) {
    Transform* parent = go->transform_->parent_;
    bool parentActive = parent ? parent->GetGameObject()->activeInHierarchy_ : true;
    bool now = go->activeSelf_ && parentActive && !go->template_ && !go->destroyed_ && !shuttingDown;
    if (now == go->activeInHierarchy_) return;
    if (now)
        Activate(go);
    else
        Deactivate(go);
}

void Runtime::Impl::Activate(GameObject* go) {
    go->activeInHierarchy_ = true;
    Ref<GameObject> keep(go);
    // Walks by index and reads the size each turn, because Awake and OnEnable may add components
    // and so reallocate the vector.
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
            if (!keep) return;
        }
        // Awake may have switched the object off again. The components still to come must then not
        // go live, and the Deactivate that ran has dealt with the earlier ones.
        if (!go->activeInHierarchy_) return;
        if (c->enabled_ && !c->live_ && !c->destroyed_) GoLive(c);
        if (!keep) return;
    }
    // Callbacks below can reparent or destroy children, so the list is copied into weak
    // references, and each child is visited only if it still exists and still hangs under this
    // object.
    auto children = go->transform_->children_;
    std::vector<Ref<GameObject>> refs;
    for (Transform* t : children) refs.emplace_back(t->GetGameObject());
    for (auto& r : refs) {
        GameObject* child = r.get();
        if (!child || !go->activeInHierarchy_) continue;
        if (child->transform_->parent_ == go->transform_) UpdateActivity(child);
    }
}

void Runtime::Impl::Deactivate(GameObject* go) {
    // Cleared before any callback, so code run from OnDisable already sees the object as inactive
    // and a nested UpdateActivity does not start the same work again.
    go->activeInHierarchy_ = false;
    Ref<GameObject> keep(go);
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->live_) GoDead(c);
        if (!keep) return;
    }
    // Routines and delayed calls end with their object's activity.
    for (auto& c : go->components_) {
        if (c->extra_) {
            StopAll(c.get());
            CancelInvokes(c.get(), nullptr);
        }
    }
    auto children = go->transform_->children_;
    std::vector<Ref<GameObject>> refs;
    for (Transform* t : children) refs.emplace_back(t->GetGameObject());
    for (auto& r : refs) {
        GameObject* child = r.get();
        // If a callback switched the object back on, the remaining children are left alone, since
        // they now belong to an active parent.
        if (!child || go->activeInHierarchy_) continue;
        if (child->transform_->parent_ == go->transform_) UpdateActivity(child);
    }
}

// Marks the component live and routes it. One that has already started returns to the call lists
// directly; a new one waits in the start queue and joins the lists after Start. startQueued_
// prevents a second entry when it is switched off and on before Start has run.
void Runtime::Impl::GoLive(Component* c) {
    c->live_ = true;
    if (c->started_)
        AddToLists(c);
    else if (!c->startQueued_) {
        c->startQueued_ = true;
        startQueue.push_back(c);
    }
    Ref<Component> keep(c);
    c->OnEnable();
    // OnEnable may have disabled or destroyed the component, in which case the systems must not be
    // told that it is enabled.
    if (!keep || !c->live_ || !c->HasEnabledFlag()) return;
    // Iterates over a copy of the system list, so a system may add or remove systems from inside
    // its callback without invalidating the loop.
    for (EngineSystem* s : std::vector<EngineSystem*>(systems)) s->OnComponentEnabled(*c);
}

// Mirror of GoLive: systems are told while the component is still live, then it leaves the lists,
// and OnDisable runs last. An entry in the start queue stays there; RunStarts skips it if the
// component is not live by then.
void Runtime::Impl::GoDead(Component* c) {
    if (c->HasEnabledFlag())
        for (EngineSystem* s : std::vector<EngineSystem*>(systems)) s->OnComponentDisabling(*c);
    c->live_ = false;
    RemoveFrom(updateList, c);
    RemoveFrom(fixedList, c);
    RemoveFrom(lateList, c);
    RemoveFrom(guiList, c);
    c->OnDisable();
}

void Runtime::Impl::AddToLists(Component* c) {
    // Only components whose type has a hook enter that hook's list, so a pass does not spend calls
    // on the others.
    if (c->hooks_ & kHookUpdate) AddTo(updateList, c);
    if (c->hooks_ & kHookFixedUpdate) AddTo(fixedList, c);
    if (c->hooks_ & kHookLateUpdate) AddTo(lateList, c);
    if (c->hooks_ & kHookOnGUI) AddTo(guiList, c);
}

void Runtime::Impl::RunStarts() {
    // Start may enable further components, which land in the fresh queue. The outer loop goes on
    // until none are left, so they start in this same call, although after the current batch
    // whatever their execution order.
    while (!startQueue.empty()) {
        std::vector<Component*> batch;
        batch.swap(startQueue);
        std::stable_sort(batch.begin(), batch.end(), Earlier);
        std::vector<Ref<Component>> refs(batch.begin(), batch.end());
        for (auto& r : refs) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared even when the component is skipped below, so that one disabled before its
            // turn can be queued again when it is next enabled.
            c->startQueued_ = false;
            if (c->live_ && !c->started_ && !c->destroyed_) {
                // Set before the call, so a component that turns itself off and on inside Start
                // goes through GoLive to the lists and not back to the queue. The AddToLists after
                // Start then finds its slot and adds no duplicate.
                c->started_ = true;
                c->Start();
                if (r && c->live_ && !c->destroyed_) AddToLists(c);
            }
        }
    }
}

namespace {
// Third state of a component's slot for a list: zero or more is its index in the list, -1 means
// not listed, and this value means it is parked in pendingAdd.
constexpr std::int32_t kPending = -2;
}

void Runtime::Impl::AddTo(CallList& list, Component* c) {
    std::int32_t& slot = c->slot_[list.index];
    if (slot >= 0) {
        // The component was switched off but not yet compacted away, so its entry is turned back
        // on in place and its position in the order stays the same.
        if (!list.on[static_cast<std::size_t>(slot)]) list.on[static_cast<std::size_t>(slot)] = 1;
        return;
    }
    if (slot == kPending) return;
    // RunList holds raw pointers into the vectors, which an insert could invalidate. The component
    // is parked and joins when the pass ends, so one enabled during a pass gets its first call in
    // the next pass.
    if (list.iterating) {
        slot = kPending;
        list.pendingAdd.push_back(c);
        return;
    }
    Insert(list, c);
}

void Runtime::Impl::Insert(CallList& list, Component* c) {
    // Keeps the list sorted by execution order, then by creation. With keys (0,3), (0,9), (5,4),
    // adding (0,7) puts it at index 1, and the slots from 1 to 3 are rewritten. Insert must not
    // run during a pass.
    auto key = [](const Component* x) { return std::pair(x->order_, x->seq_); };
    auto it = std::upper_bound(list.items.begin(), list.items.end(), c,
                               [&](const Component* a, const Component* b) { return key(a) < key(b); });
    std::size_t pos = static_cast<std::size_t>(it - list.items.begin());
    list.items.insert(it, c);
    // on runs parallel to items, so both get their new element at the same position.
    list.on.insert(list.on.begin() + static_cast<std::ptrdiff_t>(pos), 1);
    for (std::size_t i = pos; i < list.items.size(); ++i)
        list.items[i]->slot_[list.index] = static_cast<std::int32_t>(i);
}

// Clears the flag instead of erasing, so indexes stay valid during a pass and a component removed
// before its turn is skipped. The entry itself goes at the next Compact. Removing an unlisted
// component does nothing.
void Runtime::Impl::RemoveFrom(CallList& list, Component* c) {
    std::int32_t& slot = c->slot_[list.index];
    if (slot >= 0) {
        if (list.on[static_cast<std::size_t>(slot)]) {
            list.on[static_cast<std::size_t>(slot)] = 0;
            list.dirty = true;
        }
    } else if (slot == kPending) {
        std::erase(list.pendingAdd, c);
        slot = -1;
    }
}

void Runtime::Impl::Compact(CallList& list) {
    // Closes the gaps left by RemoveFrom while keeping the order. With flags 1, 0, 1 the third
    // item moves to index 1, its slot is rewritten to match, and the dropped component's slot
    // returns to -1.
    if (list.dirty) {
        std::size_t w = 0;
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            Component* c = list.items[i];
            if (!list.on[i]) {
                c->slot_[list.index] = -1;
                continue;
            }
            list.items[w] = c;
            list.on[w] = 1;
            c->slot_[list.index] = static_cast<std::int32_t>(w);
            ++w;
        }
        list.items.resize(w);
        list.on.resize(w);
        list.dirty = false;
    }
    if (!list.pendingAdd.empty()) {
        // Parked components are inserted one by one after the gaps are closed, each at its sorted
        // place. Insert then writes the real slot number over the -1.
        auto pending = std::move(list.pendingAdd);
        list.pendingAdd.clear();
        for (Component* c : pending) {
            c->slot_[list.index] = -1;
            Insert(list, c);
        }
    }
}

// Calls fn for each entry that is switched on at the moment its turn comes. While iterating is
// set, additions are parked and removals only clear flags, which keeps the cached size and data
// pointers valid; Compact then applies both.
template <class Fn>
void Runtime::Impl::RunList(CallList& list, Fn&& fn) {
    list.iterating = true;
    const std::size_t n = list.items.size();
    Component* const* items = list.items.data();
    const std::uint8_t* on = list.on.data();  // neither vector grows during the pass
    for (std::size_t i = 0; i < n; ++i)
        if (on[i]) fn(items[i]);
    list.iterating = false;
    Compact(list);
}

void Runtime::Impl::EraseEverywhere(Component* c) {
    // Per-frame lists drop it on their next compaction (its listed_ bits are clear once it is off);
    // the start queue and the camera slot are swept before memory is freed.
    for (CallList* l : {&updateList, &fixedList, &lateList, &guiList}) RemoveFrom(*l, c);
    // The start queue holds raw pointers, so FreeDestroyed has to filter it before the component's
    // memory goes.
    if (c->startQueued_) startSweep = true;
}

// ---------------------------------------------------------------- destroy

void Runtime::Impl::RequestDestroy(Object* o, float delay) {
    // Only queues the request; ProcessDestroys carries it out at the end of a frame. A delay of 2
    // asked for at elapsed 10 falls due at 12, in scaled time, and a negative delay counts as
    // zero. Null or dead targets are ignored.
    if (!o || !o->IsAlive()) return;
    if (auto* c = dynamic_cast<Component*>(o)) {
        // Tested inside the component branch because a Transform is a component too. The object's
        // code relies on transform_ throughout, so it can go only together with its object.
        if (dynamic_cast<Transform*>(c)) {
            LogError("Can't destroy the Transform of '" + c->Name() + "'; destroy the object instead");
            return;
        }
        if (delay <= 0) c->destroyPending_ = true;
    } else if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (delay <= 0) go->destroyPending_ = true;
    } else {
        LogError("Destroy: assets are not destroyed");
        return;
    }
    destroys.push_back({Ref<Object>(o), elapsed + std::max(0.0f, delay)});
}

// Takes one component out while its object lives on: disable, tell the systems, end routines and
// delayed calls, then OnDestroy if it ever woke. The memory stays until FreeDestroyed, which finds
// the owner through sweepOwners.
void Runtime::Impl::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    Ref<Component> keep(c);
    if (c->live_) GoDead(c);
    // OnDisable may itself have led to this component being destroyed. Going on would run
    // OnDestroy twice.
    if (!keep || c->destroyed_) return;
    c->destroyed_ = true;
    for (EngineSystem* s : std::vector<EngineSystem*>(systems)) s->OnComponentDestroying(*c);
    StopAll(c);
    CancelInvokes(c, nullptr);
    if (c->awoken_) c->OnDestroy();
    EraseEverywhere(c);
    c->MarkDead();
    sweepOwners.push_back(c->go_);
}

void Runtime::Impl::DestroyObjectNow(GameObject* go, bool unlinkRoot) {
    if (go->destroyed_) return;
    // Switch the hierarchy off first (on-disable everywhere), then destroy parent first.
    std::vector<GameObject*> all;
    // Collects the subtree parent first. Children are pushed in reverse so that they pop in their
    // own order: A with children B and C gives A, B, all below B, then C.
    std::vector<Transform*> stack{go->transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        all.push_back(t->GetGameObject());
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
    }
    // Marked for the whole subtree before any callback runs, so a nested destroy of a descendant
    // returns at once and UpdateActivity cannot switch any of these objects on again.
    for (GameObject* g : all) g->destroyed_ = true;
    if (go->activeInHierarchy_) Deactivate(go);
    for (GameObject* g : all) {
        g->activeInHierarchy_ = false;
        for (auto& c : g->components_) {
            if (c->destroyed_) continue;
            if (c->live_) GoDead(c.get());
            c->destroyed_ = true;
            if (c->HasEnabledFlag())
                for (EngineSystem* s : std::vector<EngineSystem*>(systems)) s->OnComponentDestroying(*c);
            StopAll(c.get());
            CancelInvokes(c.get(), nullptr);
            // A component on an object that was never active did not get Awake, so it gets no
            // OnDestroy either.
            if (c->awoken_) c->OnDestroy();
        }
    }
    // unlink the root
    Transform* tr = go->transform_;
    // Only the top of the subtree is cut loose, as the links inside it die together. Shutdown
    // passes unlinkRoot as false because it clears the scenes' root lists itself.
    if (tr->parent_) {
        std::erase(tr->parent_->children_, tr);
        tr->parent_ = nullptr;
        tr->Touched();
    } else if (go->scene_ && unlinkRoot) {
        std::erase(go->scene_->roots, go);
    }
    // Marking dead comes after all the callbacks, so weak references to these objects still
    // resolve while OnDestroy runs anywhere in the subtree.
    for (GameObject* g : all) {
        for (auto& c : g->components_) {
            EraseEverywhere(c.get());
            c->MarkDead();
        }
        g->MarkDead();
    }
    liveDirty = true;
    sweepObjects = true;
}

void Runtime::Impl::ProcessDestroys(bool all) {
    // Destroys requested while processing (from OnDestroy) run in the same pass.
    for (std::size_t i = 0; i < destroys.size(); ++i) {
        // Copied, and the loop goes by index, because OnDestroy may append further requests and
        // reallocate the vector.
        PendingDestroy d = destroys[i];
        Object* o = d.target.get();
        if (!o) continue;
        if (!all && d.due > elapsed + kTimeSlack) continue;
        // Cleared before the work so that the sweep below drops this entry. A second request for
        // the same object finds its target dead and is dropped as well, while requests not yet due
        // keep their target and stay.
        destroys[i].target = nullptr;
        if (auto* go = dynamic_cast<GameObject*>(o))
            DestroyObjectNow(go);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyComponentNow(c);
    }
    if (!destroys.empty()) std::erase_if(destroys, [](const PendingDestroy& d) { return !d.target; });
    FreeDestroyed();
}

// Releases what the destroy functions only marked. Raw pointers in the call lists, tasks and start
// queue are dropped first, and the components and objects they name are freed after that.
void Runtime::Impl::FreeDestroyed() {
    for (CallList* l : {&updateList, &fixedList, &lateList, &guiList})
        if (!l->iterating && (l->dirty || !l->pendingAdd.empty())) Compact(*l);
    CompactTasks();
    if (!sweepObjects && sweepOwners.empty()) return;
    if (startSweep) {
        std::erase_if(startQueue, [](Component* c) { return c->destroyed_; });
        startSweep = false;
    }
    // Components destroyed on their own (object alive).
    for (GameObject* go : sweepOwners)
        if (!go->destroyed_) std::erase_if(go->components_, [](auto& c) { return c->destroyed_; });
    sweepOwners.clear();
    if (sweepObjects) {
        // Nothing alive may keep pointing at what is freed (nor be held by it).
        for (auto& go : owned) {
            if (!go->destroyed_) continue;
            Transform* t = go->transform_;
            if (t->parent_ && !t->parent_->GetGameObject()->destroyed_) std::erase(t->parent_->children_, t);
            for (Transform* child : t->children_) {
                GameObject* cg = child->GetGameObject();
                // A living child found under a destroyed parent is detached and becomes a root of
                // its scene, so it stays reachable and keeps no pointer to freed memory.
                if (cg->destroyed_) continue;
                child->parent_ = nullptr;
                child->Touched();
                if (!cg->template_ && cg->scene_) cg->scene_->roots.push_back(cg);
            }
            if (!t->parent_ && go->scene_ && go->scene_->loaded) std::erase(go->scene_->roots, go.get());
        }
        std::erase_if(owned, [](auto& go) { return go->destroyed_; });
        sweepObjects = false;
        // The cached list behind Live() holds raw pointers to the objects just freed and must be
        // rebuilt before its next use.
        liveDirty = true;
    }
}

// ---------------------------------------------------------------- routines

detail::RoutineTask* Runtime::Impl::Start(Behaviour* owner, std::string name, Routine routine) {
    // Registers the routine and runs it at once up to its first wait, so code before that wait has
    // finished when Start returns. An inactive or destroyed owner is refused with an error.
    if (!routine.Valid()) return nullptr;
    if (!owner->GetGameObject()->activeInHierarchy_ || owner->destroyed_) {
        LogError("Coroutine couldn't be started because the object '" + owner->Name() + "' is inactive");
        return nullptr;
    }
    auto* t = new detail::RoutineTask();
    t->id = nextTaskId++;
    t->owner = owner;
    t->name = std::move(name);
    // The task takes over the coroutine frame here, and Finish destroys it.
    t->root = routine.Release();
    t->current = t->root;
    t->root.promise().task = t;
    if (!owner->extra_) owner->extra_ = std::make_unique<Component::Extra>();
    owner->extra_->routines.push_back(t);
    tasks.push_back(t);
    taskById[t->id] = t;
    // The routine may end during this call. Finish marks the task but does not delete it, so the
    // pointer returned below is still valid.
    Resume(t);
    return t;
}

inline void Runtime::Impl::Resume(detail::RoutineTask* t) {
    t->wait = detail::WaitKind::None;
    if (t->pred) t->pred = nullptr;
    // While this is set, Stop only leaves a mark. Destroying a coroutine frame that is executing
    // is undefined behavior, so Finish waits until control has come back here.
    t->running = true;
    t->current.resume();
    t->running = false;
    if (t->done || t->stopped) Finish(t);
}

// Ends a suspended routine immediately, and a running one as soon as it next suspends. Stopping a
// finished task does nothing.
void Runtime::Impl::Stop(detail::RoutineTask* t) {
    if (t->finished) return;
    t->stopped = true;
    if (!t->running) Finish(t);
}

void Runtime::Impl::Finish(detail::RoutineTask* t) {
    if (t->finished) return;
    // Set before the frame is destroyed, since destructors of the routine's locals may call back
    // into Stop, which then returns at once.
    t->finished = true;
    t->wait = detail::WaitKind::None;
    // Entries still queued for this task carry the old gen and are recognized as stale when their
    // queue reaches them.
    ++t->gen;
    t->pred = nullptr;
    if (t->owner && t->owner->extra_) std::erase(t->owner->extra_->routines, t);
    t->owner = nullptr;
    taskById.erase(t->id);
    tasksDirty = true;
    // Destroying the outermost frame destroys the nested ones it holds.
    if (t->root) t->root.destroy();
    t->root = {};
    t->current = {};
}

void Runtime::Impl::StopAll(Component* owner) {
    if (!owner->extra_) return;
    // Stop leads to Finish, which erases the task from the owner's list, so the loop has to run
    // over a copy.
    auto copy = owner->extra_->routines;
    for (auto* t : copy) Stop(t);
}

void Runtime::Impl::CompactTasks() {
    if (!tasksDirty) return;
    bool kept = false;
    std::erase_if(tasks, [&](detail::RoutineTask* t) {
        if (!t->finished) return false;
        if (t->refs > 0) {  // still named by a queue entry; freed on a later sweep
            kept = true;
            return false;
        }
        delete t;
        return true;
    });
    // Stays set while a finished task was held back by its refs, so that the next call tries
    // again.
    tasksDirty = kept;
}

namespace {
// Min-heap on the deadline, ties in start order.
struct LaterFn {
    // The standard heap functions put the largest element in front, so the comparison is reversed
    // to bring up the earliest deadline. With equal deadlines and ids 3 and 7, id 3 comes out
    // first.
    bool operator()(const detail::WaitEntry& a, const detail::WaitEntry& b) const {
        return a.deadline != b.deadline ? a.deadline > b.deadline : a.id > b.id;
    }
};
constexpr LaterFn Later{};
}  // namespace

void Runtime::Impl::Enqueue(detail::RoutineTask* t) {
    using detail::WaitKind;
    // The entry records the gen of this wait, which tells later whether the task has moved on.
    // Each queued entry counts once in refs and has to give that count back when it leaves its
    // queue, or CompactTasks could not free the task.
    detail::WaitEntry e{t->deadline, t->id, t, t->current.address(), t->gen};
    ++t->refs;
    switch (t->wait) {
        case WaitKind::Seconds:
            scaledWheel.Add(e);
            break;
        case WaitKind::RealSeconds:
            realWheel.Add(e);
            break;
        case WaitKind::FixedStep:
            fixedWaiters.push_back(e);
            break;
        case WaitKind::EndOfFrame:
            endWaiters.push_back(e);
            break;
        default:
            AddFrameWaiter(e);
            break;
    }
}

namespace detail {
void TimerWheel::Add(const WaitEntry& e) {
    ++count_;
    Place(e);
}

void TimerWheel::Place(const WaitEntry& e) {
    // A deadline already passed goes into the cursor's slot, the first one the next Collect looks
    // at. The ring covers slots cursor_ to cursor_ + kSlots - 1, so that modulo maps each to its
    // own vector, and anything later goes to the far heap.
    std::int64_t slot = std::max(SlotOf(e.deadline), cursor_);
    if (slot - cursor_ >= kSlots) {
        far_.push_back(e);
        std::push_heap(far_.begin(), far_.end(), Later);
    } else {
        slots_[slot % kSlots].push_back(e);
    }
}

// Moves entries due by now plus slack out of the wheel and passes to out those that keep accepts.
// Entries that keep refuses leave the wheel as well, so a caller that still wants one has to add
// it back.
template <class Keep>
void TimerWheel::Collect(double now, double slack, std::vector<WaitEntry>& out, Keep&& keep) {
    std::int64_t target = SlotOf(now + slack);
    if (target < cursor_) return;
    // Capped at one turn of the ring. If the target lies several turns ahead, a single turn
    // already visits each slot once, and a deadline test per entry does the rest.
    std::int64_t last = std::min(target, cursor_ + kSlots - 1);
    for (std::int64_t s = cursor_; s <= last; ++s) {
        auto& v = slots_[s % kSlots];
        std::size_t w = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            WaitEntry& e = v[i];
            if (e.deadline <= now + slack) {
                --count_;
                if (keep(e)) out.push_back(e);
            } else {
                v[w++] = e;  // later in this slot, or a later turn of the ring
            }
        }
        v.resize(w);
    }
    cursor_ = target;  // the target slot is only partly passed: looked at again next time
    // Bring deadlines that now fall inside the ring out of the far heap.
    while (!far_.empty() && SlotOf(far_.front().deadline) - cursor_ < kSlots) {
        std::pop_heap(far_.begin(), far_.end(), Later);
        WaitEntry e = far_.back();
        far_.pop_back();
        // After a long jump in time an entry from the far heap may already be due, so it goes
        // straight out without passing through a slot.
        if (e.deadline <= now + slack) {
            --count_;
            if (keep(e)) out.push_back(e);
        } else {
            // Changes place inside the wheel, so count_ is left as it is.
            slots_[std::max(SlotOf(e.deadline), cursor_) % kSlots].push_back(e);
        }
    }
}

// Drops the entries without lowering their tasks' refs. Shutdown deletes the tasks directly
// afterwards, whatever their count.
void TimerWheel::Clear() {
    for (auto& v : slots_) v.clear();
    far_.clear();
    count_ = 0;
}
}  // namespace detail

void Runtime::Impl::ResumeEntry(const detail::WaitEntry& e) {
    detail::RoutineTask* t = e.task;
    // An entry is stale once its task has finished or has started another wait, as both raise gen.
    if (t->finished || t->running || t->gen != e.gen) return;
    if (t->wait == detail::WaitKind::Until || t->wait == detail::WaitKind::While) {
        bool holds = !t->pred || t->pred();
        // The predicate is user code and may have stopped this routine, so the task's state is
        // checked again before it is used.
        if (t->finished || t->gen != e.gen) return;
        // Until resumes when the predicate is true, While when it is false. An empty predicate
        // counts as true, so Until goes on at once and While keeps waiting.
        if (holds != (t->wait == detail::WaitKind::Until)) {
            Enqueue(t);  // checked again next frame
            return;
        }
    }
    Resume(t);
}

void Runtime::Impl::ResumeDue() {
    // Everything due in one pass resumes in start order (task ids grow in start order).
    auto byStart = [](const detail::WaitEntry& a, const detail::WaitEntry& b) { return a.id < b.id; };
    if (!std::is_sorted(due.begin(), due.end(), byStart)) std::sort(due.begin(), due.end(), byStart);
    // Entries move into a separate batch before anything resumes, so the loop does not depend on
    // due staying unchanged. Swapping also keeps the memory of both vectors for the next pass.
    std::vector<detail::WaitEntry>& batch = resumeBatch;
    batch.clear();
    batch.swap(due);
    const std::size_t n = batch.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kPrefetchAhead < n) {  // the next tasks and frames are cold: ask for them while this one runs
            __builtin_prefetch(batch[i + kPrefetchAhead].task);
            __builtin_prefetch(batch[i + kPrefetchAhead].frame);
        }
        ResumeEntry(batch[i]);
    }
    batch.clear();
    CompactTasks();
}

void Runtime::Impl::RunFramePass() {
    // Takes the due timers from one wheel into due. Entries that leave give back their ref, and
    // stale ones are dropped.
    auto take = [&](detail::TimerWheel& wheel, double now) {
        if (wheel.Empty()) return;
        wheel.Collect(now, kTimeSlack, due, [&](detail::WaitEntry& e) {
            --e.task->refs;
            if (e.task->finished || e.task->gen != e.gen) return false;
            // A routine started in Update of frame 7 with a zero wait has mark 7, and 7 < 7 fails,
            // so it resumes in frame 8 and not later in the same frame.
            if (e.task->mark < frameCount) return true;
            // Set aside because Collect is still walking the slot vectors; adding to the wheel
            // from inside the callback could change the one being read.
            spare.push_back(e);  // suspended during this frame: not before the next
            return false;
        });
        for (auto& e : spare) {
            ++e.task->refs;
            wheel.Add(e);
        }
        spare.clear();
    };
    take(scaledWheel, elapsed);
    take(realWheel, unscaledElapsed);
    if (!frameWaiters.empty()) {
        // Two buffers trade places every frame, so no memory is allocated once they have grown.
        std::vector<detail::WaitEntry>& waiters = scratch;
        waiters.clear();
        waiters.swap(frameWaiters);
        const bool sorted = !std::exchange(frameWaitersUnsorted, false);
        if (due.empty() && sorted) {
            // Common case: only frame waits are due and they are already in start order. A routine that
            // waits for the next frame again keeps its entry, rewritten in place; entries added meanwhile
            // (routines started or woken by the ones resumed) follow the kept ones.
            const std::size_t n = waiters.size();
            std::size_t kept = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (i + kPrefetchAhead < n) {
                    // Both ends of what is read: neither the task nor the frame is aligned to a line.
                    const detail::WaitEntry& ahead = waiters[i + kPrefetchAhead];
                    __builtin_prefetch(ahead.task);
                    __builtin_prefetch(reinterpret_cast<const char*>(ahead.task) + kTaskHotEnd);
                    __builtin_prefetch(ahead.frame);
                    __builtin_prefetch(reinterpret_cast<const char*>(ahead.frame) + kFrameHotEnd);
                }
                detail::WaitEntry& e = waiters[i];  // read before its slot may be rewritten below
                detail::RoutineTask* t = e.task;
                if (t->gen != e.gen) {  // waited anew since, or finished (which bumps gen too)
                    --t->refs;
                    continue;
                }
                if (t->mark >= frameCount) {  // suspended during this frame: not before the next
                    waiters[kept++] = e;
                    continue;
                }
                if (t->wait != detail::WaitKind::NextFrame) {
                    --t->refs;
                    ResumeEntry(e);  // a predicate to check first
                    continue;
                }
                if (t->running) {
                    --t->refs;
                    continue;
                }
                // Resume() without its predicate reset (a frame wait holds none) and with the wait left
                // as it is until the routine waits anew or ends. The entry's gen matches, so its frame is
                // t->current.
                void* frame = e.frame;
                t->running = true;
                // Still holding t after the resume means the routine did not wait for the next
                // frame in place: it ended or was queued another way. Null means its present entry
                // can be kept.
                detail::g_frameResuming = t;
                std::coroutine_handle<>::from_address(frame).resume();
                const bool waitsAgain = !detail::g_frameResuming;
                detail::g_frameResuming = nullptr;
                t->running = false;
                if (t->done || t->stopped) {
                    Finish(t);
                    --t->refs;
                    continue;
                }
                if (waitsAgain) {
                    // The entry stays (its gen and mark too: no other entry names this wait, and the
                    // mark is below every later frame); only a routine that moved into or out of a
                    // nested one changes its frame.
                    void* now = t->current.address();
                    // Kept entries slide down over the ones that left. With three entries and the
                    // second finished, the third is written to index 1. The deadline is 0 because
                    // frame waits do not use it.
                    if (kept != i || now != frame) waiters[kept] = {0, t->id, t, now, t->gen};
                    ++kept;
                } else {
                    --t->refs;
                }
            }
            waiters.resize(kept);
            if (!frameWaiters.empty()) {
                // New entries go behind the kept ones, so the order breaks if an older routine was
                // among them: kept ids ending in 9 followed by id 4. The flag then sends the next
                // frame through the sorting path.
                if (kept && frameWaiters.front().id < waiters[kept - 1].id) frameWaitersUnsorted = true;
                waiters.insert(waiters.end(), frameWaiters.begin(), frameWaiters.end());
                frameWaiters.clear();
            }
            frameWaiters.swap(waiters);
            waiters.clear();
            CompactTasks();
            return;
        }
        // Timers are due too, or the order is broken, so frame waiters join due and ResumeDue
        // sorts them all by start order.
        for (auto& e : waiters) {
            --e.task->refs;
            if (e.task->finished || e.task->gen != e.gen) continue;
            if (e.task->mark < frameCount) {
                due.push_back(e);
            } else {
                ++e.task->refs;
                AddFrameWaiter(e);
            }
        }
        waiters.clear();
    }
    if (!due.empty()) ResumeDue();
}

// Serves the fixed-step and end-of-frame queues. Step raises the counter just before the call: a
// routine that suspended at count 4 is due in pass 5, while one that suspends during pass 5 gets
// mark 5 and waits for pass 6.
void Runtime::Impl::RunListPass(std::vector<detail::WaitEntry>& queue, std::int64_t counter) {
    if (queue.empty()) return;
    std::vector<detail::WaitEntry>& waiters = scratch;
    waiters.clear();
    waiters.swap(queue);
    for (auto& e : waiters) {
        --e.task->refs;
        if (e.task->finished || e.task->gen != e.gen) continue;
        if (e.task->mark < counter) {
            due.push_back(e);
        } else {
            ++e.task->refs;
            queue.push_back(e);
        }
    }
    waiters.clear();
    if (!due.empty()) ResumeDue();
}

// Cancels the owner's delayed calls with this name, or all of them if name is null. Entries are
// flagged and taken off the owner's list; RunInvokes deletes them later, so one that is being
// called right now remains valid.
void Runtime::Impl::CancelInvokes(Component* owner, const std::string* name) {
    if (!owner->extra_) return;
    auto& list = owner->extra_->invokes;
    for (auto* e : list)
        if (!name || e->method == *name) {
            e->cancelled = true;
            invokesDirty = true;
        }
    std::erase_if(list, [](detail::InvokeEntry* e) { return e->cancelled; });
}

void Runtime::Impl::RunInvokes() {
    // The count is fixed up front, so calls scheduled by the methods run here are first looked at
    // next frame.
    const std::size_t n = invokes.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::InvokeEntry* e = invokes[i];
        // A repeating call catches up on missed turns. With due 1.0, rate 0.1 and elapsed 1.25 it
        // runs for 1.0, 1.1 and 1.2, and due ends at 1.3.
        while (!e->cancelled && elapsed + kTimeSlack >= e->due) {
            Behaviour* owner = e->owner;
            // The entry is moved on or retired before the method runs, so the method can schedule
            // or cancel calls of the same name without meeting the one in progress.
            if (e->repeating) {
                e->due += e->rate;
            } else {
                e->cancelled = true;
                invokesDirty = true;
                std::erase(owner->extra_->invokes, e);
            }
            std::string method = e->method;
            Ref<Component> keep(owner);
            if (!owner->CallMethod(method))
                LogError("Trying to Invoke method: " + owner->Type().name + "." + method +
                         " couldn't be called.");
            if (!keep) break;
        }
    }
    if (invokesDirty) {
        std::erase_if(invokes, [](detail::InvokeEntry* e) {
            if (!e->cancelled) return false;
            delete e;
            return true;
        });
        invokesDirty = false;
    }
}

// Returns the objects that are neither templates nor destroyed, from a cache rebuilt when
// liveDirty is set. A later call may refill the same vector, so code that runs hooks should
// collect its targets first, as ForEachLive does.
const std::vector<GameObject*>& Runtime::Impl::Live() {
    if (liveDirty) {
        liveCache.clear();
        for (auto& go : owned)
            if (!go->template_ && !go->destroyed_) liveCache.push_back(go.get());
        liveDirty = false;
    }
    return liveCache;
}

// ---------------------------------------------------------------- Runtime

Runtime::Runtime(RuntimeOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
    impl_->options = options;
    impl_->fixedDelta = options.fixedDelta > 0 ? options.fixedDelta : 0.02f;
    // The index says which element of a component's slot_ array belongs to the list. The four must
    // differ, or the lists would overwrite each other's positions.
    impl_->updateList.index = 0;
    impl_->fixedList.index = 1;
    impl_->lateList.index = 2;
    impl_->guiList.index = 3;
    impl_->clock = std::make_shared<SteadyClock>();
    impl_->previous = g_current;
    // Set before the factories run further down, so that systems under construction can already
    // reach this runtime through Current().
    g_current = this;
    if (!options.contentRoot.empty()) Assets::SetRoot(options.contentRoot);
    if (!options.dataPath.empty()) Application::SetPersistentDataPath(options.dataPath);
    // A runtime starts from its own preference store, never the one a runtime before it loaded.
    if (options.memoryPrefs)
        PlayerPrefs::UseMemoryBackend();
    else
        PlayerPrefs::Reset();
    if (options.seedRandom) Random::InitState(options.seed);
    Input::Reset();
    Cursor::Reset();
    auto p = std::make_unique<SceneData>();
    p->name = "DontDestroyOnLoad";
    p->persistent = true;
    impl_->persistent = p.get();
    impl_->scenes.push_back(std::move(p));
    impl_->active = impl_->NewScene("Untitled", -1);
    // Copied so that a factory may register or unregister others while it runs. A factory that
    // returns null adds no system.
    auto factories = Factories();
    for (auto& [id, make] : factories)
        if (auto sys = make(*this)) AdoptSystem(std::move(sys));
}

Runtime::~Runtime() {
    Shutdown();
    // Restores the previous runtime only if this one is still current, so destroying an outer
    // runtime first does not displace an inner one.
    if (g_current == this) g_current = impl_->previous;
}

Runtime* Runtime::Current() {
    return g_current;
}

void Runtime::Shutdown() {
    Impl& m = *impl_;
    if (m.shuttingDown) return;
    // Systems hear of the shutdown while the objects still exist. From the flag below onward Step
    // returns at once and UpdateActivity treats every object as inactive.
    for (EngineSystem* s : std::vector<EngineSystem*>(m.systems)) s->OnShutdown(*this);
    m.shuttingDown = true;
    std::vector<Ref<GameObject>> roots;
    // Covers all owned objects without a parent, templates included. They are held as weak
    // references because OnDestroy of one may destroy another.
    for (auto& go : m.owned)
        if (!go->transform_->parent_) roots.emplace_back(go.get());
    for (auto& r : roots)
        if (GameObject* go = r.get()) m.DestroyObjectNow(go, false);
    for (auto& sc : m.scenes) sc->roots.clear();
    m.destroys.clear();
    m.FreeDestroyed();
    m.scaledWheel.Clear();
    m.realWheel.Clear();
    for (auto* q : {&m.frameWaiters, &m.fixedWaiters, &m.endWaiters, &m.due}) q->clear();
    m.frameWaitersUnsorted = false;
    // Each queue that names tasks has been emptied above, so they can be deleted without regard to
    // refs.
    for (auto* t : m.tasks) delete t;
    m.tasks.clear();
    for (auto* e : m.invokes) delete e;
    m.invokes.clear();
    m.systems.clear();
    Assets::Clear();
}

void Runtime::AddSystem(EngineSystem* system) {
    auto& s = impl_->systems;
    // Adding the same system twice has no effect. Otherwise systems are ordered by rising
    // priority, with equal ones in the order they were added.
    if (std::find(s.begin(), s.end(), system) != s.end()) return;
    auto it = std::upper_bound(s.begin(), s.end(), system, [](EngineSystem* a, EngineSystem* b) {
        return a->Priority() < b->Priority();
    });
    s.insert(it, system);
}

void Runtime::RemoveSystem(EngineSystem* system) {
    // Ends the callbacks only; a system handed over through AdoptSystem stays owned by the
    // runtime.
    std::erase(impl_->systems, system);
}

EngineSystem* Runtime::AdoptSystem(std::unique_ptr<EngineSystem> system) {
    if (!system) return nullptr;
    EngineSystem* p = system.get();
    impl_->ownedSystems.push_back(std::move(system));
    AddSystem(p);
    return p;
}

const std::vector<EngineSystem*>& Runtime::Systems() const {
    return impl_->systems;
}

int Runtime::RegisterSystemFactory(SystemFactory factory) {
    static int next = 1;
    // Ids start at 1 and are not reused. A factory takes part in runtimes constructed after its
    // registration, not in those already built.
    int id = next++;
    Factories()[id] = std::move(factory);
    return id;
}

void Runtime::UnregisterSystemFactory(int id) {
    Factories().erase(id);
}

void Runtime::CallOnGUI() {
    // Step does not make this call itself; it gives the systems OnGUIPass at the point in the
    // frame where GUI belongs.
    impl_->RunList(impl_->guiList, [](Component* c) { c->OnGUI(); });
}

void Runtime::SetClock(std::shared_ptr<Clock> clock) {
    impl_->clock = std::move(clock);
    // The new clock may count from another origin, so the next Frame gets a delta of zero instead
    // of a difference between two clocks.
    impl_->lastClock = -1;
}

bool Runtime::QuitRequested() const {
    return impl_->quitRequested;
}
bool Runtime::InFrame() const {
    return impl_->inFrame;
}

namespace {
template <class Fn>
void ForEachLive(Runtime::Impl& m, Fn&& fn) {
    // Targets are gathered before the first call, since fn may create objects and rebuild the live
    // list. Those destroyed on the way are skipped.
    std::vector<Ref<Component>> targets;
    for (GameObject* go : m.Live())
        for (auto& c : go->Components())
            if (c->IsActiveAndEnabled()) targets.emplace_back(c.get());
    for (auto& r : targets)
        if (Component* c = r.get()) fn(c);
}
}  // namespace

void Runtime::SendApplicationFocus(bool focused) {
    ForEachLive(*impl_, [&](Component* c) { c->OnApplicationFocus(focused); });
}

void Runtime::SendApplicationPause(bool paused) {
    ForEachLive(*impl_, [&](Component* c) { c->OnApplicationPause(paused); });
}

void Runtime::SendApplicationQuit() {
    // Step calls this in every frame once quitting is requested, so the flag keeps the hooks to a
    // single run. Preferences are saved after them, which includes values written by the hooks.
    if (impl_->quitSent) return;
    impl_->quitSent = true;
    ForEachLive(*impl_, [&](Component* c) { c->OnApplicationQuit(); });
    PlayerPrefs::Save();
}

void Runtime::Frame() {
    double now = impl_->clock->Now();
    double dt = impl_->lastClock < 0 ? 0.0 : now - impl_->lastClock;
    impl_->lastClock = now;
    Step(dt);
}

void Runtime::StepFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void Runtime::Step(double dt) {
    Impl& m = *impl_;
    if (m.shuttingDown) return;
    // A hook that calls Step would run passes inside a pass, so nested calls are refused with an
    // error.
    if (m.inFrame) {
        LogError("Runtime::Step called inside a frame");
        return;
    }
    if (dt < 0) dt = 0;
    m.inFrame = true;
    ++m.frameCount;
    m.unscaledDelta = dt;
    m.unscaledElapsed += dt;
    m.realtime += dt;
    // The cap is applied before the scale. With maxDelta 0.25, dt 0.5 and timeScale 2, delta is
    // 0.5, while the unscaled clocks above advance by the full dt.
    m.delta = std::min(dt, static_cast<double>(m.maxDelta)) * m.timeScale;
    m.elapsed += m.delta;

    Input::BeginFrame();
    MainThreadQueue::Default().Drain();

    // physics steps
    m.accumulator += m.delta;
    double fixed = m.fixedDelta;
    // Runs as many whole steps as fit and carries the remainder over. With fixed 0.02 and delta
    // 0.05 that is two steps, leaving 0.01 for the next frame. The cap on delta also limits how
    // many steps a slow frame can cause.
    while (fixed > 0 && m.accumulator + kTimeSlack >= fixed) {
        m.accumulator -= fixed;
        m.fixedElapsed += fixed;
        m.inFixed = true;
        // Runs in each step, so that components enabled since the last one get Start before their
        // first FixedUpdate.
        m.RunStarts();
        m.RunList(m.fixedList, [](Component* c) { c->FixedUpdate(); });
        for (EngineSystem* s : std::vector<EngineSystem*>(m.systems)) s->OnFixedStep(*this);
        ++m.fixedPass;
        m.RunListPass(m.fixedWaiters, m.fixedPass);
        m.inFixed = false;
    }
    // The slack can admit a step slightly before its time, which leaves a tiny negative remainder.
    if (m.accumulator < 0) m.accumulator = 0;
    m.fixedElapsed = std::min(m.fixedElapsed, m.elapsed + kTimeSlack);

    // Needed again after the fixed steps, as a frame may have none and the steps themselves may
    // have enabled components.
    m.RunStarts();
    m.RunInvokes();
    m.RunList(m.updateList, [](Component* c) { c->Update(); });
    m.RunFramePass();
    for (EngineSystem* s : std::vector<EngineSystem*>(m.systems)) s->OnAfterUpdate(*this);
    m.RunList(m.lateList, [](Component* c) { c->LateUpdate(); });
    for (EngineSystem* s : std::vector<EngineSystem*>(m.systems)) s->OnGUIPass(*this);
    ++m.endPass;
    m.RunListPass(m.endWaiters, m.endPass);
    for (EngineSystem* s : std::vector<EngineSystem*>(m.systems)) s->OnEndOfFrame(*this);

    // Destruction comes after all passes, so objects removed with Destroy remain usable until the
    // end of the frame. Scene loads follow once the dead objects are gone.
    m.ProcessDestroys(false);
    m.ProcessSceneLoads();
    if (Application::IsQuitting() && !m.quitRequested) m.quitRequested = true;
    if (m.quitRequested) SendApplicationQuit();
    m.inFrame = false;
}

// ---------------------------------------------------------------- routine waits

namespace detail {
namespace {
// Returns null, after logging, if the routine has no task or no runtime is current. The caller
// then queues nothing and the routine stays suspended.
Runtime::Impl* SuspendTarget(RoutineTask* t) {
    Runtime::Impl* rt = g_current ? &g_current->impl() : nullptr;
    if (!t || !rt) {
        LogError("A routine waited without having been started with StartCoroutine; it never resumes");
        return nullptr;
    }
    return rt;
}
}  // namespace

// Records the wait and queues it. mark holds the counter of the pass that serves this kind of
// wait, and that pass resumes the routine only after the counter has moved beyond it.
void Suspend(Routine::Handle h, WaitKind kind, double seconds) {
    RoutineTask* t = h.promise().task;
    Runtime::Impl* rt = SuspendTarget(t);
    if (!rt) return;
    t->current = h;
    t->wait = kind;
    switch (kind) {
        case WaitKind::Seconds:
            t->deadline = rt->Now() + seconds;
            t->mark = rt->frameCount;
            break;
        case WaitKind::RealSeconds:
            t->deadline = rt->unscaledElapsed + seconds;
            t->mark = rt->frameCount;
            break;
        case WaitKind::FixedStep:
            t->mark = rt->fixedPass;
            break;
        case WaitKind::EndOfFrame:
            t->mark = rt->endPass;
            break;
        default:
            t->mark = rt->frameCount;
            break;
    }
    // Raised before Enqueue copies it into the entry, which makes entries from earlier waits stale
    // and this one current.
    ++t->gen;
    rt->Enqueue(t);
}

void SuspendOn(Routine::Handle h, WaitKind kind, std::function<bool()>& pred) {
    RoutineTask* t = h.promise().task;
    Runtime::Impl* rt = SuspendTarget(t);
    if (!rt) return;
    t->current = h;
    t->wait = kind;
    // Moved into the task so that it outlives this call; ResumeEntry evaluates it in the frame
    // passes.
    if (pred) t->pred = std::move(pred);
    t->mark = rt->frameCount;
    ++t->gen;
    rt->Enqueue(t);
}

RoutineTask* g_frameResuming = nullptr;

// Shorter path for the plain one-frame wait: it files its own entry and skips the deadline and the
// switch in Enqueue, but follows the same rules for refs, mark and gen.
void SuspendNextFrame(Routine::Handle h) {
    RoutineTask* t = h.promise().task;
    Runtime::Impl* rt = SuspendTarget(t);
    if (!rt) return;
    t->current = h;
    t->wait = WaitKind::NextFrame;
    t->mark = rt->frameCount;
    ++t->refs;
    rt->AddFrameWaiter({0, t->id, t, h.address(), ++t->gen});
}
}  // namespace detail

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    p.finished = true;
    // A nested routine that ends hands control straight to the routine awaiting it, in the same
    // frame. If done is set, as after an exception, the parent is not resumed and control returns
    // to the resumer, which finishes the task.
    if (p.parent && p.task && !p.task->done) {
        p.task->current = p.parent;
        return p.parent;
    }
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the exception in flight to tell the types apart for the log. Nothing escapes to
        // the frame loop.
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("A routine ended with an exception: ") + e.what());
    } catch (...) {
        LogError("A routine ended with an unknown exception");
    }
    if (task) task->done = true;  // the whole chain ends
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The frame held so far is destroyed before the new one is taken, since each Routine owns
        // at most one.
        if (h_) h_.destroy();
        h_ = std::exchange(o.h_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    // The nested routine joins its parent's task and becomes the current frame, and returning its
    // handle starts it at once without a frame in between. Later waits then resume the innermost
    // routine.
    h_.promise().parent = parent;
    h_.promise().task = parent.promise().task;
    if (h_.promise().task) h_.promise().task->current = h_;
    return h_;
}

bool RoutineHandle::IsRunning() const {
    Runtime::Impl* rt = CurrentImpl();
    if (!rt || !id) return false;
    // Looks the task up by id, not by pointer, because a finished task may already be deleted.
    // Finish removes the id, so a handle to an ended routine simply reports false.
    auto it = rt->taskById.find(id);
    return it != rt->taskById.end() && !it->second->finished && !it->second->stopped;
}

// ---------------------------------------------------------------- Time

namespace {
// Null without a runtime; the getters below then return fixed defaults and the setters do nothing.
Runtime::Impl* T() {
    return CurrentImpl();
}
}  // namespace

float Time::Elapsed() {
    return T() ? static_cast<float>(T()->Now()) : 0.0f;
}
double Time::ElapsedAsDouble() {
    return T() ? T()->Now() : 0.0;
}
float Time::Delta() {
    if (!T()) return 0.0f;
    // Inside a fixed step this is the step length, so code shared by Update and FixedUpdate can
    // scale by Delta in both.
    return T()->inFixed ? T()->fixedDelta : static_cast<float>(T()->delta);
}
float Time::FixedDelta() {
    return T() ? T()->fixedDelta : 0.02f;
}
void Time::SetFixedDelta(float s) {
    // Zero and negative values are ignored. Step reads the length once per frame, so a change made
    // during a fixed step alters the number of steps from the next frame on.
    if (T() && s > 0) T()->fixedDelta = s;
}
float Time::FixedElapsed() {
    return T() ? static_cast<float>(T()->fixedElapsed) : 0.0f;
}
float Time::UnscaledElapsed() {
    return T() ? static_cast<float>(T()->unscaledElapsed) : 0.0f;
}
float Time::UnscaledDelta() {
    return T() ? static_cast<float>(T()->unscaledDelta) : 0.0f;
}
float Time::Scale() {
    return T() ? T()->timeScale : 1.0f;
}
void Time::SetScale(float s) {
    // Negative scales become 0. At 0 the scaled clock stands still, so Seconds waits and fixed
    // steps make no progress while RealSeconds waits still run.
    if (T()) T()->timeScale = s < 0 ? 0 : s;
}
float Time::MaximumDelta() {
    return T() ? T()->maxDelta : 1.0f / 3.0f;
}
void Time::SetMaximumDelta(float s) {
    if (T() && s > 0) T()->maxDelta = s;
}
std::int64_t Time::FrameCount() {
    return T() ? T()->frameCount : 0;
}
float Time::RealtimeSinceStartup() {
    return T() ? static_cast<float>(T()->realtime) : 0.0f;
}
bool Time::InFixedStep() {
    return T() && T()->inFixed;
}

double SteadyClock::Now() {
    using namespace std::chrono;
    // A monotonic reading in seconds from an unspecified origin, so only differences between two
    // readings mean anything, which is how Frame uses it.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
