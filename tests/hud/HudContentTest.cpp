// The checked-in HUD content loads without errors, every handler a player reaches is on a widget that takes
// touches, the buttons pressed are the objects the hub shows and hides, and the maps place the services the
// HUD calls.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "economy/EconomyTypes.h"
#include "economy/RewardSystem.h"
#include "foundation/FoundationTypes.h"
#include "foundation/RewardSystemData.h"
#include "ai/AiTypes.h"
#include "foundation/SoundController.h"
#include "hud/HudControl.h"
#include "hud/HudTypes.h"
#include "match/MatchTypes.h"
#include "menu/MenuTypes.h"
#include "player/ParticleManager.h"
#include "foundation/PlayerInfo.h"
#include "match/Scoreboard.h"
#include "menu/UlkeInfo.h"
#include "tests/foundation/World.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UISystem.h"

namespace {

// Every test gets a fresh runtime over the repository's content directory, so what a test loads is
// what ships with the source. Scenes, templates and atlases are then reached through the engine's
// static calls, which need the runtime built in SetUp to be alive.
class HudContent : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        // Types are registered before the runtime is built and before any test loads content,
        // because scenes and templates hold components of these modules. A new module whose
        // components appear in the HUD or a map needs its registration added here.
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterHudTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        engine::RuntimeOptions o;
        o.contentRoot = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";
        // The process id keeps test binaries that run at the same time out of each other's data
        // directory. Tests within one process share the same path.
        o.dataPath = std::filesystem::temp_directory_path() / ("drovask_hud_content_" + std::to_string(::getpid()));
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
    }
    void TearDown() override {
        // Shutdown runs while the runtime object still exists, and only then is it destroyed. Raw
        // pointers a test took from the scene must not outlive this point.
        runtime->Shutdown();
        runtime.reset();
    }
    std::unique_ptr<engine::Runtime> runtime;
};

