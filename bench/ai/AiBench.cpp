// Per-frame cost of the enemies' AI on the master: first eight online bots made from the shipped templates
// as the quick-play master makes them, fighting on an open floor of an offline room; then thirty monsters
// taken from the pools of the first mission, hunting a stand-in for the local avatar. The baseline is the
// same scene with the AI parts switched off and a plain loop making the platform calls the AI makes, at the
// rates the AI makes them: the detection's sphere query and sight line, the pursuit's destination and
// speed, the animator's flags, the body and spine turns, the bot's ray shot or the monster's strike.
// Measured in the same run, blocks alternating. Target <= 1.2x.
//
//   bench_ai [--frames N] [--rounds N]
//
// Sections: the direct loop; the two scenes; timing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "ai/AiTypes.h"
#include "ai/Enemy_Attack.h"
#include "ai/Enemy_Detection.h"
#include "ai/Enemy_Master.h"
#include "ai/Enemy_Pooling.h"
#include "ai/Enemy_NavPursue.h"
#include "ai/Mob.h"
#include "ai/MonsterSpawnerManager.h"
#include "ai/Networked_Spawner.h"
#include "ai/SpawnerProximity.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataBuild.h"
#include "foundation/GameDataManager.h"
#include "foundation/NetworkCallbacks.h"
#include "match/MatchTypes.h"
#include "match/RoomController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/netobj/NetObjects.h"
#include "player/PlayerNetworkInfo.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;
constexpr int kMonsters = 30;

// ---- the direct loop ----

// The AI parts: the enemies' own components and the bot's identity binding.
bool IsAiPart(const engine::Component& c) {
    const std::string name = typeid(c).name();
    return name.rfind("N10QuarnelAI", 0) == 0 || typeid(c) == typeid(Mob);
}

// One enemy as the plain loop drives it: its objects and the clocks of the calls.
struct Direct {
    engine::Transform* self = nullptr;
    engine::Transform* emitter = nullptr;
    engine::Transform* spine = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* animator = nullptr;
    engine::Transform* target = nullptr;
    float radius = 0, range = 0, rate = 1;
    std::uint32_t playerLayer = 0, sightLayer = 0;
    int team = 0;  // 0: a monster, whose target is the local avatar
    bool ray = false;
    double nextLook = 0, nextChase = 0, nextAttack = 0;
    engine::Quaternion lastSpine;
};

Direct DirectFor(engine::GameObject& go) {
    Direct d;
    d.self = go.GetTransform();
    d.agent = go.GetComponent<engine::NavMeshAgent>();
    d.animator = go.GetComponent<engine::Animator>();
    if (auto* a = go.GetComponent<QuarnelAI::Enemy_Attack>()) {
        d.emitter = a->bulletEmitter.get();
        d.spine = a->chest.get();
        d.range = a->attackRegularRange;
        d.rate = a->attackRate;
        d.ray = a->rangerClass;
    }
    if (auto* det = go.GetComponent<QuarnelAI::Enemy_Detection>()) {
        d.radius = det->detecRadius;
        d.playerLayer = static_cast<std::uint32_t>(det->playerLayer);
        d.sightLayer = static_cast<std::uint32_t>(det->sightLayer);
    }
    if (auto* info = go.GetComponent<PlayerNetworkInfo>()) d.team = info->teamID;
    // The target the AI had chosen when it was switched off.
    if (auto* hub = go.GetComponent<QuarnelAI::Enemy_Master>()) d.target = hub->myTarget.get();
    if (d.spine) d.lastSpine = d.spine->Rotation();
    return d;
}

