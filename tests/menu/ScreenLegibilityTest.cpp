// What a person reads on the shipped screens: pictures in their own colours, captions in the middle of their
// buttons, the frame-time readout and the player's flag with nothing drawn over them, texts that stand out from
// the panel behind them, and a text on each of the tutorial's step hints.
//
// Sections: the fixture and the helpers; the menu's pictures and its corner readout; the layout editor and the
// reward calendar; captions; the shop's stats; the free-upgrade offer; the tutorial's hints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/Extension.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "hud/HudControl.h"
#include "hud/HudTypes.h"
#include "match/MatchTypes.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "economy/SilahSecim.h"
#include "online/OnlineTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/render/Texture.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "tests/platform/ui/FingerTaps.h"

namespace {

namespace fs = std::filesystem;
const fs::path kContent = fs::path(DROVASK_SOURCE_DIR) / "content";

class ShippedScreens : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterHudTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        RegisterOnlineTypes();
        dir = fs::temp_directory_path() / ("drovask_screen_legibility_" + std::to_string(::getpid()));
        engine::RuntimeOptions o;
        o.contentRoot = kContent;
        o.dataPath = dir;
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{dir / "credentials.bin", dir / "keys" / "key"}));
        // What the start-up scene leaves behind for the menu.
        engine::SceneManager::CreateScene("Start");
        auto* go = engine::GameObject::Create("SaveManager");
        go->SetActive(false);
        go->AddComponent<SaveManager>()->IsDontDestroyOnLoad = true;
        go->AddComponent<GameDataManager>()->gameDataBuild = engine::Assets::Load<GameDataBuild>("GameDataBuild");
        go->SetActive(true);
        engine::PlayerPrefs::SetInt("Tutor", 1);
        engine::PlayerPrefs::SetInt("Kayitli", 1);
        engine::PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());
    }
    void TearDown() override {
        ConnectMenu::ResetStatics();
        SaveManager::SetCredentialStore(nullptr);
        runtime->Shutdown();
        runtime.reset();
        fs::remove_all(dir);
    }
    void LoadMenu() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        for (int i = 0; i < 5; ++i) runtime->Step(0.02);
    }
    fs::path dir;
    std::unique_ptr<engine::Runtime> runtime;
};

engine::GameObject* Named(const std::string& path) {
    for (engine::Transform* t : engine::FindObjectsOfType<engine::Transform>(true)) {
        engine::GameObject* go = t->GetGameObject();
        std::string full = go->Name();
        for (engine::Transform* p = t->Parent(); p && full.size() < path.size(); p = p->Parent())
            full = p->GetGameObject()->Name() + "/" + full;
        if (full.size() >= path.size() && full.compare(full.size() - path.size(), path.size(), path) == 0 &&
            (full.size() == path.size() || full[full.size() - path.size() - 1] == '/'))
            return go;
    }
    return nullptr;
}