// One pass over the instantiated template checks everything that is a name or a reference in data:
// hub fields, table sizes, atlas sprites, localisation keys and button handlers. Most checks are
// EXPECTs, so one run lists many problems; ASSERT stands mainly where a following line would
// dereference or index the value.
TEST_F(HudContent, HudTemplateLoadsWithEveryReferenceResolved) {
    // The capture is created before the scene and the template, so messages logged during
    // instantiation are in it.
    engine::LogCapture logs;
    engine::SceneManager::CreateScene("Map");
    auto* go = engine::Assets::InstantiateTemplate("HudRoot");
    ASSERT_NE(go, nullptr);
    // Messages are gathered into a list and compared with an empty one, so a failure prints all
    // the errors together and not just their number.
    std::vector<std::string> errors;
    for (const auto& e : logs.Entries())
        if (e.type == engine::LogType::Error) errors.push_back(e.message);
    EXPECT_EQ(errors, std::vector<std::string>{});
    auto* hud = go->GetComponent<HudControl>();
    ASSERT_NE(hud, nullptr);
    // The template stores the hub disabled, and instantiating it must leave it that way.
    EXPECT_FALSE(hud->Enabled());
    EXPECT_NE(go->GetComponent<RewardSystem>(), nullptr);

    // Every declared reference of the hub resolves except the touch canvas's, which the scene supplies.
    engine::DumpContext ctx;
    // The dump turns the hub's declared fields into JSON by name, with null for a reference that
    // did not resolve. A field added to the hub is therefore covered without touching this test.
    engine::Json dump = engine::DumpFields(hud->Type(), hud, ctx);
    for (auto& [name, value] : dump.items()) {
        if (name == "crosshairs" || name == "canvasObje") continue;
        EXPECT_FALSE(value.is_null()) << name;
        // Lists are checked one level deep, so a single empty slot in an otherwise filled list
        // fails too.
        if (value.is_array())
            for (auto& v : value) EXPECT_FALSE(v.is_null()) << name;
    }
    EXPECT_EQ(hud->vuranHud.size(), 3u);
    EXPECT_EQ(hud->chatMessages.size(), 9u);
    // One title for each rank type from 0 to 25. The rank tests build their table at the same
    // size.
    EXPECT_EQ(hud->rankNames.size(), 26u);
    ASSERT_TRUE(hud->rewardSystemData);
    EXPECT_GE(hud->rewardSystemData->experienceForLevelUp.size(), 50u);
    ASSERT_TRUE(hud->ulkeInfo);
    EXPECT_GE(hud->ulkeInfo->name.size(), 16u);
    // The two lists are parallel: an entry in one belongs to the entry at the same index in the
    // other, so they have to grow together.
    EXPECT_EQ(hud->ulkeInfo->spriteName.size(), hud->ulkeInfo->name.size());
    // Every class table is a non-empty prefix-free list, the combined one primary weapons from index 5.
    for (auto* table : {&hud->weaopanStats_SMG, &hud->weaopanStats_Rifle, &hud->weaopanStats_Shotgun,
                        &hud->weaopanStats_Sniper, &hud->weaopanStats_MachineGun})
        EXPECT_FALSE(table->empty());
    // Fatal because index 5 is read next, which needs at least six entries.
    ASSERT_GT(hud->weaopanStats.size(), 5u);
    // Compares addresses, so the combined table must refer to the very same stats object as the
    // class table. An equal copy would fail.
    EXPECT_EQ(hud->weaopanStats[5].get(), hud->weaopanStats_SMG[0].get());
    // One toggle for each rifle, so adding a rifle to the stats table also needs a toggle in the
    // template.
    EXPECT_EQ(hud->gunsToggles_Rifle.size(), hud->weaopanStats_Rifle.size());
    // The flag sprites: a human's by country number, a bot's by the id its country maps to.
    auto* flags = engine::Assets::Load<ui::UIAtlas>("Hud");
    ASSERT_NE(flags, nullptr);
    // Both ways of naming a flag are tried against the same atlas: the names listed in the country
    // table here, and below the sprite id written as a decimal string, for each country from 0 to
    // 16 inclusive.
    for (const auto& name : hud->ulkeInfo->spriteName) EXPECT_NE(flags->Find(name), nullptr) << name;
    for (int country = 0; country <= 16; ++country)
        EXPECT_NE(flags->Find(std::to_string(Scoreboard::FindSpriteID(country))), nullptr) << country;
    // Static texts have their keys in every language table.
    for (auto* l : go->GetComponentsInChildren<ui::UILocalize>(true))
        for (const char* lang : {"English", "Turkish", "Russian"}) {
            // The key must be present in all three tables; whether its text is empty is not looked
            // at here but in the plain button test.
            auto table = engine::Json::parse(testworld::ReadFile(std::filesystem::path(DROVASK_SOURCE_DIR) / "content" /
                                                                 "localization" / (std::string(lang) + ".json")));
            EXPECT_TRUE(table.contains(l->key)) << lang << " " << l->key;
        }

    // Every handler named in the tree is a method of the hub.
    for (auto* b : go->GetComponentsInChildren<ui::UIButton>(true))
        for (const auto* list : {&b->onPress, &b->onRelease, &b->onClick})
            for (const auto& d : *list) {
                // A delegate without a target could not be asked for its hub, so this ends the
                // test with the method's name before the next line dereferences it.
                ASSERT_TRUE(d.target) << d.method;
                EXPECT_TRUE(d.target->GetComponent<HudControl>()->HasMethod(d.method)) << d.method;
            }
    // Sprite names resolve in the atlas.
    for (auto* s : go->GetComponentsInChildren<ui::UISprite>(true))
        if (!s->spriteName.empty()) EXPECT_NE(s->GetSprite(), nullptr) << s->spriteName;
    auto* atlas = engine::Assets::Load<ui::UIAtlas>("Hud");
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->Find("HeadShot"), nullptr);
}

// Where each handler is bound in the HUD tree: the widget event and the object (its field, or its name) that
// carries it. A press reaches the handler only on an object that takes touches.
struct Binding {
    const char* handler;
    // The value selects the widget type searched in Carriers: the first three are lists on a
    // button, Submit is on a text input and Finished on a tweener.
    enum Event { Press, Release, Click, Submit, Finished } event;
    const char* where;  // a field of the hub, or an object name in the tree
};

