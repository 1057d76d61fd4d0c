/*
 * Backs the settings components, which load preferences, hand them to the game and write the
 * player's choices back. MainSetting reads its sliders on saving, while the language and region
 * buttons apply and store at once. Language and region are stored as indexes into fixed tables, so
 * reordering a table changes what an existing preference means.
 */
#include "menu/MenuSettings.h"

#include "foundation/NetworkCallbacks.h"
#include "foundation/SoundController.h"
#include "match/GameSettings.h"
#include "menu/ConnectMenu.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/Localization.h"

using engine::PlayerPrefs;

namespace {
void Click() {
    if (SoundController* s = SoundController::Static.get()) s->PlayClickSound();
}
}  // namespace

// ---- MainSetting ----

void MainSetting::Describe(engine::TypeBuilder& t) {
    t.Field("musicSlader", &MainSetting::musicSlader);
    t.Field("sensitivitySlader", &MainSetting::sensitivitySlader);
    t.Field("fireOptions", &MainSetting::fireOptions);
    t.Method("SettingSave", &MainSetting::SettingSave);
    t.Method("AutoFire", &MainSetting::AutoFire);
    t.Method("ManuelFire", &MainSetting::ManuelFire);
}

void MainSetting::Start() {
    SettingLoad();
    StartCoroutine(UpdateFireOptions());
}

void MainSetting::SettingLoad() {
    music_value = PlayerPrefs::GetFloat("music_value", 0.2f);
    if (musicSlader) musicSlader->SetValue(music_value);
    sensitivity_value = PlayerPrefs::GetFloat("sensitivity_value", 1.5f);
    GameSettings::mouseSensitivity = sensitivity_value;
    // The slider shows a third of the sensitivity: the default 1.5 puts it at 0.5. SettingSave
    // multiplies by the same 3.
    if (sensitivitySlader) sensitivitySlader->SetValue(sensitivity_value / 3.0f);
}

engine::Routine MainSetting::UpdateFireOptions() {
    co_await engine::WaitForSeconds(1);
    optionID = PlayerPrefs::GetInt("FireOption", 0);
    // Any other stored number leaves the toggles as the scene set them.
    if (optionID == 0 || optionID == 1) SetOption(optionID);
}

void MainSetting::SettingSave() {
    Click();
    // Without a slider the member keeps its current value, and that is what gets stored below.
    if (musicSlader) music_value = musicSlader->Value();
    if (sensitivitySlader) {
        sensitivity_value = sensitivitySlader->Value() * 3.0f;
        // A slider at 0.02 gives 0.06 and is stored as 0.3, while 0.04 gives 0.12 and is kept. A
        // slider pulled to zero therefore still lets the player look around.
        if (sensitivity_value < 0.1f) sensitivity_value = 0.3f;
    }
    PlayerPrefs::SetFloat("music_value", music_value);
    PlayerPrefs::SetFloat("sensitivity_value", sensitivity_value);
    // Puts the new sensitivity to use at once, without another SettingLoad.
    GameSettings::mouseSensitivity = sensitivity_value;
}

void MainSetting::AutoFire() {
    PlayerPrefs::SetInt("FireOption", 0);
    SetOption(0);
}

void MainSetting::ManuelFire() {
    PlayerPrefs::SetInt("FireOption", 1);
    SetOption(1);
}

// Marks the toggles only. The buttons write the preference themselves, so the start-up path can
// call this without storing anything.
void MainSetting::SetOption(int id) {
    if (id < 0 || id > 1) return;
    for (int i = 0; i < static_cast<int>(fireOptions.size()) && i < 2; ++i)
        if (fireOptions[i]) fireOptions[i]->Set(i == id, false);
}

// ---- LanguageSystem ----

void LanguageSystem::Describe(engine::TypeBuilder& t) {
    t.Method("English", &LanguageSystem::English);
    t.Method("Turkish", &LanguageSystem::Turkish);
    t.Method("Russian", &LanguageSystem::Russian);
}

void LanguageSystem::OtomatikDilSecim() {
    languageID = PlayerPrefs::GetInt("Language", 0);
    // The range test guards the table index; a number outside 0..2 leaves the current language in
    // place.
    if (languageID >= 0 && languageID < 3) ui::Localization::Default().SetLanguage(kLanguages[languageID]);
}

// Indexes the table unchecked, so id must be 0..2, as the three language methods pass it.
void LanguageSystem::Choose(int id) {
    ui::Localization::Default().SetLanguage(kLanguages[id]);
    PlayerPrefs::SetInt("Language", id);
    languageID = id;
}

// ---- ServerSelection ----

void ServerSelection::Describe(engine::TypeBuilder& t) {
    t.Field("serverName", &ServerSelection::serverName);
    t.Method("EuServer", &ServerSelection::EuServer);
    t.Method("USServer", &ServerSelection::USServer);
    t.Method("AsiaServer", &ServerSelection::AsiaServer);
    t.Method("AuServer", &ServerSelection::AuServer);
    t.Method("JpServer", &ServerSelection::JpServer);
    t.Method("ServerSettingLoad", &ServerSelection::ServerSettingLoad);
}

void ServerSelection::Choose(int server) {
    Click();
    // Without a client the region is not applied here, but the preference is still stored, and
    // ServerSettingLoad can apply it once a client exists.
    if (rt::Client* c = NetworkCallbacks::Client()) c->Settings().preferredRegion = ConnectMenu::kRegions[server];
    if (serverName) serverName->SetText(std::string("Server : ") + ConnectMenu::kRegions[server]);
    PlayerPrefs::SetInt("Server", server);
}

void ServerSelection::ServerSettingLoad() {
    rt::Client* c = NetworkCallbacks::Client();
    const int server = PlayerPrefs::GetInt("Server", 0);
    if (c && server >= 0 && server < 5) c->Settings().preferredRegion = ConnectMenu::kRegions[server];
    // Reads the region back from the client instead of the table, so after an out-of-range
    // preference the label still names the region the client holds.
    if (serverName && c) serverName->SetText("Server : " + c->Settings().preferredRegion);
}
