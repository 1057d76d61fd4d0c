/*
 * Puts the menu's button sprites at saved positions, or at defaults on request, and saves where
 * the player leaves them. Awake loads a layout only if one was saved. KontrolKaydet reads the
 * sprites' current positions, so what DefaultAyarlar shows is kept only by a later save.
 */
#include "hud/ControlSettings.h"

#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "hud/ButtonLayout.h"
#include "menu/UlkeSecim.h"
#include "platform/engine/PlayerPrefs.h"

namespace {
void Move(const engine::Ref<ui::UISprite>& s, engine::Vector3 p) {
    if (s) s->GetTransform()->SetPosition(p);
}
}  // namespace

void ControlSettings::Awake() {
    // Without this check a first run would read 0 for the missing axes and put the five buttons on
    // the origin.
    if (engine::PlayerPrefs::GetInt(layout::kSavedKey, 0) != 0) KontrolLoad();
}

void ControlSettings::KontrolLoad() {
    Move(fireSprite, layout::Stored(layout::kFire));
    Move(aimSprite, layout::Stored(layout::kAim));
    Move(reloadSprite, layout::Stored(layout::kReload));
    Move(jumpSprite, layout::Stored(layout::kJump));
    Move(healthSprite, layout::Stored(layout::kHealth));
}

// Stored axes win over the defaults. The health sprite stays where it is, as its key has no
// default.
void ControlSettings::DefaultAyarlar() {
    Move(fireSprite, layout::StoredOrDefault(layout::kFire));
    Move(aimSprite, layout::StoredOrDefault(layout::kAim));
    Move(reloadSprite, layout::StoredOrDefault(layout::kReload));
    Move(weaponSprite, layout::StoredOrDefault(layout::kWeapon));
    Move(jumpSprite, layout::StoredOrDefault(layout::kJump));
}

void ControlSettings::KontrolKaydet() {
    engine::PlayerPrefs::SetInt(layout::kSavedKey, 1);
    kayitli = true;
    if (auto* s = SoundController::Static.get()) s->PlayClickSound();
    const std::pair<const engine::Ref<ui::UISprite>*, const layout::ButtonKey*> saved[] = {
        {&fireSprite, &layout::kFire}, {&aimSprite, &layout::kAim},       {&reloadSprite, &layout::kReload},
        {&jumpSprite, &layout::kJump}, {&healthSprite, &layout::kHealth},
    };
    // An unset sprite is skipped, and its stored position stays as it was.
    for (auto [sprite, key] : saved)
        if (*sprite) layout::Store(*key, (*sprite)->GetTransform()->Position());
    const ::Profile* p = SaveManager::Instance() ? SM::Profile() : nullptr;
    // Country -1 leads to the country selection instead of the entry panel; with no profile the
    // entry panel opens.
    if (p && p->Country() == -1) {
        if (auto* u = UlkeSecim::Static.get()) u->UlkeSecimAc();
        if (kontrolSettingPanel) kontrolSettingPanel->SetActive(false);
    } else {
        if (kontrolSettingPanel) kontrolSettingPanel->SetActive(false);
        if (girisPanel) girisPanel->SetActive(true);
    }
}

void ControlSettings::Describe(engine::TypeBuilder& t) {
    using C = ControlSettings;
    t.Field("fireSprite", &C::fireSprite);
    t.Field("aimSprite", &C::aimSprite);
    t.Field("reloadSprite", &C::reloadSprite);
    t.Field("weaponSprite", &C::weaponSprite);
    t.Field("jumpSprite", &C::jumpSprite);
    t.Field("healthSprite", &C::healthSprite);
    t.Field("dragPanel", &C::dragPanel);
    t.Field("kontrolSettingPanel", &C::kontrolSettingPanel);
    t.Field("girisPanel", &C::girisPanel);
    t.Method("DefaultAyarlar", &C::DefaultAyarlar);
    t.Method("KontrolKaydet", &C::KontrolKaydet);
}