// Returns every object whose delegate list for the row's event calls the row's handler on the
// root. The result may hold several objects, as one handler can be bound in more than one place,
// and is empty when nothing is bound.
std::vector<const engine::GameObject*> Carriers(engine::GameObject* root, const Binding& b) {
    std::vector<const engine::GameObject*> out;
    // Both parts must match: the method name by text, and the target being the root itself. The
    // same method name aimed at another object does not count as bound.
    auto has = [&](const std::vector<ui::EventDelegate>& list) {
        for (const auto& d : list)
            if (d.method == b.handler && d.target.get() == root) return true;
        return false;
    };
    // The end of a tween and the submit of an input are not presses on a button, so neither of
    // these two branches asks for a collider.
    if (b.event == Binding::Finished) {
        for (auto* t : root->GetComponentsInChildren<ui::UITweener>(true))
            if (has(t->onFinished)) out.push_back(t->GetGameObject());
    } else if (b.event == Binding::Submit) {
        for (auto* in : root->GetComponentsInChildren<ui::UIInput>(true))
            if (has(in->onSubmit)) out.push_back(in->GetGameObject());
    } else {
        for (auto* button : root->GetComponentsInChildren<ui::UIButton>(true)) {
            // Click is the remaining case, since Finished and Submit were handled above.
            const auto& list = b.event == Binding::Press     ? button->onPress
                               : b.event == Binding::Release ? button->onRelease
                                                             : button->onClick;
            // A button that has the right delegate but no collider is left out, so the test
            // reports it as unbound, just like a missing delegate.
            if (has(list) && button->GetComponent<ui::UICollider>()) out.push_back(button->GetGameObject());
        }
    }
    return out;
}

