// The touch canvas turns engine touches into the move and look vectors and the refill request.
#include <gtest/gtest.h>

#include "hud/RoomUI.h"
#include "match/GameSettings.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "tests/foundation/World.h"

namespace {

using engine::Touch;
using engine::TouchPhase;

class TouchCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<testworld::World>("touch");
        engine::SceneManager::CreateScene("Map");
        canvas = engine::GameObject::Create("Canvas");
        auto child = [&](const std::string& name, engine::GameObject* parent) {
            auto* go = engine::GameObject::Create(name);
            go->GetTransform()->SetParent(parent->GetTransform(), false);
            return go;
        };
        auto* root = child("CrosshairRoot", canvas);
        for (int i = 0; i < 4; ++i) child("Crosshair " + std::to_string(i), root);
        for (int i = 0; i < 4; ++i) child("HitDetector " + std::to_string(i), canvas);
        child("Moviment Circle", canvas);
        auto* knob = child("Moviment Button", canvas);
        knob->AddComponent<ui::canvas::RectTransform>()->sizeDelta = {150, 150};
        ui = engine::GameObject::Create("_RoomController(Clone)")->AddComponent<RoomUI>();
        GameSettings::menuOpened = false;
        GameSettings::refillingAmmo = false;
        world->Step(0.02);
    }
    void TearDown() override {
        engine::Input::SetTouches({});
        world.reset();
    }
    // One frame with these touches.
    void Frame(std::vector<Touch> touches) {
        engine::Input::SetTouches(std::move(touches));
        world->Step(0.02);
    }
    static Touch T(int id, TouchPhase phase, float x, float y) {
        Touch t;
        t.fingerId = id;
        t.phase = phase;
        t.position = {x, y};
        return t;
    }
    std::unique_ptr<testworld::World> world;
    engine::GameObject* canvas = nullptr;
    RoomUI* ui = nullptr;
};

TEST_F(TouchCanvasTest, SetUpTakesTheNamedObjectsAndHidesTheCanvas) {
    EXPECT_FALSE(canvas->ActiveSelf());
    for (auto& bar : ui->crosshairSet) ASSERT_TRUE(bar);
    for (auto& img : ui->hitDetectorSet) EXPECT_EQ(img->color.a, 0);
    EXPECT_EQ(ui->moveTouch.defaultArea.x, 5);
    EXPECT_EQ(ui->moveTouch.defaultArea.width, 150);
}

TEST_F(TouchCanvasTest, PadTravelGivesTheMoveAxis) {
    Frame({T(1, TouchPhase::Began, 50, 50)});
    EXPECT_EQ(GameSettings::moveDirection, (engine::Vector2{0, 0}));
    struct Case {
        float dx, x;
    };
    for (auto c : {Case{10, 0}, Case{37.5f, 0.5f}, Case{-37.5f, -0.5f}, Case{200, 1}, Case{-200, -1}}) {
        Frame({T(1, TouchPhase::Moved, 50 + c.dx, 50)});
        EXPECT_FLOAT_EQ(GameSettings::moveDirection.x, c.x) << c.dx;
        EXPECT_FLOAT_EQ(GameSettings::moveDirection.y, 0) << c.dx;
    }
    // A second finger on the pad is ignored; lifting the first releases it.
    Frame({T(1, TouchPhase::Stationary, 250, 50), T(2, TouchPhase::Began, 60, 60)});
    Frame({T(1, TouchPhase::Stationary, 250, 50), T(2, TouchPhase::Moved, 60, 260)});
    EXPECT_FLOAT_EQ(GameSettings::moveDirection.x, 1);
    EXPECT_FLOAT_EQ(GameSettings::moveDirection.y, 0);
    Frame({T(1, TouchPhase::Ended, 250, 50)});
    EXPECT_EQ(GameSettings::moveDirection, (engine::Vector2{0, 0}));
    EXPECT_EQ(ui->moveTouch.touchID, -1);
}

TEST_F(TouchCanvasTest, LookSwipeGivesTheLookAxisPerFrame) {
    Frame({T(3, TouchPhase::Began, 900, 300)});
    Frame({T(3, TouchPhase::Moved, 900, 311)});
    EXPECT_FLOAT_EQ(GameSettings::lookDirection.y, 2);
    Frame({T(3, TouchPhase::Moved, 900, 361)});
    EXPECT_FLOAT_EQ(GameSettings::lookDirection.y, 5.5f);
    Frame({T(3, TouchPhase::Moved, 889, 361)});
    EXPECT_FLOAT_EQ(GameSettings::lookDirection.x, -2);
    Frame({T(3, TouchPhase::Stationary, 889, 361)});
    EXPECT_EQ(GameSettings::lookDirection, (engine::Vector2{0, 0}));
    Frame({T(3, TouchPhase::Moved, 900, 400)});
    ASSERT_NE(GameSettings::lookDirection, (engine::Vector2{0, 0}));
    Frame({T(3, TouchPhase::Ended, 900, 400)});  // reset in the frame of the lift
    EXPECT_EQ(GameSettings::lookDirection, (engine::Vector2{0, 0}));
    EXPECT_EQ(ui->initialTouchPos, (engine::Vector2{0, 0}));
}

TEST_F(TouchCanvasTest, CentreTapAsksForARefillUnlessAWindowIsOpen) {
    struct Case {
        float x, y;
        bool menu, refill, look;
    };
    int id = 10;
    for (auto c : {Case{700, 400, false, true, true}, Case{600, 400, false, true, false},
                   Case{700, 400, true, false, true}, Case{700, 100, false, false, true},
                   Case{500, 400, false, false, false}}) {
        GameSettings::refillingAmmo = false;
        GameSettings::menuOpened = c.menu;
        Frame({T(++id, TouchPhase::Began, c.x, c.y)});
        EXPECT_EQ(GameSettings::refillingAmmo, c.refill) << c.x << "," << c.y;
        EXPECT_EQ(ui->fpsLookTouch.isActive, c.look) << c.x << "," << c.y;
        EXPECT_EQ(ui->refillAmmoTapID == id, c.refill) << c.x << "," << c.y;
        Frame({T(id, TouchPhase::Ended, c.x, c.y)});
    }
}

}  // namespace
