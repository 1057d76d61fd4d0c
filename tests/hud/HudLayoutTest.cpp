// The shipped HUD laid out on a wide and a squarer phone screen: every control it shows takes a finger's touch
// at its centre (unless a pop-up's blocker lies above it), and no two texts it shows lie on one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/GameDataManager.h"
#include "hud/ButtonLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "tests/hud/ShippedHud.h"

namespace {

using engine::PlayerPrefs;

class HudLayout : public hudtest::ShippedHud {
protected:
    void SetUp() override {
        ShippedHud::SetUp();
        build = std::make_unique<GameDataBuild>();
        engine::GameObject::Create("GameData")->AddComponent<GameDataManager>()->gameDataBuild = build.get();
        // The map's touch canvas, which the hub shows while the HUD is up.
        hud->canvasObje = engine::GameObject::Create("Canvas");
    }
    void TearDown() override {
        ShippedHud::TearDown();
        build.reset();
        engine::Screen::Reset();
    }

    static bool Within(const engine::GameObject* go, const engine::GameObject* ancestor) {
        for (const engine::Transform* t = go->GetTransform(); t; t = t->Parent())
            if (t->GetGameObject() == ancestor) return true;
        return false;
    }
    std::vector<ui::UICollider*> Blockers() const {
        std::vector<ui::UICollider*> out;
        for (ui::UICollider* c : engine::FindObjectsOfType<ui::UICollider>())
            if (c->fullScreen && c->IsActiveAndEnabled() && Within(c->GetGameObject(), root)) out.push_back(c);
        return out;
    }
    // The nearest pop-up with a blocker above the object (the root when none): texts are compared within one.
    const engine::GameObject* Layer(const engine::GameObject* go, const std::vector<ui::UICollider*>& blockers) const {
        for (const engine::Transform* t = go->GetTransform(); t; t = t->Parent())
            for (ui::UICollider* b : blockers)
                if (b->GetGameObject() == t->GetGameObject()) return b->GetGameObject();
        return root;
    }

    // Each shown button, toggle, text field and slider of the HUD that no blocker covers, where a finger's
    // touch at its centre does not reach it.
    std::vector<std::string> Unreachable() const {
        const auto blockers = Blockers();
        std::vector<std::string> out;
        for (ui::UICollider* c : engine::FindObjectsOfType<ui::UICollider>()) {
            engine::GameObject* go = c->GetGameObject();
            if (c->fullScreen || !c->IsActiveAndEnabled() || !Within(go, root)) continue;
            if (!go->GetComponent<ui::UIButton>() && !go->GetComponent<ui::UIToggle>() &&
                !go->GetComponent<ui::UIInput>() && !go->GetComponent<ui::UISlider>())
                continue;
            const bool blocked = std::any_of(blockers.begin(), blockers.end(), [&](ui::UICollider* b) {
                return b->Depth() > c->Depth() && !Within(go, b->GetGameObject());
            });
            if (blocked) continue;
            const engine::Rect box = c->LocalBox();
            const engine::Vector3 w = go->GetTransform()->TransformPoint({box.Center().x, box.Center().y, 0});
            const engine::Vector2 p = ui::UIRoot::Of(go->GetTransform())->WorldToScreen(w);
            if (p.x < 0 || p.y < 0 || p.x > engine::Screen::Width() || p.y > engine::Screen::Height()) {
                out.push_back(go->Name() + " lies off the screen");
                continue;
            }
            if (ui::canvas::Graphic* g = ui::canvas::RaycastTop(p)) {
                out.push_back(go->Name() + " is covered by the canvas's " + g->GetGameObject()->Name());
                continue;
            }
            engine::GameObject* hit = ui::UISystem::HitTest(p);
            if (hit != go) out.push_back(go->Name() + " is covered by " + (hit ? hit->Name() : std::string("nothing")));
        }
        return out;
    }