void DirectFrame(std::vector<Direct>& all, double now, float dt) {
    for (Direct& d : all) {
        if (!d.self->GetGameObject()->ActiveInHierarchy()) continue;
        const engine::Vector3 at = d.self->Position();
        // A bot searches the sphere and checks the sight line to the nearest opponent unless it is already
        // shooting at one in range; a monster that has found the local avatar keeps it without a query.
        const bool shooting = d.target && engine::Vector3::Distance(at, d.target->Position()) <= d.range;
        if (d.team != 0 && !shooting && now > d.nextLook) {
            d.nextLook = now + 0.4;
            engine::Transform* best = nullptr;
            float nearest = 1e30f;
            for (engine::Collider* c : engine::Physics::OverlapSphere(at, d.radius, d.playerLayer)) {
                if (!c->CompareTag("Player") || c->GetGameObject() == d.self->GetGameObject()) continue;
                auto* info = c->GetGameObject()->GetComponent<PlayerNetworkInfo>();
                if (!info || info->teamID == d.team) continue;
                const float dist = engine::Vector3::Distance(at, c->GetTransform()->Position());
                if (dist < nearest) nearest = dist, best = c->GetTransform();
            }
            engine::RaycastHit hit;
            if (best && engine::Physics::Linecast(at + engine::Vector3(0, 1.5f, 0), best->Position(), &hit,
                                                  d.sightLayer))
                d.target = best;
        }
        if (d.agent && now > d.nextChase) {
            d.nextChase = now + 0.2;
            if (d.target) d.agent->SetDestination(d.target->Position());
        }
        if (d.animator) {
            const bool running = d.agent && d.agent->Velocity().Magnitude() > 3.0f;
            d.animator->SetBool("Wander", false);
            d.animator->SetBool("isPursuing", running);
        }
        if (!d.target) continue;
        const engine::Vector3 to = d.target->Position();
        if (engine::Vector3::Distance(at, to) <= d.range && now > d.nextAttack) {
            d.nextAttack = now + d.rate;
            if (d.ray && d.emitter) {
                d.emitter->LookAt(to + engine::Vector3(0, 1, 0));
                engine::RaycastHit hit;
                engine::Physics::Raycast(d.emitter->Position(), d.emitter->Forward() * 100.0f, &hit, 120);
            }
            if (d.animator) d.animator->SetTrigger("Attack");
        }
        engine::Vector3 flat(to.x - at.x, 0, to.z - at.z);
        if (flat.Magnitude() > 1e-4f)
            d.self->SetRotation(engine::Quaternion::Slerp(d.self->Rotation(), engine::Quaternion::LookRotation(flat),
                                                          dt * 1.7f));
        if (d.spine) {
            engine::Vector3 aim = to - d.spine->Position();
            if (aim.Magnitude() > 1e-4f) {
                d.spine->SetRotation(
                    engine::Quaternion::Slerp(d.lastSpine, engine::Quaternion::LookRotation(aim), dt * 4.5f));
                d.lastSpine = d.spine->Rotation();
            }
        }
    }
}

// ---- timing ----

struct Scene {
    std::vector<engine::GameObject*> enemies;
};

struct Figures {
    double ai = 0, direct = 0;
};

Figures Measure(engine::Runtime& runtime, const Scene& scene, int frames, int rounds) {
    double now = 0;
    auto block = [&](const std::function<void()>& extra) {
        double total = 0;
        for (int i = 0; i < frames; ++i) {
            auto start = Clock::now();
            extra();
            runtime.Step(kFrame);
            total += std::chrono::duration<double>(Clock::now() - start).count();
            now += kFrame;
        }
        return total / frames;
    };
    Figures best{1e9, 1e9};
    for (int r = 0; r < rounds; ++r) {
        best.ai = std::min(best.ai, block([] {}));
        std::vector<engine::Ref<engine::Behaviour>> off;
        std::vector<Direct> direct;
        for (engine::GameObject* go : scene.enemies) {
            if (!go) continue;
            direct.push_back(DirectFor(*go));
            for (engine::Behaviour* b : go->GetComponentsInChildren<engine::Behaviour>(true))
                if (b->Enabled() && IsAiPart(*b)) {
                    b->SetEnabled(false);
                    off.emplace_back(b);
                }
        }
        best.direct = std::min(best.direct, block([&] {
            DirectFrame(direct, now, static_cast<float>(kFrame));
        }));
        for (auto& b : off)
            if (b) b->SetEnabled(true);
    }
    return best;
}