bool Within(engine::GameObject* go, engine::GameObject* ancestor) {
    for (engine::Transform* t = go->GetTransform(); t; t = t->Parent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

// The topmost widget drawn at a screen point that shows anything there.
engine::GameObject* DrawnOnTop(engine::Vector2 p) {
    engine::GameObject* top = nullptr;
    for (const ui::DrawItem& d : ui::CollectDrawList()) {
        const engine::Rect& r = d.screenRect;
        if (d.color.a > 0 && p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height)
            top = d.object.get();
    }
    return top;
}

const ui::DrawItem* DrawnAs(engine::GameObject* go) {
    static std::vector<ui::DrawItem> items;
    items = ui::CollectDrawList();
    for (const ui::DrawItem& d : items)
        if (d.object.get() == go) return &d;
    return nullptr;
}

float Luminance(engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// A sprite as it is drawn: the mean of its atlas pixels (the opaque ones) times its tint.
engine::Color DrawnColour(const ui::UISprite& s) {
    static std::map<std::string, engine::Texture2D> pages;
    const ui::UIAtlas::Sprite* part = s.GetSprite();
    if (!part || !s.atlas) return engine::Color::Clear();
    engine::Texture2D& page = pages[s.atlas->texture];
    if (page.Width() == 0) {
        std::ifstream in(kContent / "ui" / "atlases" / s.atlas->texture, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string error;
        EXPECT_TRUE(page.LoadImage(bytes.str(), &error)) << error;
    }
    engine::Color sum(0, 0, 0, 0);
    int n = 0;
    // Atlas rectangles count rows from the page's top, the texture's rows from its bottom.
    const int y0 = page.Height() - static_cast<int>(part->rect.y + part->rect.height);
    for (int y = y0; y < y0 + static_cast<int>(part->rect.height); ++y)
        for (int x = static_cast<int>(part->rect.x); x < static_cast<int>(part->rect.x + part->rect.width); ++x) {
            const engine::Color c = page.GetPixel(x, y);
            if (c.a < 0.5f) continue;
            sum = sum + c;
            ++n;
        }
    if (n == 0) return engine::Color::Clear();
    return sum * (1.0f / static_cast<float>(n)) * s.color;
}

// ---- the menu's pictures and its corner readout ----

// The flags of the country choice, the player's flag, the league rival's flag and the layout editor's button
// icons show their own colours: a white stripe is drawn white, not in the buttons' blue.
TEST_F(ShippedScreens, MenuPicturesKeepTheirOwnColours) {
    LoadMenu();
    std::vector<std::string> pictures = {"PlayerFlag", "LeagueRivalFlag", "KontrolSettings/fireSprite",
                                         "KontrolSettings/aimSprite", "KontrolSettings/reloadSprite",
                                         "KontrolSettings/jumpSprite", "KontrolSettings/healthSprite"};
    for (int i = 0; i < 16; ++i) pictures.push_back("UlkeSecimPanel/" + std::to_string(i));
    for (const std::string& path : pictures) {
        SCOPED_TRACE(path);
        engine::GameObject* go = Named(path);
        ASSERT_NE(go, nullptr);
        auto* sprite = go->GetComponent<ui::UISprite>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->color, engine::Color::White()) << sprite->color.ToHex();
    }
}

// The frame-time readout prints whole inside its rectangle and, like the player's flag, no other widget of the
// main screen (the social strip's buttons included) is drawn over any part of it.
TEST_F(ShippedScreens, FrameTimeReadoutAndPlayersFlagShowWholeWithNothingOverThem) {
    LoadMenu();
    engine::GameObject* readout = Named("FpsLabel");
    ASSERT_NE(readout, nullptr);
    auto* label = readout->GetComponent<ui::UILabel>();
    ASSERT_NE(label, nullptr);
    label->SetText("166.7 ms (6 fps)");  // the widest a slow frame prints
    const engine::Vector2 printed = label->PrintedSize();
    EXPECT_LE(printed.x, label->width) << "the readout is cut";
    EXPECT_LE(printed.y, label->height);
    for (engine::GameObject* go : {readout, Named("PlayerFlag")}) {
        SCOPED_TRACE(go->Name());
        const ui::DrawItem* d = DrawnAs(go);
        ASSERT_NE(d, nullptr) << "not drawn";
        const engine::Rect r = d->screenRect;
        for (int i = 0; i <= 8; ++i)
            for (float fy : {0.25f, 0.5f, 0.75f}) {
                const engine::Vector2 p(r.x + 1 + (r.width - 2) * static_cast<float>(i) / 8, r.y + r.height * fy);
                engine::GameObject* top = DrawnOnTop(p);
                EXPECT_TRUE(top && Within(top, go)) << "drawn over at (" << p.x << ", " << p.y << ") by "
                                                    << (top ? top->Name() : std::string("nothing"));
            }
    }
}

// ---- the layout editor and the reward calendar ----

// The first menu after the tutorial opens the button layout editor, and the day's reward calendar over it. Once
// the day's reward is taken and the calendar left, the editor is what the player sees and touches (the main
// screen the calendar's way back shows stays behind it) until it is saved; then the main screen is there.
TEST_F(ShippedScreens, LayoutEditorStaysInFrontOfTheMainScreenWhenTheCalendarOverItCloses) {
    engine::PlayerPrefs::SetInt("Kayitli", 0);
    engine::PlayerPrefs::DeleteKey("PlayDateOld");
    LoadMenu();
    engine::GameObject* editor = Named("UI Root/KontrolSettings");
    engine::GameObject* calendar = Named("DailyRewards/Calendar");
    ASSERT_TRUE(editor && calendar);
    ASSERT_TRUE(editor->ActiveInHierarchy());
    ASSERT_TRUE(calendar->ActiveInHierarchy()) << "the calendar opens at the menu's start";
    for (const char* take : {"DailyRewards/Calendar/Days/Day01/Take", "DailyRewards/Calendar/Offers/Common/Take",
                             "DailyRewards/Calendar/ToMenu"}) {
        ASSERT_TRUE(uitest::Tap(*runtime, Named(take))) << take;
        for (int i = 0; i < 5; ++i) runtime->Step(0.05);
    }
    ASSERT_FALSE(calendar->ActiveInHierarchy());
    engine::GameObject* play = Named("GameSelectEkraniAcButton");
    ASSERT_NE(play, nullptr);
    if (play->ActiveInHierarchy()) {
        std::string why;
        EXPECT_FALSE(uitest::TouchPoint(play, &why)) << "the main screen's play button takes touches over the editor";
        const ui::DrawItem* d = DrawnAs(play);
        ASSERT_NE(d, nullptr);
        engine::GameObject* top = DrawnOnTop(d->screenRect.Center());
        EXPECT_TRUE(top && Within(top, editor)) << "drawn over the editor: " << (top ? top->Name() : "nothing");
    }
    for (const char* part : {"UI Root/KontrolSettings/Save", "UI Root/KontrolSettings/Defaults",
                             "UI Root/KontrolSettings/fireSprite"}) {
        std::string why;
        EXPECT_TRUE(uitest::TouchPoint(Named(part), &why)) << why;
    }
    ASSERT_TRUE(uitest::Tap(*runtime, Named("UI Root/KontrolSettings/Save")));
    for (int i = 0; i < 5; ++i) runtime->Step(0.05);
    EXPECT_FALSE(editor->ActiveInHierarchy());
}

// While the editor is open it is the whole screen: nothing of the screens beneath it (the social strip, the
// currency bar, the player's flag) is drawn over its backdrop or takes a touch, and the backdrop hides them.
TEST_F(ShippedScreens, LayoutEditorCoversEverythingOfTheMenuBeneathIt) {
    engine::PlayerPrefs::SetInt("Kayitli", 0);
    engine::PlayerPrefs::DeleteKey("PlayDateOld");
    LoadMenu();
    engine::GameObject* editor = Named("UI Root/KontrolSettings");
    ASSERT_TRUE(editor && editor->ActiveInHierarchy());
    for (const char* take : {"DailyRewards/Calendar/Days/Day01/Take", "DailyRewards/Calendar/Offers/Common/Take",
                             "DailyRewards/Calendar/ToMenu"}) {
        ASSERT_TRUE(uitest::Tap(*runtime, Named(take))) << take;
        for (int i = 0; i < 5; ++i) runtime->Step(0.05);
    }
    ASSERT_TRUE(editor->ActiveInHierarchy());
    const std::vector<ui::DrawItem> items = ui::CollectDrawList();
    const auto backdrop = std::find_if(items.begin(), items.end(),
                                       [&](const ui::DrawItem& d) { return d.object.get() == editor; });
    ASSERT_NE(backdrop, items.end()) << "the editor's backdrop is not drawn";
    EXPECT_GE(backdrop->color.a, 1.0f) << "the screen beneath shows through the backdrop";
    const engine::Rect screen(0, 0, static_cast<float>(engine::Screen::Width()),
                              static_cast<float>(engine::Screen::Height()));
    const engine::Rect& r = backdrop->screenRect;
    EXPECT_TRUE(r.XMin() <= screen.XMin() && r.YMin() <= screen.YMin() && r.XMax() >= screen.XMax() &&
                r.YMax() >= screen.YMax())
        << "the backdrop leaves part of the screen uncovered";
    for (auto it = backdrop + 1; it != items.end(); ++it) {
        engine::GameObject* go = it->object.get();
        if (go && it->color.a > 0 && !Within(go, editor)) ADD_FAILURE() << "drawn over the editor: " << go->Name();
    }
    for (ui::UICollider* c : engine::FindObjectsOfType<ui::UICollider>()) {
        engine::GameObject* go = c->GetGameObject();
        if (Within(go, editor) || !c->IsActiveAndEnabled()) continue;
        std::string why;
        EXPECT_FALSE(uitest::TouchPoint(go, &why)) << go->Name() << " takes touches over the editor";
    }
}

// ---- captions ----

// A one-line caption's printed line is centred on its button, for the start-up scene's buttons and text fields
// (privacy, login, account) and for the menu's own buttons: a label prints from its top edge down.
TEST_F(ShippedScreens, ButtonCaptionsSitInTheMiddleOfTheirButtons) {
    struct Case {
        const char* scene;
        const char* root;     // the scene's own widgets: other subsystems' placements answer for theirs
        const char* caption;  // the caption's object name under its button
    } cases[] = {{"Splash", "UI Root", "Label"}, {"Menu", "UI Root", "Caption"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(engine::SceneManager::LoadScene(c.scene));
        runtime->Step(0.02);
        engine::GameObject* root = nullptr;
        for (engine::GameObject* go : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (go->Name() == c.root) root = go;
        ASSERT_NE(root, nullptr);
        int checked = 0;
        for (ui::UILabel* label : engine::FindObjectsOfType<ui::UILabel>(true)) {
            engine::GameObject* go = label->GetGameObject();
            engine::Transform* parent = go->GetTransform()->Parent();
            if (go->Name() != c.caption || !parent || !Within(go, root)) continue;
            auto* face = parent->GetGameObject()->GetComponent<ui::UISprite>();
            const bool pressable = parent->GetGameObject()->GetComponent<ui::UIButton>() ||
                                   parent->GetGameObject()->GetComponent<ui::UIInput>() ||
                                   parent->GetGameObject()->GetComponent<ui::UIToggle>();
            if (!face || !pressable || ui::LineCount(label->PlainText()) != 1) continue;
            const auto lc = label->WorldCorners();
            const auto fc = face->WorldCorners();
            const float unit = (lc[1].y - lc[0].y) / static_cast<float>(label->height);
            const float line = ui::LineHeight(static_cast<float>(label->fontSize)) * unit;
            const float textMiddle = lc[1].y - line / 2;
            const float faceMiddle = (fc[0].y + fc[1].y) / 2;
            EXPECT_NEAR((textMiddle - faceMiddle) / unit, 0, 4)
                << parent->GetGameObject()->Name() << " \"" << label->PlainText() << "\"";
            ++checked;
        }
        EXPECT_GE(checked, 5);
    }
}

// ---- the shop's stats ----

// Each number the weapon screen shows stands on a row that says what it is: a fixed caption lies just left of it,
// on its line.
TEST_F(ShippedScreens, EveryWeaponStatOfTheShopHasItsCaptionBesideIt) {
    LoadMenu();
    SilahSecim* shop = SilahSecim::Static.get();
    ASSERT_NE(shop, nullptr);
    const std::pair<const char*, ui::UILabel*> stats[] = {
        {"damage", shop->damageText.get()},         {"mobility", shop->mobilityText.get()},
        {"fire rate", shop->fireRateText.get()},    {"accuracy", shop->accuracyText.get()},
        {"magazine", shop->capacityText.get()},     {"reload", shop->reloatTimeText.get()},
        {"level", shop->gunLvlText.get()},          {"price", shop->buyPriceText.get()},
        {"coins", shop->totalCoinText.get()},       {"upgrade price", shop->upgradePriceText.get()},
        {"upgrade chance", shop->upgradeChanceText.get()},
    };
    std::vector<ui::UILabel*> driven;
    for (const auto& [_, l] : stats) driven.push_back(l);
    for (ui::UILabel* l : {shop->gunName.get(), shop->damageText_Max.get(), shop->damagePlusText.get(),
                           shop->mobilityPlusText.get(), shop->gunLvlText_Upgrade.get(), shop->rentCountLabel.get(),
                           shop->rentedText.get()})
        driven.push_back(l);
    engine::GameObject* screen = shop->silahEkrani.get();
    ASSERT_NE(screen, nullptr);
    const auto texts = screen->GetComponentsInChildren<ui::UILabel>(true);
    auto box = [](const ui::UILabel* l) {
        const auto c = l->WorldCorners();
        return engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
    };
    for (const auto& [what, value] : stats) {
        SCOPED_TRACE(what);
        ASSERT_NE(value, nullptr);
        const engine::Rect v = box(value);
        const ui::UILabel* found = nullptr;
        for (const ui::UILabel* t : texts) {
            if (std::find(driven.begin(), driven.end(), t) != driven.end() || t->PlainText().empty()) continue;
            const engine::Rect c = box(t);
            const bool sameLine = std::abs(c.Center().y - v.Center().y) < v.height / 2;
            if (sameLine && c.XMax() <= v.XMin() + 0.001f && v.XMin() - c.XMax() < v.width * 2) found = t;
        }
        EXPECT_NE(found, nullptr) << "no caption left of " << value->GetGameObject()->Name();
    }
}

// ---- the free-upgrade offer ----

// The offer the menu makes before quick play shows the weapon's level and damage, each beside its caption, in
// texts that stand out from the offer's backdrop.
TEST_F(ShippedScreens, FreeUpgradeOfferLevelAndDamageStandOutFromItsBackdrop) {
    LoadMenu();
    for (const char* panel : {"FreeUpgradeOffer", "FreeUpgradeComplated"}) {
        SCOPED_TRACE(panel);
        engine::GameObject* offer = Named(std::string("WeaponShop/") + panel);
        ASSERT_NE(offer, nullptr);
        auto* backdrop = offer->GetComponent<ui::UISprite>();
        ASSERT_NE(backdrop, nullptr);
        const float behind = Luminance(DrawnColour(*backdrop));
        int labels = 0;
        for (ui::UILabel* label : offer->GetComponentsInChildren<ui::UILabel>(true)) {
            const std::string& name = label->GetGameObject()->Name();
            if (name.find("SideGunLevel") == std::string::npos && name.find("SideGunDamage") == std::string::npos)
                continue;
            ++labels;
            EXPECT_GT(std::abs(Luminance(label->color) - behind), 0.4f)
                << name << " " << label->color.ToHex() << " on a backdrop of luminance " << behind;
            // A fixed caption on its line says which number it is.
            const float y = label->GetTransform()->Position().y;
            const float half = (label->WorldCorners()[1].y - label->WorldCorners()[0].y) / 2;
            bool captioned = false;
            for (ui::UILabel* other : offer->GetComponentsInChildren<ui::UILabel>(true)) {
                const std::string& n = other->GetGameObject()->Name();
                if (n.find("SideGun") != std::string::npos || other->PlainText().empty()) continue;
                if (std::abs(other->GetTransform()->Position().y - y) < half &&
                    std::abs(Luminance(other->color) - behind) > 0.4f)
                    captioned = true;
            }
            EXPECT_TRUE(captioned) << name << " has no caption on its line";
        }
        EXPECT_GE(labels, 2);
    }
}

// ---- the tutorial's hints ----

// Each step of the tutorial names what to do: the look and move areas and the fire, reload, aim, change and
// health notes of the shipped HUD each hold a text in every language, drawn opaque, and it fits its place.
TEST_F(ShippedScreens, EveryTutorialHintSaysWhatToDoInEveryLanguage) {
    engine::SceneManager::CreateScene("Map");
    engine::GameObject* go = engine::Assets::InstantiateTemplate("HudRoot");
    ASSERT_NE(go, nullptr);
    auto* hud = go->GetComponent<HudControl>();
    ASSERT_NE(hud, nullptr);
    std::map<std::string, nlohmann::json> tables;
    for (const char* lang : {"English", "Turkish", "Russian"}) {
        std::ifstream in(kContent / "localization" / (std::string(lang) + ".json"));
        tables[lang] = nlohmann::json::parse(in);
    }
    const std::pair<const char*, engine::GameObject*> hints[] = {
        {"look", hud->rotateButton.get()},       {"move", hud->moveButton.get()},
        {"fire", hud->fireTutorInfo.get()},      {"reload", hud->reloadTutorInfo.get()},
        {"aim", hud->aimTutorInfo.get()},        {"change", hud->changeTutorInfo.get()},
        {"health", hud->healthTutorInfo.get()},
    };
    for (const auto& [step, hint] : hints) {
        SCOPED_TRACE(step);
        ASSERT_NE(hint, nullptr);
        ui::UILocalize* text = nullptr;
        for (ui::UILocalize* l : hint->GetComponentsInChildren<ui::UILocalize>(true)) text = text ? text : l;
        ASSERT_NE(text, nullptr) << "the hint has no text";
        auto* label = text->GetGameObject()->GetComponent<ui::UILabel>();
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->FinalAlpha(), 0.9f) << "the text is drawn faint";
        for (const auto& [lang, table] : tables) {
            ASSERT_TRUE(table.contains(text->key)) << lang << ": " << text->key;
            const std::string shown = table[text->key].get<std::string>();
            EXPECT_FALSE(shown.empty()) << lang;
            EXPECT_LE(ui::TextWidth(shown, static_cast<float>(label->fontSize)), label->width)
                << lang << ": \"" << shown << "\" overflows its hint";
        }
    }
}

}  // namespace