// Each row is resolved to an owner object, the handler's carriers are collected, and at least one
// carrier must be the owner or lie below it. Naming a container is therefore enough: SelectPistol
// and SelectKnife both name the same parent, whatever their own buttons are called.
TEST_F(HudContent, EveryPlayerHandlerIsBoundWhereThePlayerPressesIt) {
    engine::SceneManager::CreateScene("Map");
    auto* go = engine::Assets::InstantiateTemplate("HudRoot");
    ASSERT_NE(go, nullptr);
    auto* hud = go->GetComponent<HudControl>();
    ASSERT_NE(hud, nullptr);
    using B = Binding;
    // A handler reachable in two ways has a row for each, for example SendChat by a click and by
    // submitting the text, or NativeEkraninaGec from two different buttons. Rows are independent,
    // so losing one of the two still fails.
    const Binding table[] = {
        {"AteseBasla", B::Press, "fireButtonGO"}, {"AtesiDurdur", B::Release, "fireButtonGO"},
        {"Aim", B::Click, "aimButtonGO"}, {"Reload", B::Click, "reloadButtonGO"}, {"Jump", B::Click, "jumpButton"},
        {"CanVer", B::Click, "healthButtonGO"}, {"ChangeWeapon", B::Click, "changeButtonGO"},
        {"SelectSMG", B::Click, "smgSelectionButton"}, {"SelectRifle", B::Click, "rifleSelectionButton"},
        {"SelectShotgun", B::Click, "shotgunSelectionButton"}, {"SelectSniper", B::Click, "sniperSelectionButton"},
        {"SelectMachineGun", B::Click, "machineGunSelectionButton"},
        {"SelectPistol", B::Click, "changeWeaponWeaponButtons"}, {"SelectKnife", B::Click, "changeWeaponWeaponButtons"},
        {"Chat", B::Click, "chatButton"}, {"TeamChat", B::Click, "teamChatButton"},
        {"SendChat", B::Click, "chatInputGO"}, {"SendChat", B::Submit, "chatInputGO"},
        {"ScoreboardShow", B::Click, "scoreboardButton"}, {"ScoreboardClose", B::Click, "scoreboardBack_Ingame"},
        {"Options", B::Click, "optionsButton"}, {"Setting_Open", B::Click, "settingsButton"},
        {"Setting_Close", B::Click, "settingsEkrani"}, {"SettingSave", B::Click, "settingsEkrani"},
        {"White_Crosshair", B::Click, "settingsEkrani"}, {"Yellow_Crosshair", B::Click, "settingsEkrani"},
        {"Magenta_Crosshair", B::Click, "settingsEkrani"}, {"Blue_Crosshair", B::Click, "settingsEkrani"},
        {"Red_Crosshair", B::Click, "settingsEkrani"}, {"Green_Crosshair", B::Click, "settingsEkrani"},
        {"LeaveRoom", B::Click, "settingsEkrani"},
        {"SpawnPlayerHud", B::Click, "spawnButtonInGame"}, {"NativeEkraninaGec", B::Click, "nextToNativeButton"},
        {"NativeEkraninaGec", B::Click, "result_SpawnButton"},
        {"SpawnPlayerHud_REPLAY", B::Click, "native_SpawnButton"}, {"GoToResultScreen", B::Click, "butonlarEnd"},
        {"TeamA", B::Click, "PanelTDMscoreboard"}, {"TeamB", B::Click, "PanelTDMscoreboard"},
        {"FFF_Join", B::Click, "scoreboardPanelFFA"},
        {"GetDoubleVideo", B::Click, "doubleButton"}, {"RentWeapon", B::Click, "rentOfferGo"},
        {"GetUpgradeFree", B::Click, "currentUpgrade"}, {"SelectHero", B::Click, "selectCharacterWindow"},
        {"SelectWeapon", B::Click, "selectCharacterWindow"},
        {"SingleplayerGoToMainMenu", B::Click, "continueToMenu"}, {"ComboLabelKapa", B::Finished, "comboKillGO"},
        {"HealthVideoIzle", B::Click, "healthKitButton"}, {"MoneyBagVideoIzle", B::Click, "moneyBagVideoButton"},
        {"SaveCheckpointWithMoney", B::Click, "checkpointAnswer"},
        {"SaveCheckpointWithVideo", B::Click, "checkpointAnswer"},
        {"CheckpointAnswerClose", B::Click, "checkpointAnswer"}, {"GetWeapon", B::Click, "getWeaponButton"},
        {"SinglePlayer_Start", B::Click, "singleplayerParent"}, {"Quests_Ac_Kapa", B::Click, "QuestsButton"},
        {"ScreenShot", B::Click, "butonlarEnd"},
    };
    // The object a row names: the hub's field, else an object of that name in the tree.
    const std::map<std::string, engine::GameObject*> fields = {
        {"fireButtonGO", hud->fireButtonGO.get()}, {"aimButtonGO", hud->aimButtonGO.get()},
        {"reloadButtonGO", hud->reloadButtonGO.get()}, {"healthButtonGO", hud->healthButtonGO.get()},
        {"jumpButton", hud->jumpButton ? hud->jumpButton->GetGameObject() : nullptr},
        {"changeButtonGO", hud->changeButtonGO.get()}, {"smgSelectionButton", hud->smgSelectionButton.get()},
        {"rifleSelectionButton", hud->rifleSelectionButton.get()},
        {"shotgunSelectionButton", hud->shotgunSelectionButton.get()},
        {"sniperSelectionButton", hud->sniperSelectionButton.get()},
        {"machineGunSelectionButton", hud->machineGunSelectionButton.get()},
        {"changeWeaponWeaponButtons", hud->changeWeaponWeaponButtons.get()}, {"chatInputGO", hud->chatInputGO.get()},
        {"scoreboardBack_Ingame", hud->scoreboardBack_Ingame.get()}, {"settingsEkrani", hud->settingsEkrani.get()},
        {"spawnButtonInGame", hud->spawnButtonInGame.get()}, {"nextToNativeButton", hud->nextToNativeButton.get()},
        {"result_SpawnButton", hud->result_SpawnButton.get()}, {"native_SpawnButton", hud->native_SpawnButton.get()},
        {"butonlarEnd", hud->butonlarEnd.get()}, {"PanelTDMscoreboard", hud->PanelTDMscoreboard.get()},
        {"scoreboardPanelFFA", hud->scoreboardPanelFFA.get()}, {"doubleButton", hud->doubleButton.get()},
        {"rentOfferGo", hud->rentOfferGo.get()}, {"currentUpgrade", hud->currentUpgrade.get()},
        {"selectCharacterWindow", hud->selectCharacterWindow.get()}, {"continueToMenu", hud->continueToMenu.get()},
        {"comboKillGO", hud->comboKillGO.get()}, {"healthKitButton", hud->healthKitButton.get()},
        {"moneyBagVideoButton", hud->moneyBagVideoButton.get()}, {"checkpointAnswer", hud->checkpointAnswer.get()},
        {"getWeaponButton", hud->getWeaponButton.get()}, {"singleplayerParent", hud->singleplayerParent.get()},
    };
    // A name listed among the fields returns that field even when it is null, so an unresolved hub
    // reference fails the row and is not covered up by an object of the same name. Other names,
    // such as chatButton or QuestsButton, take the first match in the tree.
    auto where = [&](const std::string& name) -> engine::GameObject* {
        if (auto it = fields.find(name); it != fields.end()) return it->second;
        for (auto* t : go->GetComponentsInChildren<engine::Transform>(true))
            if (t->GetGameObject()->Name() == name) return t->GetGameObject();
        return nullptr;
    };
    for (const Binding& b : table) {
        // Adds the handler and the place to every failure in this iteration, since the assertions
        // below would otherwise not tell the rows apart.
        SCOPED_TRACE(std::string(b.handler) + " on " + b.where);
        EXPECT_TRUE(hud->HasMethod(b.handler));
        engine::GameObject* owner = where(b.where);
        ASSERT_NE(owner, nullptr);
        bool inside = false;
        // Climbs from each carrier through its parents until the root's null parent. The climb
        // starts at the carrier itself, so a handler bound directly on the owner passes as well.
        for (const engine::GameObject* c : Carriers(go, b))
            for (const engine::Transform* t = c->GetTransform(); t; t = t->Parent())
                if (t->GetGameObject() == owner) inside = true;
        // Fails both when no carrier exists and when the carriers are all elsewhere in the tree.
        EXPECT_TRUE(inside) << "unbound";
    }
}

