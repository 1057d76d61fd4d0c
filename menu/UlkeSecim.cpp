/*
 * Lets the player pick a country and shows its flag. BayrakSec turns the pressed control's name
 * into a number, stores it in the profile and calls BayrakGuncelle, which reads it back through
 * ShownCountry, sets the sprites and has FlagSystem put the matching texture on its material. The
 * two components share no state but the profile's country.
 */
#include "menu/UlkeSecim.h"

#include <charconv>

#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "platform/engine/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweeners.h"

int ShownCountry(int count) {
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    // Country 0 doubles as the fallback: with a count of 16, country 5 gives 5, while -1, 16 and a
    // missing profile give 0.
    return p && p->Country() > 0 && p->Country() < count ? p->Country() : 0;
}

void UlkeSecim::Describe(engine::TypeBuilder& t) {
    t.Field("bayrakSprite", &UlkeSecim::bayrakSprite);
    t.Field("nationOyuncuBayraklari", &UlkeSecim::nationOyuncuBayraklari);
    t.Field("girisPanelGO", &UlkeSecim::girisPanelGO);
    t.Field("ulkeSecPanel", &UlkeSecim::ulkeSecPanel);
    t.Field("statisticPanel", &UlkeSecim::statisticPanel);
    t.Field("countryCount", &UlkeSecim::countryCount);
    t.Method("UlkeSecimAc", &UlkeSecim::UlkeSecimAc);
    t.Method("BayrakSecHud", &UlkeSecim::BayrakSecHud);
    t.Method("BayrakGuncelle", &UlkeSecim::BayrakGuncelle);
}

void UlkeSecim::OnDestroy() {
    // Cleared only if it still points here, since another instance may have taken the pointer in
    // its Awake.
    if (Static.get() == this) Static = nullptr;
}

void UlkeSecim::UlkeSecimAc() {
    if (girisPanelGO) girisPanelGO->SetActive(false);
    if (statisticPanel) statisticPanel->SetActive(false);
    if (ulkeSecPanel) ulkeSecPanel->SetActive(true);
    if (auto* s = SoundController::Static.get()) s->PlayClickSound();
}

void UlkeSecim::BayrakSecHud() {
    ui::UIButton* pressed = ui::UIButton::Current();
    BayrakSec(pressed ? pressed->GetGameObject()->Name() : std::string());
}

void UlkeSecim::BayrakSec(const std::string& name) {
    if (auto* s = SoundController::Static.get()) s->PlayClickSound();
    engine::Log(name);
    int country = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), country);
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    // The whole name must be a number in range: "7" passes, "7a" stops before the end, and "16" is
    // too high at the default count.
    if (ec != std::errc() || end != name.data() + name.size() || country < 0 || country >= countryCount || !p)
        return;
    p->SetCountry(country);
    if (ulkeSecPanel) ulkeSecPanel->SetActive(false);
    if (girisPanelGO) {
        girisPanelGO->SetActive(true);
        if (auto* tween = girisPanelGO->GetComponent<ui::TweenScale>()) {
            tween->ResetToBeginning();
            tween->PlayForward();
        }
    }
    BayrakGuncelle();
}

void UlkeSecim::BayrakGuncelle() {
    ulkeInt = ShownCountry(countryCount);
    const std::string sprite = std::to_string(ulkeInt);
    if (bayrakSprite) bayrakSprite->SetSpriteName(sprite);
    for (auto& s : nationOyuncuBayraklari)
        if (s) s->SetSpriteName(sprite);
    if (FlagSystem* f = FlagSystem::Static.get()) f->FlagYerlestir();
}

void FlagSystem::Describe(engine::TypeBuilder& t) {
    t.Field("flags", &FlagSystem::flags);
    t.Field("flagMaterial", &FlagSystem::flagMaterial);
    t.Method("FlagYerlestir", &FlagSystem::FlagYerlestir);
}

void FlagSystem::OnDestroy() {
    if (Static.get() == this) Static = nullptr;
}

void FlagSystem::FlagYerlestir() {
    ulkeInt = ShownCountry(static_cast<int>(flags.size()));
    // With no flags ShownCountry gives 0, which is not below a size of 0, so this test keeps
    // flags[0] from being read.
    if (flagMaterial && ulkeInt < static_cast<int>(flags.size())) flagMaterial->SetMainTexture(flags[ulkeInt].get());
}
