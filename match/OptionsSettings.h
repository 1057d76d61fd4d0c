#pragma once
// The legacy options window: resolution and quality choosers and the look-sensitivity slider. The match
// controller switches it on while its options flag is set; it draws every frame while on.
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"

class RoomController;
class ConnectMenu;

class OptionsSettings : public engine::Behaviour {
public:
    engine::Ref<RoomController> rc;
    engine::Ref<ConnectMenu> cm;
    std::vector<engine::Resolution> screenReolsutions;
    std::vector<std::string> availableQualities;
    int selectedResolution = 0, selectedQuality = 0;
    float mouseSensitivity = 1.5f;
    std::string qualityPrefsName = "Quality";
    std::string mouseSensitivityPrefsName = "MouseSensitivity";

    void Start() override { SetEnabled(false); }
    // Each opening starts the slider at the present look sensitivity.
    void OnEnable() override;
    void OnGUI() override;
    void SetFullscreen() {}

    void Close();
    void Save();

    static void Describe(engine::TypeBuilder& t) {
        t.Field("availableQualities", &OptionsSettings::availableQualities);
    }

private:
    void DrawWindow();
};
ENGINE_COMPONENT(OptionsSettings)