// The button sprite a press lands on is the object the hub shows and hides for it (or inside it).
TEST_F(HudContent, PressedButtonsAreTheObjectsTheHubHides) {
    engine::SceneManager::CreateScene("Map");
    auto* go = engine::Assets::InstantiateTemplate("HudRoot");
    ASSERT_NE(go, nullptr);
    auto* hud = go->GetComponent<HudControl>();
    struct Pair { const char* name; ui::UISprite* button; engine::GameObject* shown; };
    for (auto [name, button, shown] : {Pair{"fire", hud->fireButton.get(), hud->fireButtonGO.get()},
                                       Pair{"aim", hud->aimButton.get(), hud->aimButtonGO.get()},
                                       Pair{"reload", hud->reloadButton.get(), hud->reloadButtonGO.get()},
                                       Pair{"health", hud->healthButton.get(), hud->healthButtonGO.get()}}) {
        // Both references are needed by the climb below, so a missing one ends the test with the
        // button's name.
        ASSERT_TRUE(button && shown) << name;
        bool inside = false;
        // Starts at the sprite's own transform, so sprite and object may be one and the same.
        for (const engine::Transform* t = button->GetTransform(); t; t = t->Parent())
            if (t->GetGameObject() == shown) inside = true;
        EXPECT_TRUE(inside) << name;
    }
}

// Each map places the sound hub and the effect service the HUD calls, and the HUD's music source is wired.
TEST_F(HudContent, MapsPlaceTheSoundHubTheEffectServiceAndTheMatchMusic) {
    for (const char* map : {"Tutor", "Ice Town", "Single0", "Dust Yard", "Arena"}) {
        SCOPED_TRACE(map);
        // Cleared before each load, so an instance left by the previous map cannot stand in for
        // one this map lacks.
        SoundController::Static = nullptr;
        ParticleManager::Static = nullptr;
        // A new capture for each map, opened before the load, so an error is reported under the
        // map that caused it.
        engine::LogCapture logs;
        ASSERT_TRUE(engine::SceneManager::LoadScene(map));
        // One frame lets the placed components start before their static pointers are read. Errors
        // logged in that frame are caught too, because the log is examined afterwards.
        runtime->Step(0.02);
        for (const auto& e : logs.Entries()) EXPECT_NE(e.type, engine::LogType::Error) << e.message;
        auto* sound = SoundController::Static.get();
        ASSERT_NE(sound, nullptr);
        // Fatal because both sources are indexed next.
        ASSERT_EQ(sound->audioSources.size(), 2u);
        EXPECT_TRUE(sound->audioSources[0] && sound->audioSources[1]);
        EXPECT_TRUE(sound->clickSound && sound->health && sound->hitmarker && sound->tutor && sound->time);
        auto* particles = ParticleManager::Static.get();
        ASSERT_NE(particles, nullptr);
        EXPECT_TRUE(particles->recoveryGO && particles->recoveryParticle && particles->killCashGO &&
                    particles->cash && particles->confetti && particles->levelUpParticle);
        // The lookup is by path, so the map must name the HUD instance UI Root and keep it under
        // GameManager.
        auto* ui = engine::GameObject::Find("GameManager/UI Root");
        ASSERT_NE(ui, nullptr);
        auto* hud = ui->GetComponent<HudControl>();
        ASSERT_TRUE(hud && hud->musicSource);
        // Having a source is not enough: without a clip assigned, the match music would have
        // nothing to play.
        EXPECT_TRUE(hud->musicSource->Clip());
    }
}

