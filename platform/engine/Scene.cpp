/*
 * Turns scene requests into live objects and answers queries about scenes through small handles
 * onto SceneData records. A request is first checked against the build list. A synchronous one
 * then has its file read and parsed at once and is run directly outside a frame or queued inside
 * one, while an asynchronous one is queued unread. ProcessSceneLoads advances the front of that
 * shared queue, and DoLoadScene does the replacement: unload, build, load fields, activate,
 * announce. State lives in the current runtime's Impl, so without a runtime the SceneManager calls
 * return null, zero, -1 or false.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/RuntimeInternal.h"

namespace engine {

// ---- Scene ----

bool Scene::IsValid() const {
    // Says only that the handle points at a record. A scene replaced by a load stays valid,
    // because unloading clears its loaded flag and roots but keeps the record; IsLoaded tells the
    // two apart.
    return d_ != nullptr;
}
const std::string& Scene::Name() const {
    static const std::string empty;
    return d_ ? d_->name : empty;
}
int Scene::BuildIndex() const {
    return d_ ? d_->buildIndex : -1;
}
bool Scene::IsLoaded() const {
    return d_ && d_->loaded;
}
// Returns a snapshot, so the caller may destroy or create roots while walking it. Roots already
// destroyed but still listed are left out.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    if (!d_) return {};
    std::vector<GameObject*> out;
    for (GameObject* go : d_->roots)
        if (go->IsAlive()) out.push_back(go);
    return out;
}
int Scene::RootCount() const {
    return static_cast<int>(GetRootGameObjects().size());
}

// On a finished operation the function runs inside this call. ProcessSceneLoads sets done_ before
// it runs the stored functions, so one added from within a completion callback also runs at once.
void AsyncOperation::OnCompleted(std::function<void()> fn) {
    if (done_)
        fn();
    else
        completed_.push_back(std::move(fn));
}

// ---- loading ----

SceneData* Runtime::Impl::NewScene(std::string name, int buildIndex) {
    // Records are held by unique_ptr, so SceneData pointers in handles and objects stay good when
    // the vector grows.
    auto s = std::make_unique<SceneData>();
    s->name = std::move(name);
    s->buildIndex = buildIndex;
    SceneData* p = s.get();
    scenes.push_back(std::move(s));
    return p;
}

void Runtime::Impl::EnsureBuildList() {
    if (buildListLoaded) return;
    auto text = Assets::ReadContentFile("build.json");
    if (!text) return;  // retried on the next call
    // Set before parsing, so a malformed list is logged once and not parsed again. Names read
    // before the bad entry stay in the list.
    buildListLoaded = true;
    try {
        Json j = Json::parse(*text);
        for (auto& s : j.at("scenes")) buildList.push_back(s.get<std::string>());
    } catch (const std::exception& e) {
        LogError(std::string("build.json: ") + e.what());
    }
}

void Runtime::Impl::DoLoadScene(const std::string& name, int buildIndex, const Json& content) {
    Runtime& rt = *self;
    // Unload everything but the survivors.
    std::vector<SceneData*> old;
    // Collected first because hooks and destroy callbacks below may create scenes, which would
    // invalidate iterators into the vector.
    for (auto& s : scenes)
        if (s->loaded && !s->persistent) old.push_back(s.get());
    for (SceneData* s : old) {
        for (EngineSystem* sys : std::vector<EngineSystem*>(systems)) sys->OnSceneUnload(rt, Scene(s));
        // Destroying one root can run code that destroys another or moves it to a different scene.
        // The Ref catches the first case and the scene comparison the second, so moved objects
        // survive.
        std::vector<Ref<GameObject>> roots(s->roots.begin(), s->roots.end());
        for (auto& r : roots)
            if (GameObject* go = r.get(); go && go->GetScene().Data() == s) DestroyObjectNow(go, false);
        s->loaded = false;
        s->roots.clear();
    }
    // Pending destroys of unloaded objects are moot; survivors keep theirs. Memory is freed at the end
    // of the frame, or of the next one for a load outside a frame (the load may have been asked for
    // from inside a callback still running in one of the unloaded objects).
    std::erase_if(destroys, [](const PendingDestroy& d) { return !d.target; });

    SceneData* scene = NewScene(name, buildIndex);
    // Made active before anything is built, so code run during building or activation already sees
    // the new scene as the active one.
    active = scene;
    LoadContext ctx;
    ctx.source = "scenes/" + name + ".json";
    // Holds pointers into content, which must therefore stay alive and unchanged until
    // LoadBuiltFields returns.
    std::vector<std::pair<Component*, const Json*>> fields;
    std::vector<std::pair<GameObject*, bool>> roots;
    if (content.contains("objects")) {
        if (!content["objects"].is_array()) {
            LogError(ctx.source + ": \"objects\" must be a list");
        } else {
            for (const Json& entry : content["objects"]) {
                bool wanted = true;
                if (GameObject* go = BuildObject(entry, nullptr, scene, false, ctx, fields, &wanted))
                    roots.emplace_back(go, wanted);
            }
        }
    }
    // Runs once all objects exist and while the roots are still switched off, so no component
    // starts running with unloaded fields.
    LoadBuiltFields(ctx, fields);
    for (auto& [go, wanted] : roots) {
        // Activating an earlier root may have destroyed this one; the Ref then tests false and it
        // is skipped.
        Ref<GameObject> r(go);
        if (r && wanted) go->SetActive(true);
    }
    // A load made from inside this one (outside a frame it runs at once) has already unloaded this
    // scene and announced its own: this one is no longer announced.
    for (EngineSystem* sys : std::vector<EngineSystem*>(systems)) {
        if (!scene->loaded) return;
        sys->OnSceneLoaded(rt, Scene(scene));
    }
    // Iterates a copy, so callbacks may add or remove registrations. A callback added now waits
    // for the next load, and one removed now still runs in this pass.
    auto callbacks = sceneLoaded;
    for (auto& [id, fn] : callbacks) {
        if (!scene->loaded) return;
        fn(Scene(scene), LoadSceneMode::Single);
    }
}

void Runtime::Impl::ProcessSceneLoads() {
    // Synchronous requests and async ones that are ready activate here, one per frame.
    if (sceneLoads.empty()) return;
    PendingSceneLoad& p = sceneLoads.front();
    // An asynchronous load takes three calls: the first reads and parses (progress 0.5), the
    // second only moves progress to 0.9, the third activates. Requests behind it wait, so a
    // synchronous load queued right after it runs on the fourth call.
    if (p.op) {
        switch (p.stage) {
            case 0: {
                auto text = Assets::ReadContentFile("scenes/" + p.name + ".json");
                if (!text) {
                    LogError("Scene '" + p.name + "' couldn't be read");
                    p.op->progress_ = 1;
                    p.op->done_ = true;
                    // The callbacks are moved out before pop_front, which invalidates p and may
                    // release the last reference to the operation. A failed load completes too,
                    // leaving the current scene in place, so completion alone does not mean the
                    // scene changed.
                    auto done = std::move(p.op->completed_);
                    sceneLoads.pop_front();
                    for (auto& fn : done) fn();
                    return;
                }
                try {
                    p.content = std::make_shared<Json>(Json::parse(*text));
                } catch (const std::exception& e) {
                    LogError("Scene '" + p.name + "': " + e.what());
                    p.op->progress_ = 1;
                    p.op->done_ = true;
                    auto done = std::move(p.op->completed_);
                    sceneLoads.pop_front();
                    for (auto& fn : done) fn();
                    return;
                }
                p.stage = 1;
                p.op->progress_ = 0.5f;
                return;
            }
            case 1:
                p.stage = 2;
                p.op->progress_ = 0.9f;
                return;
            default:
                break;
        }
    }
    // Taken off the queue before it runs, since callbacks during the load may queue further
    // requests. From here on only load may be used, not p.
    PendingSceneLoad load = std::move(p);
    sceneLoads.pop_front();
    DoLoadScene(load.name, load.buildIndex, *load.content);
    if (load.op) {
        load.op->progress_ = 1;
        load.op->done_ = true;
        auto done = std::move(load.op->completed_);
        for (auto& fn : done) fn();
    }
}

// ---- SceneManager ----

namespace {
Runtime::Impl* RT() {
    return CurrentImpl();
}

// Looks up by name when byName is set, otherwise by index, and writes the outputs only on success.
// With two scenes listed, index 1 passes and index 2 is logged and refused. A name listed twice
// resolves to its first position.
bool Resolve(int buildIndex, const std::string* byName, std::string& name, int& index) {
    Runtime::Impl* rt = RT();
    if (!rt) return false;
    rt->EnsureBuildList();
    if (byName) {
        auto it = std::find(rt->buildList.begin(), rt->buildList.end(), *byName);
        if (it == rt->buildList.end()) {
            LogError("Scene '" + *byName + "' couldn't be loaded because it is not in the build list");
            return false;
        }
        name = *byName;
        index = static_cast<int>(it - rt->buildList.begin());
        return true;
    }
    if (buildIndex < 0 || buildIndex >= static_cast<int>(rt->buildList.size())) {
        LogError("Scene with build index " + std::to_string(buildIndex) +
                 " couldn't be loaded because it is not in the build list");
        return false;
    }
    name = rt->buildList[static_cast<std::size_t>(buildIndex)];
    index = buildIndex;
    return true;
}

bool LoadSync(int buildIndex, const std::string* byName) {
    std::string name;
    int index = -1;
    if (!Resolve(buildIndex, byName, name, index)) return false;
    // Read and parsed before anything is unloaded, so a missing or malformed file returns false
    // and leaves the current scene untouched.
    auto text = Assets::ReadContentFile("scenes/" + name + ".json");
    if (!text) {
        LogError("Scene '" + name + "' couldn't be read from scenes/" + name + ".json");
        return false;
    }
    std::shared_ptr<Json> content;
    try {
        content = std::make_shared<Json>(Json::parse(*text));
    } catch (const std::exception& e) {
        LogError("Scene '" + name + "': " + e.what());
        return false;
    }
    Runtime::Impl* rt = RT();
    // Inside a frame the load is only queued, so true means accepted and the old objects live on
    // until the queue reaches it. Outside a frame the new scene is in place on return.
    if (rt->inFrame) {
        rt->sceneLoads.push_back({name, index, content, nullptr, 0});
    } else {
        rt->DoLoadScene(name, index, *content);
    }
    return true;
}

std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex, const std::string* byName) {
    std::string name;
    int index = -1;
    if (!Resolve(buildIndex, byName, name, index)) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    // Queued without content even outside a frame. A missing file therefore still yields an
    // operation, and the failure shows up when ProcessSceneLoads first handles it.
    RT()->sceneLoads.push_back({name, index, nullptr, op, 0});
    return op;
}
}  // namespace

int SceneManager::SceneCountInBuildSettings() {
    if (!RT()) return 0;
    RT()->EnsureBuildList();
    return static_cast<int>(RT()->buildList.size());
}

std::string SceneManager::SceneNameByBuildIndex(int index) {
    if (!RT()) return {};
    RT()->EnsureBuildList();
    auto& l = RT()->buildList;
    return index >= 0 && index < static_cast<int>(l.size()) ? l[static_cast<std::size_t>(index)]
                                                            : std::string();
}

int SceneManager::BuildIndexByName(const std::string& name) {
    if (!RT()) return -1;
    RT()->EnsureBuildList();
    auto& l = RT()->buildList;
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

Scene SceneManager::GetActiveScene() {
    return Scene(RT() ? RT()->active : nullptr);
}

Scene SceneManager::CreateScene(const std::string& name) {
    if (!RT()) return Scene();
    // Scenes already loaded stay loaded beside the new one; the next DoLoadScene unloads this one
    // with them. Build index -1 marks it as not coming from the build list.
    SceneData* s = RT()->NewScene(name, -1);
    RT()->active = s;
    return Scene(s);
}

bool SceneManager::LoadScene(int buildIndex) {
    return LoadSync(buildIndex, nullptr);
}
bool SceneManager::LoadScene(const std::string& name) {
    return LoadSync(-1, &name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return LoadAsync(buildIndex, nullptr);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return LoadAsync(-1, &name);
}

int SceneManager::AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> fn) {
    if (!RT()) return 0;
    // Ids start at 1, so the 0 returned without a runtime matches no registration and removing it
    // does nothing.
    int id = RT()->nextSceneLoadedId++;
    RT()->sceneLoaded[id] = std::move(fn);
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
    if (RT()) RT()->sceneLoaded.erase(id);
}

}  // namespace engine
