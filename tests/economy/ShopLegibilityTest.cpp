// The shop as a person reads it: captions in the middle of their buttons, dialogs on a backdrop of their own.
#include <algorithm>

#include "platform/ui/TextMetrics.h"
#include "tests/economy/ShippedScreen.h"

namespace {

using ShopLegibility = economytest::ShippedScreen;

struct Box {
    float left, right, bottom, top;
    float CenterX() const { return (left + right) / 2; }
    float CenterY() const { return (bottom + top) / 2; }
};

Box BoxOf(const ui::UIWidget& w) {
    const auto c = w.WorldCorners();
    Box b{c[0].x, c[0].x, c[0].y, c[0].y};
    for (const auto& p : c) {
        b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
        b.bottom = std::min(b.bottom, p.y), b.top = std::max(b.top, p.y);
    }
    return b;
}

// Every one-line caption of a button (tabs, buy, rent, equip, upgrade, back, the dialogs' and the free-upgrade
// offer's buttons, the weapon selectors' names and "LEVEL n"): its text is centred across its button and lies
// inside it; a button's only caption also sits in the middle of it, top to bottom.
TEST_F(ShopLegibility, ButtonCaptionsSitInTheMiddleOfTheirButtons) {
    OpenShop();
    // The locked weapons' "LEVEL n" is written when the shop starts.
    int checked = 0, alone = 0;
    for (ui::UILabel* label : root->GetComponentsInChildren<ui::UILabel>(true)) {
        engine::Transform* parent = label->GetGameObject()->GetTransform()->Parent();
        if (!parent) continue;
        engine::GameObject* button = parent->GetGameObject();
        auto* face = button->GetComponent<ui::UISprite>();
        const bool pressable = button->GetComponent<ui::UIButton>() || button->GetComponent<ui::UIToggle>();
        const std::string text = label->PlainText();
        if (!face || !pressable || text.empty() || ui::LineCount(text) != 1) continue;
        if (label->width < face->width / 2) continue;  // a badge in a corner (the equipped mark), not a caption
        SCOPED_TRACE(button->Name() + " \"" + text + "\"");
        const Box lb = BoxOf(*label), fb = BoxOf(*face);
        const float unit = (lb.top - lb.bottom) / static_cast<float>(label->height);
        const float line = ui::LineHeight(static_cast<float>(label->fontSize)) * unit;
        const float width = ui::TextWidth(text, static_cast<float>(label->fontSize)) * unit;
        const float textX = label->alignment == ui::TextAlignment::Center  ? lb.CenterX()
                            : label->alignment == ui::TextAlignment::Right ? lb.right - width / 2
                                                                           : lb.left + width / 2;
        EXPECT_NEAR((textX - fb.CenterX()) / unit, 0, 4);
        // The text's line, printed from the label's top edge, inside the face.
        EXPECT_LE(lb.top, fb.top + unit);
        EXPECT_GE(lb.top - line, fb.bottom - unit);
        // Its box no taller than a line, so nothing of it hangs below the text.
        EXPECT_LE((lb.top - lb.bottom) / unit, ui::LineHeight(static_cast<float>(label->fontSize)) + 1);
        int captions = 0;
        for (auto* other : button->GetComponentsInChildren<ui::UILabel>(true))
            if (other->GetGameObject()->GetTransform()->Parent() == button->GetTransform() &&
                other->width >= face->width / 2)
                ++captions;
        if (captions == 1) {
            EXPECT_NEAR((lb.top - line / 2 - fb.CenterY()) / unit, 0, 4);
            ++alone;
        }
        ++checked;
    }
    EXPECT_GE(checked, 20);
    EXPECT_GE(alone, 10);
}

// Each of the shop's dialogs (the buy confirmation first) stands on an opaque backdrop that covers all it shows and
// lies above everything of the weapon screen behind it.
TEST_F(ShopLegibility, EveryDialogHidesTheScreenBehindItsBackdrop) {
    OpenShop();
    int screenTop = 0;
    for (ui::UIWidget* w : Named("SilahEkrani")->GetComponentsInChildren<ui::UIWidget>(true))
        screenTop = std::max(screenTop, w->depth);
    for (const char* name : {"SatisEkrani", "YetersizParaEkrani", "YetersizGoldEkrani", "VideoYokEkrani",
                             "SatisEkraniUpgrade", "UpgradeSuccessEkrani", "UpgradeFailedEkrani"}) {
        SCOPED_TRACE(name);
        engine::GameObject* dialog = Named(name);
        ASSERT_NE(dialog, nullptr);
        dialog->SetActive(true);
        world->Step(0.02);
        auto* backdrop = dialog->GetComponent<ui::UISprite>();
        ASSERT_NE(backdrop, nullptr) << "no backdrop";
        EXPECT_TRUE(backdrop->IsActiveAndEnabled());
        EXPECT_GE(backdrop->color.a, 0.9f);
        EXPECT_GT(backdrop->depth, screenTop);
        const Box bb = BoxOf(*backdrop);
        for (ui::UIWidget* w : dialog->GetComponentsInChildren<ui::UIWidget>(true)) {
            if (w == backdrop) continue;
            EXPECT_GT(w->depth, backdrop->depth) << w->GetGameObject()->Name();
            const Box wb = BoxOf(*w);
            EXPECT_TRUE(wb.left >= bb.left && wb.right <= bb.right && wb.bottom >= bb.bottom && wb.top <= bb.top)
                << w->GetGameObject()->Name() << " reaches past the backdrop";
        }
        dialog->SetActive(false);
    }
}

}  // namespace
