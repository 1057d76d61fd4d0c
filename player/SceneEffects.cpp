/*
 * Scales a magazine gauge from its weapon's clip count and turns or slides objects by elapsed
 * time. The gauge measures a reference clip once, after a delay, and then compares against it each
 * frame; Rotate and Move keep no progress of their own beyond the transform.
 */
#include "player/SceneEffects.h"

#include "match/RoomController.h"
#include "player/FPSWeapon.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerWeapons.h"

namespace {

// The clip count the record of a weapon shows, or null.
const int* ShownClip(FPSWeapon* w) {
    auto* set = w && w->playerWeapons ? w->playerWeapons->SetOf(w) : nullptr;
    return set ? &set->bulletsPerClip : nullptr;
}

}  // namespace

void WampirMagazine::Describe(engine::TypeBuilder& t) {
    t.Field("fpsWeapon", &WampirMagazine::fpsWeapon);
    t.Field("firstClipSize", &WampirMagazine::firstClipSize);
}

void WampirMagazine::Start() { StartCoroutine(ReadClipSize()); }

engine::Routine WampirMagazine::ReadClipSize() {
    co_await engine::WaitForSeconds(2);
    RoomController* rc = RoomController::Static.get();
    // If any link in this chain is missing after the wait, firstClipSize keeps its earlier value;
    // there is no second try.
    engine::GameObject* mine = rc ? rc->playerObject.get() : nullptr;
    PlayerNetwork* pn = mine ? mine->GetComponent<PlayerNetwork>() : nullptr;
    FPSWeapon* inHand = pn && pn->playerWeapons ? pn->playerWeapons->currentSelectedWeapon.get() : nullptr;
    if (const int* clip = ShownClip(inHand)) firstClipSize = static_cast<float>(*clip);
}

void WampirMagazine::Update() {
    const int* clip = ShownClip(fpsWeapon);
    if (!clip || !(firstClipSize > 0)) return;  // no size to measure against: the scale stays
    // With a first size of 30 and 12 rounds shown, g is 0.6; a full clip gives 0 and an empty one
    // 1.
    float g = 1 - static_cast<float>(*clip) / firstClipSize;
    GetTransform()->SetLocalScale({1, g, 1});
    testY = g;
}

void Rotate::Update() {
    engine::Transform* tr = GetTransform();
    // Multiplying on the right turns the object about its own axes.
    tr->SetLocalRotation(tr->LocalRotation() * engine::Quaternion::Euler(axis * (engine::Time::Delta() * rate)));
}

void Move::Update() {
    engine::Transform* tr = GetTransform();
    tr->SetPosition(tr->Position() + tr->Right() * (speed * engine::Time::Delta()));
}
