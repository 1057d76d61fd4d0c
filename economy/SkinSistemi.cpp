// SkinSistemi: choosing and applying skins, buying and opening cases.
#include "economy/SkinSistemi.h"

#include <string>

#include "economy/AdPlacements.h"
#include "economy/SilahSecim.h"
#include "foundation/CoinController.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "foundation/UserPrefs.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

using engine::PlayerPrefs;

namespace {
SoundController* Sound() { return SoundController::Static.get(); }
void Click() {
    if (auto* s = Sound()) s->PlayClickSound();
}
// The number is appended before UserPrefKey is applied, so "GunSkin" with 3 goes in as "GunSkin3".
// "GunSkin" keys are numbered by weapon, "GunSkinAlindi" keys by skin.
std::string Key(const char* base, int n) { return UserPrefKey(base + std::to_string(n)); }
}  // namespace

void SkinSistemi::Awake() {
    Static = this;
    // The case video opens a case on the skin screen open when it pays.
    AdPlacements::shopPayoffs.skinCase = [] {
        // The callback captures nothing and looks Static up when the video pays, so a screen
        // destroyed in the meantime is logged instead of being called through a stale pointer.
        if (auto* s = Static.get())
            s->OpenCaseVideo();
        else
            engine::LogWarning("SkinSistemi: case video: the skin screen is gone; nothing paid");
    };
}

void SkinSistemi::OnDestroy() {
    // Static is cleared only while it still names this object; a newer screen whose Awake already
    // ran keeps its registration.
    if (Static.get() == this) Static = nullptr;
}

void SkinSistemi::Start() {
    UpdateSkinPanel();
    SkinsUpdate();
}

// Gives the material of the weapon the shop shows, with gunMaterials indexed by currentGunIndex. A
// missing shop yields index -1 and so takes the same logged null path as an index out of range or
// an empty slot; callers must test the result.
engine::Material* SkinSistemi::ShownMaterial() const {
    SilahSecim* shop = SilahSecim::Static.get();
    const int i = shop ? shop->currentGunIndex : -1;
    if (i < 0 || i >= static_cast<int>(gunMaterials.size()) || !gunMaterials[static_cast<std::size_t>(i)]) {
        engine::LogError("SkinSistemi: no material for weapon " + std::to_string(i));
        return nullptr;
    }
    return gunMaterials[static_cast<std::size_t>(i)].get();
}

void SkinSistemi::SkinEkraniAc() {
    Click();
    Show(skinEkrani, true);
    Show(silahEkrani, false);
}

// Previews skin k on the shown weapon, owned or not; the choice is not stored until ApplySkin.
void SkinSistemi::ChooseSkin(int k) {
    if (k < 0 || k >= static_cast<int>(skins.size())) {
        engine::LogError("SkinSistemi: no skin " + std::to_string(k));
        return;
    }
    if (sprayEffect) {
        sprayEffect->Stop(true, true);
        sprayEffect->Play();
    }
    skinIndexCurrent = k;
    if (engine::Material* m = ShownMaterial()) {
        m->SetTexture("_DecalTex", skins[static_cast<std::size_t>(k)].get());
        // Each choice draws a fresh offset on both axes, so the same skin can land elsewhere on
        // the weapon the next time. The offset is not stored.
        rndDecalX = engine::Random::Range(0.0f, 1.0f);
        rndDecalY = engine::Random::Range(0.0f, 1.0f);
        m->SetTextureOffset("_DecalTex", {rndDecalX, rndDecalY});
    }
    // Ownership picks one of the two buttons: an owned skin offers apply, an unowned one offers
    // the case. This runs even when no material was found.
    skinAlindi = PlayerPrefs::GetInt(Key("GunSkinAlindi", k), 0) == 1;
    Show(applyButtonGo, skinAlindi);
    Show(openBoxButton, !skinAlindi);
    if (auto* s = Sound()) s->PlaySpray();
}

void SkinSistemi::DefaultSkin() {
    // -1 stands for no skin. ApplySkin lets it past the ownership test and stores it, and
    // SkinsUpdate reads the same -1 for a weapon with no stored value.
    skinIndexCurrent = -1;
    if (engine::Material* m = ShownMaterial()) m->SetTexture("_DecalTex", nullptr);
    if (auto* s = Sound()) s->PlaySpray();
}

void SkinSistemi::ApplySkin() {
    SilahSecim* shop = SilahSecim::Static.get();
    if (!shop) return;
    // Only an owned skin (or none) is stored for the weapon.
    if (skinIndexCurrent >= 0 && PlayerPrefs::GetInt(Key("GunSkinAlindi", skinIndexCurrent), 0) != 1) return;
    PlayerPrefs::SetInt(Key("GunSkin", shop->currentGunIndex), skinIndexCurrent);
    Click();
    Show(skinEkrani, false);
    Show(silahEkrani, true);
}

void SkinSistemi::Back() {
    SkinsUpdate();
    Click();
    Show(skinEkrani, false);
    if (silahEkrani) {
        silahEkrani->SetActive(true);
        if (auto* tween = silahEkrani->GetComponent<ui::TweenScale>()) {
            // Rewinding first makes the scale animation play from its start on each return.
            tween->ResetToBeginning();
            tween->PlayForward();
        }
    }
}

