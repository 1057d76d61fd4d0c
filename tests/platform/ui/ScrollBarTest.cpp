#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Controls.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/UISystem.h"
#include "UIFixture.h"

namespace {

using engine::TouchPhase;
using engine::Vector3;

// A view 300 x 200 at the centre with `rows` rows of 50 under its content, and a vertical bar 20 x 200 to its
// right (track from y 100 at the top to -100) tied to it.
class ScrollBarWorld : public uitest::UIWorld {
  protected:
    void Build(int rows) {
        engine::GameObject* viewGo = Make("View");
        view = viewGo->AddComponent<ui::UIScrollView>();
        view->viewSize = {300, 200};
        engine::GameObject* content = Make("Content", {}, viewGo->GetTransform());
        for (int i = 0; i < rows; ++i) {
            engine::GameObject* row = Make("Row", {0, 75.0f - 50.0f * i, 0}, content->GetTransform());
            auto* w = row->AddComponent<ui::UIWidget>();
            w->width = 300;
            w->height = 50;
            row->AddComponent<ui::UICollider>();
            row->AddComponent<ui::UIDragScrollView>();
        }
        engine::GameObject* barGo = Make("Bar", {400, 0, 0});
        auto* track = barGo->AddComponent<ui::UIWidget>();
        track->width = 20;
        track->height = 200;
        track->depth = 1;
        barGo->AddComponent<ui::UICollider>();
        engine::GameObject* thumbGo = Make("Thumb", {}, barGo->GetTransform());
        thumb = thumbGo->AddComponent<ui::UIWidget>();
        thumb->width = 20;
        thumb->height = 10;
        bar = barGo->AddComponent<ui::UIScrollBar>();
        bar->foreground = thumb;
        bar->scrollView = view;
        bar->changeCallbacks.Add([this] { ++changes; });
        Step();
    }
    float ThumbCentreY() const {
        engine::Rect r = thumb->LocalRect();
        return thumb->GetTransform()->LocalPosition().y + r.y + r.height / 2;
    }
    float ContentTop() const { return view->ContentBounds()->YMax(); }
    void Drag(float fromY, float toY, float x = 400) {
        Touch(0, TouchPhase::Began, Screen(x, fromY));
        Touch(0, TouchPhase::Moved, Screen(x, (fromY + toY) / 2));
        Touch(0, TouchPhase::Ended, Screen(x, toY));
    }

    ui::UIScrollView* view = nullptr;
    ui::UIScrollBar* bar = nullptr;
    ui::UIWidget* thumb = nullptr;
    int changes = 0;
};

TEST_F(ScrollBarWorld, ValuePlacesThumbAndContent) {
    Build(10);  // 500 high in a 200 view: the thumb covers 0.4 of the track
    EXPECT_FLOAT_EQ(bar->BarSize(), 0.4f);
    EXPECT_EQ(thumb->height, 80);
    struct Case {
        float value, thumbY, contentTop;
    } cases[] = {{0, 60, 100}, {0.5f, 0, 250}, {1, -60, 400}, {0.25f, 30, 175}};
    for (const Case& c : cases) {
        bar->SetValue(c.value);
        Step();
        EXPECT_NEAR(ThumbCentreY(), c.thumbY, 0.01f) << c.value;
        EXPECT_NEAR(ContentTop(), c.contentTop, 0.01f) << c.value;
        EXPECT_NEAR(*view->ScrollAmount(), c.value, 1e-4f);
    }
    bar->SetValue(7);
    EXPECT_FLOAT_EQ(bar->Value(), 1);
}

TEST_F(ScrollBarWorld, DraggingTheThumbKeepsItUnderTheFinger) {
    Build(10);
    Drag(90, 30);  // grabbed 30 above its centre, moved 60 of the 120 it can travel
    EXPECT_NEAR(bar->Value(), 0.5f, 1e-4f);
    EXPECT_NEAR(ThumbCentreY(), 0, 0.01f);
    EXPECT_NEAR(ContentTop(), 250, 0.01f);
    EXPECT_GT(changes, 0);
    Drag(0, -500);  // past the end
    EXPECT_FLOAT_EQ(bar->Value(), 1);
    EXPECT_NEAR(ContentTop(), 400, 0.01f);
}

TEST_F(ScrollBarWorld, PressOnTheTrackBringsTheThumbThere) {
    Build(10);
    Touch(0, TouchPhase::Began, Screen(400, -40));  // 0.7 down the track
    Touch(0, TouchPhase::Ended, Screen(400, -40));
    EXPECT_NEAR(bar->Value(), 0.5f / 0.6f, 1e-4f);
    EXPECT_NEAR(ThumbCentreY(), -40, 0.01f);
}

TEST_F(ScrollBarWorld, ScrollingTheViewMovesTheBar) {
    Build(10);
    Drag(0, 150, 0);  // the rows pushed up by 150 of the 300 spare
    Step();
    EXPECT_NEAR(ContentTop(), 250, 0.01f);
    EXPECT_NEAR(bar->Value(), 0.5f, 1e-4f);
    EXPECT_NEAR(ThumbCentreY(), 0, 0.01f);
}

TEST_F(ScrollBarWorld, ContentThatFitsKeepsItsPlace) {
    Build(3);  // 150 high in a 200 view
    EXPECT_FLOAT_EQ(bar->BarSize(), 1);
    EXPECT_EQ(thumb->height, 200);
    EXPECT_FALSE(view->ScrollAmount().has_value());
    bar->SetValue(1);
    Step();
    EXPECT_NEAR(ContentTop(), 100, 0.01f);
    EXPECT_NEAR(ThumbCentreY(), 0, 0.01f);
}

// The rows a clipping view draws and lets touch: those wholly inside it.
TEST_F(ScrollBarWorld, ClippingViewShowsAndTouchesOnlyRowsInsideIt) {
    Build(10);
    auto shownRows = [] {
        int n = 0;
        for (const ui::DrawItem& d : ui::CollectDrawList()) n += d.object && d.object->Name() == "Row";
        return n;
    };
    const engine::Vector2 below = Screen(0, -125);  // the fifth row, under the view's bottom edge
    EXPECT_EQ(shownRows(), 10);
    EXPECT_NE(ui::UISystem::HitTest(below), nullptr);
    view->clipping = true;
    EXPECT_EQ(shownRows(), 4);
    EXPECT_EQ(ui::UISystem::HitTest(below), nullptr);
    bar->SetValue(1.0f / 12);  // 25 down: two rows cut by the edges
    EXPECT_EQ(shownRows(), 3);
    bar->SetValue(0.5f);
    EXPECT_EQ(shownRows(), 4);
    EXPECT_NE(ui::UISystem::HitTest(Screen(0, 0)), nullptr);
}

TEST_F(ScrollBarWorld, BarWithoutViewIsAPlainControl) {
    engine::GameObject* go = Make("Bar", {0, 0, 0});
    auto* track = go->AddComponent<ui::UIWidget>();
    track->width = 200;
    track->height = 20;
    go->AddComponent<ui::UICollider>();
    auto* b = go->AddComponent<ui::UIScrollBar>();
    b->fillDirection = ui::UIScrollBar::Direction::LeftToRight;
    b->barSize = 0.5f;
    Step();
    Touch(0, TouchPhase::Began, Screen(40, 0));  // 0.7 along the track, off the thumb
    Touch(0, TouchPhase::Ended, Screen(40, 0));
    EXPECT_NEAR(b->Value(), 0.9f, 1e-4f);
}

}  // namespace
