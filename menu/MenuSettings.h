#pragma once
// The settings screen's other components: music volume, look sensitivity and fire mode (MainSetting), the
// interface language (LanguageSystem) and the realtime service's region (ServerSelection).
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class MainSetting : public engine::Behaviour {
public:
    engine::Ref<ui::UISlider> musicSlader, sensitivitySlader;
    float music_value = 0.2f, sensitivity_value = 1.5f;
    std::vector<engine::Ref<ui::UIToggle>> fireOptions;  // 0 automatic, 1 manual
    int optionID = 0;

    void Start() override;
    void SettingLoad();
    // Stores the sliders: music as it stands, sensitivity times 3 (below 0.1: 0.3).
    void SettingSave();
    void AutoFire();
    void ManuelFire();
    void SetOption(int id);

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine UpdateFireOptions();
};
ENGINE_COMPONENT(MainSetting)

class LanguageSystem : public engine::Behaviour {
public:
    int languageID = 0;
    static constexpr const char* kLanguages[3] = {"English", "Turkish", "Russian"};

    void Start() override { OtomatikDilSecim(); }
    void OtomatikDilSecim();
    void English() { Choose(0); }
    void Turkish() { Choose(1); }
    void Russian() { Choose(2); }

    static void Describe(engine::TypeBuilder& t);

private:
    void Choose(int id);
};
ENGINE_COMPONENT(LanguageSystem)

class ServerSelection : public engine::Behaviour {
public:
    engine::Ref<ui::UILabel> serverName;

    void EuServer() { Choose(0); }
    void USServer() { Choose(1); }
    void AsiaServer() { Choose(2); }
    void AuServer() { Choose(3); }
    void JpServer() { Choose(4); }
    void ServerSettingLoad();

    static void Describe(engine::TypeBuilder& t);

private:
    void Choose(int server);
};
ENGINE_COMPONENT(ServerSelection)
