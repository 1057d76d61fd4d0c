#pragma once
// Weapon decal skins: cases (50 gold or a video) give a random skin; an owned skin is applied to the weapon
// the shop shows. Ownership and the applied skins are kept in preferences, per account.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Texture.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/Widget.h"

class SkinSistemi : public engine::Behaviour {
public:
    using GO = engine::Ref<engine::GameObject>;
    static inline engine::Ref<SkinSistemi> Static;
    static constexpr int kCaseGold = 50;

    std::vector<engine::Ref<engine::Texture2D>> skins;
    std::vector<engine::Ref<engine::Material>> gunMaterials;
    std::vector<GO> kilitler;
    GO skinEkrani, silahEkrani, caseEkrani, openBoxButton, applyButtonGo, caseOpened, caseClosed;
    engine::Ref<ui::UITweener> caseAnimation;  // its end calls OpenedCase
    engine::Ref<ui::UITexture> gelenSkin;
    engine::Ref<engine::ParticleSystem> sprayEffect;

    int skinIndexCurrent = -1, randomSkin = -1, lastSkin = -1, totalGold = 0;
    bool skinAlindi = false;
    float rndDecalX = 0, rndDecalY = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SkinEkraniAc();
    void ChooseSkin(int k);
    void DefaultSkin();
    void ApplySkin();
    void Back();
    void CaseEkraniAc();
    void CaseEkraniKapa();
    void OpenCaseGold();
    void VideoIzle_Case();
    // The payout of the case video.
    void OpenCaseVideo();
    void OpenedCase();
    void Get();
    void UpdateSkinPanel();
    void SkinsUpdate();

#define DROVASK_SKIN(k) \
    void Skin##k() { ChooseSkin(k); }
    DROVASK_SKIN(0) DROVASK_SKIN(1) DROVASK_SKIN(2) DROVASK_SKIN(3) DROVASK_SKIN(4) DROVASK_SKIN(5) DROVASK_SKIN(6)
    DROVASK_SKIN(7) DROVASK_SKIN(8) DROVASK_SKIN(9) DROVASK_SKIN(10) DROVASK_SKIN(11) DROVASK_SKIN(12)
    DROVASK_SKIN(13) DROVASK_SKIN(14) DROVASK_SKIN(15) DROVASK_SKIN(16) DROVASK_SKIN(17) DROVASK_SKIN(18)
    DROVASK_SKIN(19) DROVASK_SKIN(20) DROVASK_SKIN(21)
#undef DROVASK_SKIN

    static void Describe(engine::TypeBuilder& t);

private:
    // Draws the skin, stores it as owned, then shows the case opening.
    void GiveRandomSkin();
    void StartCaseAnimation();
    engine::Material* ShownMaterial() const;
    static void Show(const GO& go, bool on) {
        if (go) go->SetActive(on);
    }
};
ENGINE_COMPONENT(SkinSistemi)