    struct Box {
        std::string name;
        const engine::GameObject* layer;
        float x0, y0, x1, y1;
    };
    // Every shown text of the HUD, a line written into those the refresh has not filled yet, as screen boxes.
    std::vector<Box> Texts() const {
        const auto blockers = Blockers();
        std::vector<Box> out;
        for (ui::UILabel* l : engine::FindObjectsOfType<ui::UILabel>()) {
            if (!l->IsActiveAndEnabled() || !Within(l->GetGameObject(), root) || l->FinalAlpha() <= 0) continue;
            if (l->PlainText().empty()) l->SetText("88:88");
            ui::UIRoot* r = ui::UIRoot::Of(l->GetTransform());
            Box b{l->GetGameObject()->Name(), Layer(l->GetGameObject(), blockers), 1e9f, 1e9f, -1e9f, -1e9f};
            for (const engine::Vector3& c : l->WorldCorners()) {
                const engine::Vector2 p = r->WorldToScreen(c);
                b.x0 = std::min(b.x0, p.x);
                b.y0 = std::min(b.y0, p.y);
                b.x1 = std::max(b.x1, p.x);
                b.y1 = std::max(b.y1, p.y);
            }
            out.push_back(b);
        }
        return out;
    }
    std::vector<std::string> Overlaps() const {
        const auto boxes = Texts();
        std::vector<std::string> out;
        const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& a = boxes[i];
            if (a.x0 < -0.5f || a.y0 < -0.5f || a.x1 > w + 0.5f || a.y1 > h + 0.5f)
                out.push_back(a.name + " runs off the screen");
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& b = boxes[j];
                if (a.layer != b.layer) continue;
                if (a.x0 < b.x1 - 0.5f && b.x0 < a.x1 - 0.5f && a.y0 < b.y1 - 0.5f && b.y0 < a.y1 - 0.5f)
                    out.push_back(a.name + " overlaps " + b.name);
            }
        }
        return out;
    }
    std::unique_ptr<GameDataBuild> build;
};

// The match (manual fire, so every action button shows), its settings panel, the tutorial and its end, on a
// 16:9 and a 4:3 screen.
TEST_F(HudLayout, EveryShownControlTakesItsTouchAndNoTextsOverlap) {
    struct Case {
        const char* what;
        int tutor;
        std::vector<std::string> presses;
        bool tutorialEnded;
    };
    const Case cases[] = {
        {"match", 1, {}, false},
        {"match settings", 1, {"settingsButton"}, false},
        {"tutorial", 0, {}, false},
        {"tutorial completed", 0, {}, true},
    };
    const std::pair<int, int> screens[] = {{1280, 720}, {1024, 768}};
    for (const auto& [width, height] : screens) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(width) + "x" + std::to_string(height));
            TearDown();
            SetUp();
            engine::Screen::SetResolution(width, height, false);
            PlayerPrefs::SetInt("Tutor", c.tutor);
            PlayerPrefs::SetInt("FireOption", 1);
            // A returning player's saved button layout: the defaults, the health kit where the HUD first has it.
            for (const layout::ButtonKey* k : {&layout::kFire, &layout::kAim, &layout::kReload, &layout::kJump})
                layout::Store(*k, layout::StoredOrDefault(*k));
            layout::Store(layout::kHealth, {40.0f / 360, -280.0f / 360, 0});
            PlayerPrefs::SetInt(layout::kSavedKey, 1);
            StartHud();
            Run(0.3);
            for (const std::string& name : c.presses) ASSERT_TRUE(Press(name)) << why;
            if (c.tutorialEnded) hud->tutorEndedGO->SetActive(true);
            // As the match's refresh leaves them while the HUD is up (this fixture has no match controller).
            hud->scoreboardPanelFFA->SetActive(false);
            hud->PanelTDM->SetActive(false);
            Run(0.1);
            for (const std::string& problem : Unreachable()) ADD_FAILURE() << problem;
            for (const std::string& problem : Overlaps()) ADD_FAILURE() << problem;
        }
    }
}