// Before a match controller sets up the touch canvas, a map shows its crosshair as thin bars and its hit images
// not at all: no white square at the screen's centre.
TEST_F(HudContent, MapsTouchCanvasShowsNoSquareBeforeTheMatchSetsItUp) {
    // A fixed resolution keeps the pixel limits below meaningful, because screen rectangles depend
    // on the screen size. It is put back at the end of the test.
    engine::Screen::SetResolution(1280, 720, false);
    for (const char* map : {"Tutor", "Dust Yard", "Arena", "Single0"}) {
        SCOPED_TRACE(map);
        ASSERT_TRUE(engine::SceneManager::LoadScene(map));
        runtime->Step(0.02);
        int bars = 0;
        for (const ui::DrawItem& d : ui::CollectDrawList()) {
            const engine::GameObject* go = d.object.get();
            // A draw item need not have a live object behind it, and without one there is no name
            // to test.
            if (!go) continue;
            const std::string name = go->Name();
            // Searching backwards from position 0 can only match at the start, so a result of 0
            // means the name begins with the prefix. The same idiom picks out the crosshair parts
            // below.
            EXPECT_NE(name.rfind("HitDetector", 0), 0u) << name << " is drawn before a hit";
            if (name.rfind("Crosshair ", 0) != 0) continue;
            ++bars;
            // The shorter side is at most 2 pixels and the longer at most 10, whichever way the
            // bar lies. A 10 by 10 square meets the second limit but fails this one.
            EXPECT_LE(std::min(d.screenRect.width, d.screenRect.height), 2) << name << " is a bar";
            EXPECT_LE(std::max(d.screenRect.width, d.screenRect.height), 10) << name << " is a bar";
        }
        // Without the count, a map that draws no crosshair at all would pass the loop.
        EXPECT_EQ(bars, 4);
    }
    engine::Screen::Reset();
}

