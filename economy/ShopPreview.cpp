/*
 * Drives three separate visual effects. MouseRotationScript turns its object from the pointer
 * position on each update. UpgradeMaterialEffect looks up a weapon's saved level, picks a rim
 * colour from it and keeps a glow pulsing through a coroutine. OpenPackManager switches on
 * prepared tweens and replays sound and particles when its registered methods are called.
 */
#include "economy/ShopPreview.h"

#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"

// ---- turntable ----

void MouseRotationScript::Update() {
    const int width = engine::Screen::Width();
    if (width <= 0) return;
    float x = engine::Input::MousePosition().x;
    // With several touches the last one in the list counts, and any touch overrides the mouse.
    if (const int n = engine::Input::TouchCount(); n > 0) x = engine::Input::GetTouch(n - 1).position.x;
    engine::Transform* t = GetTransform();
    engine::Vector3 e = t->LocalEulerAngles();
    // The screen width maps to one full turn: at width 1000, x 0 gives 180 degrees, 250 gives 270
    // and 500 gives 360, so both edges show the same side.
    e.y = x / static_cast<float>(width) * 360.0f + 180.0f;
    t->SetLocalEulerAngles(e);
}

// ---- glow ----

void UpgradeMaterialEffect::Describe(engine::TypeBuilder& t) {
    t.Field("weaponIndex", &UpgradeMaterialEffect::weaponIndex);
    t.Field("propertyName", &UpgradeMaterialEffect::propertyName);
    t.Field("gunMaterial", &UpgradeMaterialEffect::gunMaterial);
    t.Method("RenkBelirle", &UpgradeMaterialEffect::RenkBelirle);
}

// Walks the classes, subtracting each size until the index fits: 17 loses 5 and then 10 and
// becomes entry 2 of the rifles. The sizes add up to 57, so an index of 57 or more returns 0, as
// do a negative index and a profile that is not loaded.
int UpgradeMaterialEffect::LevelOf(int combinedIndex) {
    SaveManager* sm = SM::sm();
    if (!sm || !sm->profile || combinedIndex < 0) return 0;
    Profile& p = *sm->profile;
    // Classes in combined order with their catalogue sizes.
    const std::optional<PairList>* lists[] = {&p.SilahSeviye_Pistol(), &p.SilahSeviye_SMG(), &p.SilahSeviye_Rifle(),
                                              &p.SilahSeviye_Shotgun(), &p.SilahSeviye_Sniper(),
                                              &p.SilahSeviye_MachineGun()};
    // Must stay in step with lists; a wrong size shifts the index for every class after it.
    const int sizes[] = {5, 10, 10, 10, 12, 10};
    int id = combinedIndex;
    for (int c = 0; c < 6; ++c) {
        if (id < sizes[c]) return Profile::GetSilahSeviye(*lists[c], id);
        id -= sizes[c];
    }
    return 0;
}

void UpgradeMaterialEffect::RenkBelirle() {
    value = 0;
    if (gunMaterial) gunMaterial->SetFloat(propertyName, 0);
    silahLevel = LevelOf(weaponIndex);
    static const engine::Color kRim[] = {
        {1, 1, 1, 0.4f}, {1, 0.6f, 0, 0.4f}, {0.94f, 0.6f, 0, 0.4f}, {0.47f, 0.92f, 0.11f, 0.4f},
        {0.26f, 0.42f, 0.94f, 0.4f}, {0.4f, 1, 0.6f, 0.4f}, {0.94f, 0, 0, 0.4f}};
    if (silahLevel < 0 || silahLevel > 10 || !gunMaterial) return;
    if (silahLevel <= 3) {
        gunMaterial->SetColor("_RimColor", {1, 1, 1, 0});
        return;
    }
    // Levels 4 to 10 map to the seven entries 0 to 6.
    gunMaterial->SetColor("_RimColor", kRim[silahLevel - 4]);
    // A pulse left running from an earlier call would add to the same value and push the glow past
    // its peak.
    StopAllCoroutines();
    StartCoroutine(Pulse());
}

// Climbs in 20 steps of 0.2 to about 4 in roughly a second, falls back the same way, then rests
// for 2 s.
engine::Routine UpgradeMaterialEffect::Pulse() {
    for (;;) {
        for (int i = 0; i < 20; ++i) {
            value += 0.2f;
            if (gunMaterial) gunMaterial->SetFloat(propertyName, value);
            co_await engine::WaitForSeconds(0.05f);
        }
        for (int i = 0; i < 20; ++i) {
            value -= 0.2f;
            if (gunMaterial) gunMaterial->SetFloat(propertyName, value);
            co_await engine::WaitForSeconds(0.05f);
        }
        // Repeated float steps may not land on exactly 0, so the material is set there outright.
        if (gunMaterial) gunMaterial->SetFloat(propertyName, 0);
        co_await engine::WaitForSeconds(2.0f);
    }
}

// ---- pack opening ----

void OpenPackManager::Describe(engine::TypeBuilder& t) {
    using O = OpenPackManager;
    t.Field("billboardA", &O::billboardA);
    t.Field("billboardB", &O::billboardB);
    t.Field("billboardA_rotation", &O::billboardA_rotation);
    t.Field("billboardB_rotation", &O::billboardB_rotation);
    t.Field("billboardA_Scale", &O::billboardA_Scale);
    t.Field("billboardB_Scale", &O::billboardB_Scale);
    t.Field("MainCard_Gun_Scale", &O::MainCard_Gun_Scale);
    t.Field("MainCard_Canvas_Scale", &O::MainCard_Canvas_Scale);
    t.Field("audioSource", &O::audioSource);
    t.Field("packDropSound", &O::packDropSound);
    t.Field("billboardParticles", &O::billboardParticles);
    t.Method("Separate_Billboard", &O::Separate_Billboard);
    t.Method("ScaleObjects", &O::ScaleObjects);
    t.Method("PlayDropPack", &O::PlayDropPack);
    t.Method("PlayBillboardParticles", &O::PlayBillboardParticles);
}

void OpenPackManager::Separate_Billboard() {
    for (ui::UITweener* tw : std::initializer_list<ui::UITweener*>{billboardA.get(), billboardB.get(),
                                                                  billboardA_rotation.get(), billboardB_rotation.get()})
        if (tw) tw->SetEnabled(true);
}

void OpenPackManager::ScaleObjects() {
    for (ui::UITweener* tw : std::initializer_list<ui::UITweener*>{billboardA_Scale.get(), billboardB_Scale.get(),
                                                                  MainCard_Gun_Scale.get(), MainCard_Canvas_Scale.get()})
        if (tw) tw->SetEnabled(true);
}

void OpenPackManager::PlayBillboardParticles() {
    for (auto& p : billboardParticles) {
        if (!p) continue;
        // Stopped first so that a system still playing starts over.
        p->Stop(true, true);
        p->Play();
    }
}

// Starts sound, particles and scaling together. The tweens of Separate_Billboard are not part of
// this and need their own call.
void OpenPackManager::PlayDropPack() {
    if (audioSource) {
        audioSource->SetClip(packDropSound.get());
        audioSource->Play();
    }
    PlayBillboardParticles();
    ScaleObjects();
}
