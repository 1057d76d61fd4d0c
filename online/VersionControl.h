#pragma once
// Compares the version on the application's store page with the running one and, when they differ, shows the
// update pop-up, whose button opens the store page.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/sdk/WebRequest.h"
#include "platform/ui/Widget.h"

class VersionControl : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> updatePopUp;
    engine::Ref<ui::UILabel> versionText;      // set in the scene, not read
    engine::Ref<engine::GameObject> girisEkrani;  // set in the scene, not read

    void Start() override;
    // The pop-up's update button.
    void UpdateGame();

    // The version the page publishes (blanks removed, lower case); none without the marker and its "</div>".
    static std::optional<std::string> StoreVersion(const std::string& page);
    // Blanks removed, lower case.
    static std::string Normalised(const std::string& version);

    static void Describe(engine::TypeBuilder& t) {
        t.Field("updatePopUp", &VersionControl::updatePopUp);
        t.Field("versionText", &VersionControl::versionText);
        t.Field("girisEkrani", &VersionControl::girisEkrani);
        t.Method("UpdateGame", &VersionControl::UpdateGame);
    }

private:
    engine::Routine CheckVersion();
    std::shared_ptr<sdk::WebRequest> request_;
};
ENGINE_COMPONENT(VersionControl)