void Print(const char* what, const Figures& f, int enemies, int frames, int rounds) {
    const double ratio = f.ai / f.direct;
    std::printf("%s: %d enemies, %d frames per block, best of %d rounds\n", what, enemies, frames, rounds);
    std::printf("  frame with the AI: %.1f us; with the calls made directly: %.1f us; ratio %.2fx (target <= 1.2x) %s\n",
                f.ai * 1e6, f.direct * 1e6, ratio, ratio <= 1.2 ? "PASS" : "FAIL");
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1500, rounds = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(60, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--rounds")) rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    engine::SetLogToStderr(false);
    RegisterFoundationTypes();
    RegisterAiTypes();
    RegisterMatchTypes();

    engine::RuntimeOptions options;
    options.contentRoot = DROVASK_CONTENT_DIR;
    options.memoryPrefs = true;
    engine::Runtime runtime(options);
    engine::MainThreadQueue queue;
    rt::Client client({}, queue);
    rt::NetObjects::Install(runtime, client);
    NetworkCallbacks::SetClient(&client);
    client.SetOfflineMode(true);
    client.CreateRoom("bench");

    // ---- the two scenes ----

    // Eight bots on an open floor, made by the master's spawner, four a side, facing each other at 30 m.
    engine::SceneManager::CreateScene("arena");
    auto* floor = engine::GameObject::Create("floor");
    floor->AddComponent<engine::NavMeshSource>();
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({120, 1, 120});
    auto* data = engine::GameObject::Create("GameData");
    data->AddComponent<GameDataManager>()->gameDataBuild = engine::Assets::Load<GameDataBuild>("GameDataBuild");
    auto* rcGo = engine::GameObject::Create("match");
    rcGo->SetActive(false);
    RoomController* rc = rcGo->AddComponent<RoomController>();
    RoomController::Static = rc;
    for (int i = 0; i < 4; ++i)
        for (auto [list, x] : {std::pair{&rc->teamASpawnPoints, -15.0f}, std::pair{&rc->teamBSpawnPoints, 15.0f}}) {
            auto* p = engine::GameObject::Create("Spawn")->GetTransform();
            p->SetPosition({x, 0, 6.0f * static_cast<float>(i) - 9});
            list->emplace_back(p);
        }
    auto* spawner = engine::GameObject::Create("Spawner")->AddComponent<Networked_Spawner>();
    runtime.Step(kFrame);
    Scene bots;
    for (int slot = 0; slot < Networked_Spawner::kSlots; ++slot) {
        spawner->CreateMod(slot < 4 ? 1 : 2, slot);
        bots.enemies.push_back(spawner->playersCurrent[static_cast<std::size_t>(slot)].get());
    }
    if (std::count(bots.enemies.begin(), bots.enemies.end(), nullptr) > 0) {
        std::printf("the bots were not all made\n");
        return 1;
    }
    for (int i = 0; i < 240; ++i) runtime.Step(kFrame);  // identities, hit boxes and the first targets settle
    // Nobody dies in the run, so both sides of the ratio hold the same eight: the shots deal nothing.
    for (engine::GameObject* go : bots.enemies)
        if (auto* a = go->GetComponent<QuarnelAI::Enemy_Attack>()) {
            a->AttackDamage = 0;
            a->ghostMessage[0] = 0;
        }
    Print("8 bots on the master", Measure(runtime, bots, frames, rounds), 8, frames, rounds);
    RoomController::Static = nullptr;

    // Thirty pooled monsters of the first mission around a stand-in avatar at the mission's start.
    engine::PlayerPrefs::SetInt("Tutor", 1);
    if (!engine::SceneManager::LoadScene("Single0")) {
        std::printf("the first mission did not load\n");
        return 1;
    }
    rcGo = engine::GameObject::Create("match");
    rcGo->SetActive(false);
    RoomController::Static = rcGo->AddComponent<RoomController>();
    auto* avatar = engine::GameObject::Create("Player");
    avatar->SetTag("Player");
    avatar->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
    avatar->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    RoomController::Static->playerObject = avatar;
    runtime.Step(kFrame);
    auto* pools = Enemy_Pooling::Instance.get();
    auto* spawners = MonsterSpawnerManager::instance.get();
    if (!pools || !spawners || spawners->spawners.empty()) {
        std::printf("the first mission has no pools or spawners\n");
        return 1;
    }
    Scene monsters;
    std::vector<engine::Vector3> places;
    for (auto& s : spawners->spawners) {
        auto* proximity = s ? s->GetComponent<QuarnelAI::SpawnerProximity>() : nullptr;
        if (!proximity) continue;
        for (auto& p : proximity->spawnPoints)
            if (p) places.push_back(p->Position());
    }
    std::vector<int> kinds;  // every kind the mission pools
    for (int k = 0; k < 28; ++k)
        if (const auto* pool = pools->PoolOf(k); pool && !pool->empty()) kinds.push_back(k);
    if (places.empty() || kinds.empty()) {
        std::printf("the first mission has no spawn places or no pooled monsters\n");
        return 1;
    }
    avatar->GetTransform()->SetPosition(places[0] + engine::Vector3(0, 0.9f, 6));
    for (int i = 0; i < kMonsters * 4 && static_cast<int>(monsters.enemies.size()) < kMonsters; ++i) {
        const int kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
        pools->SpawnEnemy(places[static_cast<std::size_t>(i) % places.size()], kind);
        runtime.Step(kFrame);
        monsters.enemies.clear();
        for (int k = 0; k < 28; ++k)
            if (const auto* pool = pools->PoolOf(k))
                for (const auto& m : *pool)
                    if (m && m->ActiveSelf()) monsters.enemies.push_back(m.get());
    }
    // The mission's pools hold fewer than thirty: the rest are made from the same kinds' templates.
    for (std::size_t i = 0; static_cast<int>(monsters.enemies.size()) < kMonsters && i < kMonsters; ++i) {
        const std::string pooled = monsters.enemies[i % monsters.enemies.size()]->Name();
        const std::string kind = pooled.substr(0, pooled.rfind('_'));
        engine::GameObject* extra = engine::Assets::InstantiateTemplate(
            "Monster_" + kind, places[(i + 1) % places.size()], engine::Quaternion());
        if (!extra) break;
        extra->SetActive(true);
        monsters.enemies.push_back(extra);
    }
    for (int i = 0; i < 180; ++i) runtime.Step(kFrame);  // all have found the avatar
    // Monsters do not die in the run: the avatar's stand-in carries no weapon.
    Print("30 monsters of the first mission", Measure(runtime, monsters, frames, rounds),
          static_cast<int>(monsters.enemies.size()), frames, rounds);

    RoomController::Static = nullptr;
    GameDataManager::Instance = nullptr;
    NetworkCallbacks::SetClient(nullptr);
    rt::NetObjects::Uninstall();
    return 0;
}
