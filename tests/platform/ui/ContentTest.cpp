/*
 * Writes an atlas, a language table and a shop template into a temporary folder, starts a runtime
 * on it and taps a clone of the template. The fixture's constructor puts the files down before the
 * runtime starts, and its destructor stops the runtime before deleting them. The tap must reach
 * the clone's button, whose handler counts it on a sibling object. The template itself is then
 * loaded to see that its own counter stayed at zero.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/engine/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UISystem.h"

namespace {

namespace fs = std::filesystem;
using namespace ui;
using engine::GameObject;

struct Receiver : engine::Behaviour {
    int clicks = 0;
    void Clicked() { ++clicks; }
    // The template's onClick names the method by this text, so it must match "method" in the JSON
    // below.
    static void Describe(engine::TypeBuilder& t) { t.Method("Clicked", &Receiver::Clicked); }
};
ENGINE_COMPONENT(Receiver)

// Widgets authored as content: a template with an atlas sprite, a collider and a button whose handler is
// named on another object of the same template.
class WidgetContent : public ::testing::Test {
  protected:
    WidgetContent() {
        Write("ui/atlases/HUD.json", R"({"texture": "hud.png", "sprites": {"buy": [0, 0, 120, 48]}})");
        Write("localization/English.json", R"({"Buy": "Buy"})");
        // Target object 3 is the "id" given to Handlers further down, so the two numbers have to
        // change together.
        Write("templates/Shop.json", R"({
            "components": [{"type": "UIRoot"}],
            "children": [
              {"name": "BuyButton", "id": 2, "components": [
                 {"type": "UISprite", "fields": {"atlas": "HUD", "spriteName": "buy", "depth": 3, "pivot": "Center"}},
                 {"type": "UICollider"},
                 {"type": "UIButton", "fields": {"onClick": [{"target": {"object": 3}, "method": "Clicked"}]}}]},
              {"name": "Handlers", "id": 3, "components": [{"type": "Receiver"}]},
              {"name": "Title", "components": [{"type": "UILabel", "fields": {"text": "[FFCC00]Shop[-]"}},
                                               {"type": "UILocalize", "fields": {"key": "Buy"}}]}
            ]})");
        engine::RuntimeOptions options;
        options.contentRoot = root;
        options.memoryPrefs = true;
        rt = std::make_unique<engine::Runtime>(options);
        engine::Input::Reset();
    }
    // The runtime goes before the folder it was given, and the error code keeps a failed removal
    // from throwing out of the destructor. Localization::Default() outlives the fixture, so its
    // language is reset for the next test.
    ~WidgetContent() override {
        rt.reset();
        Localization::Default().Reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // Runs one frame with the finger down and one with it up, then empties the touch list so that
    // a later Step does not see the ended touch again.
    void Tap(engine::Vector2 p) {
        for (auto phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended}) {
            engine::Touch t;
            t.phase = phase;
            t.position = p;
            engine::Input::SetTouches({t});
            rt->Step(0.02);
        }
        engine::Input::SetTouches({});
    }

    fs::path root =
        fs::temp_directory_path() / ("drovask-ui-content-" + std::to_string(std::random_device{}()));
    std::unique_ptr<engine::Runtime> rt;
};

TEST_F(WidgetContent, TemplateClonesKeepTheirWidgetsAndHandlers) {
    ASSERT_TRUE(Localization::Default().SetLanguage("English"));  // from the content folder
    GameObject* shop = engine::Assets::InstantiateTemplate("Shop");
    ASSERT_NE(shop, nullptr);
    auto* sprite = shop->GetTransform()->Find("BuyButton")->GetGameObject()->GetComponent<UISprite>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->GetSprite(), nullptr);
    // Takes the size from the atlas entry [0, 0, 120, 48], hence the width of 120 below.
    sprite->MakePixelPerfect();
    EXPECT_EQ(sprite->width, 120);
    EXPECT_EQ(shop->GetTransform()->Find("Title")->GetGameObject()->GetComponent<UILabel>()->text, "Buy");

    auto* receiver = shop->GetTransform()->Find("Handlers")->GetGameObject()->GetComponent<Receiver>();
    Tap({640, 360});
    EXPECT_EQ(receiver->clicks, 1);  // the handler inside the clone, not the template's
    EXPECT_EQ(engine::Assets::LoadTemplate("Shop")
                  ->GetTransform()
                  ->Find("Handlers")
                  ->GetGameObject()
                  ->GetComponent<Receiver>()
                  ->clicks,
              0);
}

}  // namespace
