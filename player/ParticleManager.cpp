/*
 * Plays pooled and one-off effects for a match scene. Awake publishes the instance and, in the
 * Tessik project, fills sixteen elemental pools from their templates. The elemental call works
 * only in that project, the blood and concrete calls only outside it. All three end in PlayPooled,
 * which advances the counter it is given and restarts the next system in the pool.
 */
#include "player/ParticleManager.h"

#include "foundation/GameDataManager.h"

namespace {

bool Tessik() { return GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik; }

}  // namespace

void ParticleManager::Describe(engine::TypeBuilder& t) {
    using M = ParticleManager;
// Each element yields two fields, so fire registers "fireParticle" and "fireParticles".
#define DROVASK_ELEMENT_DESCRIBE(name)                    \
    t.Field(#name "Particle", &M::name##Particle); \
    t.Field(#name "Particles", &M::name##Particles);
    DROVASK_ELEMENTS(DROVASK_ELEMENT_DESCRIBE)
#undef DROVASK_ELEMENT_DESCRIBE
    t.Field("bloodParticles", &M::bloodParticles);
    t.Field("concreteParticles", &M::concreteParticles);
    t.Field("concreteAudioSource", &M::concreteAudioSource);
    t.Field("cashGO", &M::cashGO);
    t.Field("cash", &M::cash);
    t.Field("confettiGO", &M::confettiGO);
    t.Field("confetti", &M::confetti);
    t.Field("killCashGO", &M::killCashGO);
    t.Field("killCashParticle", &M::killCashParticle);
    t.Field("recoveryGO", &M::recoveryGO);
    t.Field("recoveryParticle", &M::recoveryParticle);
    t.Field("levelUpParticle", &M::levelUpParticle);
}

namespace {
using M = ParticleManager;
#define DROVASK_ELEMENT_TEMPLATE(name) &M::name##Particle,
#define DROVASK_ELEMENT_POOL(name) &M::name##Particles,
// Both tables come from the same element list, so one index picks a matching template and pool.
// Adding an element means changing the size 16, the mask and the loops as well.
constexpr M::PS M::*kTemplates[16] = {DROVASK_ELEMENTS(DROVASK_ELEMENT_TEMPLATE)};
constexpr std::vector<M::PS> M::*kPools[16] = {DROVASK_ELEMENTS(DROVASK_ELEMENT_POOL)};
#undef DROVASK_ELEMENT_TEMPLATE
#undef DROVASK_ELEMENT_POOL
}  // namespace

// The mask keeps the index in 0..15, so 16 wraps to 0 instead of reading past the table.
ParticleManager::PS& ParticleManager::Template(int type) { return this->*kTemplates[type & 15]; }
std::vector<ParticleManager::PS>& ParticleManager::Pool(int type) { return this->*kPools[type & 15]; }

void ParticleManager::Awake() {
    Static = this;
    if (Tessik()) InstatiateParticles();
}

void ParticleManager::InstatiateParticles() {
    // Ten rounds give each pool up to ten copies, parented to this object. A missing template
    // leaves its pool without copies.
    for (int round = 0; round < 10; ++round)
        for (int i = 0; i < 16; ++i) {
            engine::ParticleSystem* tmpl = Template(i);
            if (!tmpl) continue;
            engine::GameObject* copy = engine::Instantiate(tmpl->GetGameObject(), GetTransform());
            if (auto* ps = copy ? copy->GetComponent<engine::ParticleSystem>() : nullptr) Pool(i).push_back(ps);
        }
}

int ParticleManager::PlayPooled(std::vector<PS>& pool, int& counter, engine::Vector3 point, engine::Vector3 rotation) {
    if (pool.empty()) return -1;
    // The counter wraps here, before use. It may exceed this pool's size because PlayParticle
    // shares one counter among all sixteen pools.
    if (counter >= static_cast<int>(pool.size()) || counter < 0) counter = 0;
    int slot = counter++;
    engine::ParticleSystem* ps = pool[static_cast<std::size_t>(slot)];
    if (!ps) return slot;
    engine::Transform* tr = ps->GetTransform();
    tr->SetPosition(point);
    // A zero vector has no direction to look along, so the system keeps its previous rotation.
    if (rotation.SqrMagnitude() > 0) tr->SetRotation(engine::Quaternion::LookRotation(rotation));
    ps->Stop(true, true);
    ps->Play();
    return slot;
}

void ParticleManager::PlayParticle(engine::Vector3 point, engine::Vector3 rotation, TessikType particleType) {
    if (!Tessik()) return;
    int i = static_cast<int>(particleType);
    // A type outside 0..15 leaves the pointer alone, so the pool used last plays again.
    if (i >= 0 && i < 16) tmpParticles = &Pool(i);
    if (!tmpParticles) return;  // a type outside the sixteen before any pool was chosen
    PlayPooled(*tmpParticles, particleCounter, point, rotation);
}

void ParticleManager::BloodParticle(engine::Vector3 point, engine::Vector3 rotation) {
    if (Tessik()) return;
    PlayPooled(bloodParticles, bloodCounter, point, rotation);
}

void ParticleManager::ConcreteParticle(engine::Vector3 point, engine::Vector3 rotation) {
    if (Tessik()) return;
    if (concreteParticles.empty()) return;
    // Repeats PlayPooled's wrap so the sound and the effect use the same slot; it must run before
    // PlayPooled advances the counter.
    int slot = concreteCounter >= static_cast<int>(concreteParticles.size()) ? 0 : concreteCounter;
    if (slot < static_cast<int>(concreteAudioSource.size()) && concreteAudioSource[static_cast<std::size_t>(slot)])
        concreteAudioSource[static_cast<std::size_t>(slot)]->Play();
    PlayPooled(concreteParticles, concreteCounter, point, rotation);
}

void ParticleManager::OneOff(engine::GameObject* go, engine::ParticleSystem* ps) {
    if (go) go->SetActive(true);
    if (!ps) return;
    ps->Stop(true, true);
    ps->Play();
}