// A returning player's match: each button of the top row shows its icon above its face and inside it; before
// any hit none of the hit feedback (direction indicator, the number ring's arrows) is drawn round the centre.
TEST_F(HudLayout, TopButtonsShowTheirIconsAboveTheirFaces) {
    engine::Screen::SetResolution(1280, 720, false);
    PlayerPrefs::SetInt("Tutor", 1);
    StartHud();
    Run(0.3);
    const std::vector<ui::DrawItem> drawn = ui::CollectDrawList();
    auto item = [&](const engine::GameObject* go) -> const ui::DrawItem* {
        for (const ui::DrawItem& d : drawn)
            if (d.object.get() == go) return &d;
        return nullptr;
    };
    for (const char* name :
         {"chatButton", "teamChatButton", "QuestsButton", "optionsButton", "scoreboardButton", "settingsButton"}) {
        SCOPED_TRACE(name);
        engine::GameObject* button = Named(name);
        ASSERT_NE(button, nullptr);
        const ui::DrawItem* face = item(button);
        ASSERT_NE(face, nullptr) << "the button is drawn";
        const ui::DrawItem* icon = nullptr;
        for (auto* s : button->GetComponentsInChildren<ui::UISprite>())
            if (s->GetGameObject() != button && item(s->GetGameObject())) icon = item(s->GetGameObject());
        ASSERT_NE(icon, nullptr) << "no icon drawn on it";
        auto* sprite = icon->object->GetComponent<ui::UISprite>();
        EXPECT_NE(sprite->GetSprite(), nullptr) << sprite->spriteName << " is not in the atlas";
        EXPECT_GT(icon->depth, face->depth);
        const engine::Rect a = icon->screenRect, b = face->screenRect;
        EXPECT_TRUE(a.x >= b.x && a.y >= b.y && a.XMax() <= b.XMax() && a.YMax() <= b.YMax()) << "inside the face";
        EXPECT_GT(a.width, b.width / 3) << "big enough to read";
    }
}

TEST_F(HudLayout, NoHitFeedbackIsDrawnBeforeAHit) {
    engine::Screen::SetResolution(1280, 720, false);
    PlayerPrefs::SetInt("Tutor", 1);
    StartHud();
    Run(0.3);
    std::vector<const engine::GameObject*> feedback = {hud->indicatorSprite->GetGameObject()};
    for (const auto& arrow : hud->hudDamageefficienncy) feedback.push_back(arrow->GetGameObject());
    ASSERT_EQ(feedback.size(), 6u);
    for (const ui::DrawItem& d : ui::CollectDrawList())
        for (const engine::GameObject* go : feedback)
            EXPECT_NE(d.object.get(), go) << go->Name() << " is drawn at the centre";
}

// Out of the HUD (the scoreboard or a result over the match) the hub shows the coins' icon: beside the coin
// count, not as a large coin over the screen's centre.
TEST_F(HudLayout, TheCoinIconSitsBesideTheCoinCount) {
    engine::Screen::SetResolution(1280, 720, false);
    PlayerPrefs::SetInt("Tutor", 1);
    StartHud();
    hud->coinTotalGO->SetActive(true);
    Run(0.1);
    engine::Rect icon, count;
    for (const ui::DrawItem& d : ui::CollectDrawList()) {
        if (d.object.get() == hud->coinTotalGO.get()) icon = d.screenRect;
        if (d.object.get() == hud->toplamCoinText->GetGameObject()) count = d.screenRect;
    }
    ASSERT_GT(icon.width, 0) << "the icon is drawn";
    ASSERT_GT(count.width, 0) << "the count is drawn";
    EXPECT_LE(icon.height, count.height + 4);
    EXPECT_LE(icon.XMax(), count.x + 4) << "left of the count";
    EXPECT_GT(icon.XMax(), count.x - 30) << "next to it";
    EXPECT_NEAR(icon.Center().y, count.Center().y, 4);
}

}  // namespace
