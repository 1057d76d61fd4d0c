#pragma once
// The menu's country choice: its panel, the flag controls (named by country number) that set the profile's
// country, and the player's flag shown in the menu and on the player's model (FlagSystem).
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Material.h"
#include "platform/ui/Widget.h"

class UlkeSecim : public engine::Behaviour {
public:
    static inline engine::Ref<UlkeSecim> Static;

    int ulkeInt = 0;
    engine::Ref<ui::UISprite> bayrakSprite;
    std::vector<engine::Ref<ui::UISprite>> nationOyuncuBayraklari;
    engine::Ref<engine::GameObject> girisPanelGO, ulkeSecPanel, statisticPanel;
    int countryCount = 16;  // flag controls "0" .. countryCount - 1

    void Awake() override { Static = this; }
    void Start() override { BayrakGuncelle(); }
    void OnDestroy() override;

    void UlkeSecimAc();
    // The pressed flag control's name is the country; a name that is not a country of the table changes nothing.
    void BayrakSecHud();
    void BayrakSec(const std::string& controlName);
    void BayrakGuncelle();

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(UlkeSecim)

class FlagSystem : public engine::Behaviour {
public:
    static inline engine::Ref<FlagSystem> Static;

    std::vector<engine::Ref<engine::Texture2D>> flags;
    engine::Ref<engine::Material> flagMaterial;
    int ulkeInt = 0;

    void Awake() override { Static = this; }
    void Start() override { FlagYerlestir(); }
    void OnDestroy() override;
    void FlagYerlestir();

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(FlagSystem)

// The profile's country for display: 0 when none is chosen (negative), when it is not below `count` (the
// table's length), or when there is no profile.
int ShownCountry(int count);