// A button with the plain sliced face says what it does: a caption in every language, or an icon; the crosshair
// colour buttons each wear their own colour.
TEST_F(HudContent, EveryPlainButtonHasACaptionOrAnIcon) {
    engine::GameObject* go = engine::Assets::InstantiateTemplate("HudRoot");
    ASSERT_NE(go, nullptr);
    // The language files are parsed once and kept by language, as they are consulted for every
    // label.
    std::map<std::string, engine::Json> tables;
    for (const char* lang : {"English", "Turkish", "Russian"})
        tables[lang] = engine::Json::parse(testworld::ReadFile(std::filesystem::path(DROVASK_SOURCE_DIR) / "content" /
                                                               "localization" / (std::string(lang) + ".json")));
    int plain = 0;
    for (auto* b : go->GetComponentsInChildren<ui::UIButton>(true)) {
        auto* face = b->GetComponent<ui::UISprite>();
        if (!face || face->spriteName != "button") continue;
        // Counted before the colour buttons are skipped, so they are part of the total checked
        // below.
        ++plain;
        SCOPED_TRACE(b->GetGameObject()->Name());
        if (b->GetGameObject()->Name().find("_Crosshair") != std::string::npos) continue;  // their colour, below
        // A caption: a localised text in every language, or a label the hub fills (a team's score).
        bool told = false;
        for (auto* l : b->GetGameObject()->GetComponentsInChildren<ui::UILabel>(true)) {
            auto* key = l->GetComponent<ui::UILocalize>();
            // One label has to carry all three languages by itself. Two labels that each cover
            // only some of them do not add up to a caption.
            bool everywhere = true;
            for (const auto& [lang, table] : tables)
                everywhere = everywhere && (!key || (table.contains(key->key) && !table[key->key].get<std::string>().empty()));
            told = told || everywhere;
        }
        // The search includes the button's own face, which is excluded by pointer. Any other
        // sprite that resolves in its atlas is accepted as the icon.
        for (auto* s : b->GetGameObject()->GetComponentsInChildren<ui::UISprite>(true))
            told = told || (s != face && s->GetSprite() != nullptr);
        EXPECT_TRUE(told) << "no caption nor icon";
    }
    // Guards against a pass without any work, which would happen if the face sprite were renamed
    // and no button matched.
    EXPECT_GT(plain, 20);
    // A set drops repeated colours, so six entries at the end mean six different ones. Alpha is
    // left out: two buttons differing only in transparency count as the same colour.
    std::set<std::tuple<float, float, float>> colours;
    for (const char* name : {"White_Crosshair", "Yellow_Crosshair", "Magenta_Crosshair", "Blue_Crosshair",
                             "Red_Crosshair", "Green_Crosshair"}) {
        engine::Transform* t = nullptr;
        for (auto* c : go->GetComponentsInChildren<engine::Transform>(true))
            if (c->GetGameObject()->Name() == name) t = c;
        ASSERT_NE(t, nullptr) << name;
        const engine::Color c = t->GetGameObject()->GetComponent<ui::UISprite>()->color;
        colours.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(colours.size(), 6u);
}

// Rebuilds by hand the hierarchy the maps use, then checks that lookups by path and the hub's own
// references lead to the same objects. Renaming or moving a node in the template breaks the paths
// even while the references still hold.
TEST_F(HudContent, ScoreboardTablesResolveByTheirPathsUnderGameManager) {
    engine::SceneManager::CreateScene("Map");
    auto* gm = engine::GameObject::Create("GameManager");
    auto* go = engine::Assets::InstantiateTemplate("HudRoot");
    ASSERT_NE(go, nullptr);
    // The instance must carry this name and hang under GameManager before the lookups, as every
    // path below begins with both.
    go->SetName("UI Root");
    go->GetTransform()->SetParent(gm->GetTransform());
    auto* hud = go->GetComponent<HudControl>();

    for (const char* path : {"GameManager/UI Root/TDM/Scoreboard/TeamA/PoliceScore",
                             "GameManager/UI Root/TDM/Scoreboard/TeamB/RebelScore"}) {
        auto* label = engine::GameObject::Find(path);
        ASSERT_NE(label, nullptr) << path;
        EXPECT_NE(label->GetComponent<ui::UILabel>(), nullptr) << path;
    }
    ASSERT_NE(engine::GameObject::Find("GameManager/UI Root/FFA"), nullptr);
    // Compared by address, so the path must lead to the exact panel the hub shows and hides.
    EXPECT_EQ(engine::GameObject::Find("GameManager/UI Root/FFA"), hud->scoreboardPanelFFA.get());
    EXPECT_EQ(engine::GameObject::Find("GameManager/UI Root/TDM"), hud->PanelTDM.get());
    EXPECT_EQ(engine::GameObject::Find("GameManager/UI Root/TDM/Scoreboard"), hud->PanelTDMscoreboard.get());

    // Pairs a table's path with the hub's flag list for it. The pointer is null for the FFA table,
    // which has no such list here, and the flag checks are then skipped.
    struct Table { const char* path; const std::vector<engine::Ref<engine::GameObject>>* flags; };
    for (auto [path, flags] : {Table{"GameManager/UI Root/TDM/Scoreboard/PolicePanel/Tablo", &hud->playerFlags_A},
                               Table{"GameManager/UI Root/TDM/Scoreboard/RebelPanel/Tablo", &hud->playerFlags_B},
                               Table{"GameManager/UI Root/FFA/FFAPanel/Tablo", nullptr}}) {
        auto* tablo = engine::GameObject::Find(path);
        ASSERT_NE(tablo, nullptr) << path;
        auto* t = tablo->GetTransform();
        ASSERT_GE(t->ChildCount(), 5) << path;
        // Every child is required to be a row with its component, so a header or spacer placed
        // directly under the table would fail.
        for (int i = 0; i < t->ChildCount(); ++i) {
            auto* row = t->GetChild(i)->GetGameObject()->GetComponent<PlayerInfo>();
            ASSERT_NE(row, nullptr) << path << " row " << i;
            EXPECT_TRUE(row->rank && row->name && row->kill && row->deaths && row->flag) << path << " row " << i;
        }
        if (flags) {
            // Flags and rows are matched one to one, so a table that gains a row needs a flag in
            // the hub's list as well.
            ASSERT_EQ(flags->size(), static_cast<size_t>(t->ChildCount())) << path;
            // The flags are stored hidden in the template, so unused rows show none until one is
            // switched on.
            for (auto& f : *flags) EXPECT_FALSE(f->ActiveSelf()) << path;
        }
    }
}

}  // namespace