void SkinSistemi::CaseEkraniAc() {
    Click();
    Show(caseEkrani, true);
    Show(skinEkrani, false);
}

void SkinSistemi::CaseEkraniKapa() {
    Click();
    Show(caseEkrani, false);
    Show(skinEkrani, true);
}

void SkinSistemi::OpenCaseGold() {
    Profile* p = SM::sm() && SM::sm()->profile ? SM::Profile() : nullptr;
    totalGold = p ? p->TotalGold() : 0;
    if (CoinController::SpendGold(kCaseGold)) GiveRandomSkin();
    Click();
}

// Only asks for the video; the case itself is opened by the callback set in Awake. With no ad
// ready, nothing but the click happens.
void SkinSistemi::VideoIzle_Case() {
    Click();
    if (AdPlacements* a = AdPlacements::Static.get(); a && a->gostermeyeHazir)
        a->GetGameObject()->SendMessage("VideoReklami_Case", {}, engine::SendMessageOptions::RequireReceiver);
}

void SkinSistemi::OpenCaseVideo() { GiveRandomSkin(); }

void SkinSistemi::GiveRandomSkin() {
    if (skins.empty()) {
        engine::LogError("SkinSistemi: no skins");
        return;
    }
    // The draw covers the whole list and does not leave out owned skins; a duplicate just stores 1
    // again. The result is used as an index, so the upper bound must be exclusive.
    randomSkin = engine::Random::Range(0, static_cast<int>(skins.size()));
    // Ownership is stored before the animation starts, so leaving the screen halfway through does
    // not lose the skin.
    PlayerPrefs::SetInt(Key("GunSkinAlindi", randomSkin), 1);
    StartCaseAnimation();
}

void SkinSistemi::StartCaseAnimation() {
    // With no tween there is no end event to wait for, so the opened case is shown at once.
    if (!caseAnimation) {
        OpenedCase();
        return;
    }
    caseAnimation->ResetToBeginning();
    caseAnimation->PlayForward();
}

void SkinSistemi::OpenedCase() {
    if (auto* s = Sound()) s->PlayOpenCase();
    Show(caseOpened, true);
    Show(caseClosed, false);
    // randomSkin is -1 until the first draw, and OpenedCase is also reachable by its registered
    // name, so the index is checked again here.
    if (gelenSkin && randomSkin >= 0 && randomSkin < static_cast<int>(skins.size()) && skins[static_cast<std::size_t>(randomSkin)])
        gelenSkin->texture = skins[static_cast<std::size_t>(randomSkin)]->Name();
    UpdateSkinPanel();
}

void SkinSistemi::Get() {
    Click();
    Show(caseOpened, false);
    Show(caseClosed, true);
    Show(skinEkrani, true);
    Show(caseEkrani, false);
}

// Shows lock k while skin k is not owned, so kilitler must be in the same order as skins. A
// missing preference reads as 0 and keeps the lock.
void SkinSistemi::UpdateSkinPanel() {
    for (int k = 0; k < static_cast<int>(kilitler.size()); ++k)
        Show(kilitler[static_cast<std::size_t>(k)], PlayerPrefs::GetInt(Key("GunSkinAlindi", k), 0) != 1);
}

void SkinSistemi::SkinsUpdate() {
    for (int n = 0; n < static_cast<int>(gunMaterials.size()); ++n) {
        lastSkin = PlayerPrefs::GetInt(Key("GunSkin", n), -1);
        if (lastSkin == -1) continue;
        rndDecalX = engine::Random::Range(0.0f, 1.0f);
        rndDecalY = engine::Random::Range(0.0f, 1.0f);
    }
    UpdateSkinPanel();
}

void SkinSistemi::Describe(engine::TypeBuilder& t) {
    using S = SkinSistemi;
#define F(name) t.Field(#name, &S::name)
    F(skins); F(gunMaterials); F(kilitler); F(skinEkrani); F(silahEkrani); F(caseEkrani); F(openBoxButton);
    F(applyButtonGo); F(caseOpened); F(caseClosed); F(caseAnimation); F(gelenSkin); F(sprayEffect);
#undef F
// Methods are registered under their own identifiers, so a rename changes the registered name too.
// ChooseSkin takes an argument and is reached through the Skin wrappers; a further skin button
// needs both a wrapper in the header and an entry here.
#define M(name) t.Method(#name, &S::name)
    M(SkinEkraniAc); M(DefaultSkin); M(ApplySkin); M(Back); M(CaseEkraniAc); M(CaseEkraniKapa); M(OpenCaseGold);
    M(VideoIzle_Case); M(OpenCaseVideo); M(OpenedCase); M(Get);
    M(Skin0); M(Skin1); M(Skin2); M(Skin3); M(Skin4); M(Skin5); M(Skin6); M(Skin7); M(Skin8); M(Skin9); M(Skin10);
    M(Skin11); M(Skin12); M(Skin13); M(Skin14); M(Skin15); M(Skin16); M(Skin17); M(Skin18); M(Skin19); M(Skin20);
    M(Skin21);
#undef M
}
