#pragma once
// The menu's editor of the touch-button layout: the player drags the six button sprites and saves their
// world positions; the match HUD applies them.
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class ControlSettings : public engine::Behaviour {
public:
    engine::Ref<ui::UISprite> fireSprite, aimSprite, reloadSprite, weaponSprite, jumpSprite, healthSprite;
    engine::Ref<ui::UIDragObject> dragPanel;
    engine::Ref<engine::GameObject> kontrolSettingPanel, girisPanel;
    bool kayitli = false;

    // Moves the five saved buttons to their stored positions (missing keys read 0).
    void KontrolLoad();
    // Moves fire, aim, reload, weapon switch and jump to the stored or default positions; saves nothing.
    void DefaultAyarlar();
    // Saves "Kayitli" and the 15 positions, then opens the country selection or the entry panel.
    void KontrolKaydet();

    void Awake() override;
    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(ControlSettings)
