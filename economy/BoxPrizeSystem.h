#pragma once
// The menu's prize box: fills with won rounds ("Prize") to a target of 1, 3, 5, 7 wins by level, pays gold
// and coins when opened, then offers a second box for a rewarded video.
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class BoxPrizeSystem : public engine::Behaviour {
public:
    template <class T>
    using R = engine::Ref<T>;
    static inline R<BoxPrizeSystem> Static;

    int prizeLevel = 0;
    int hedef = 3;
    int anlikDurum = 1;
    int gelenGold = 0, gelenCash = 0;
    // Which box holds the drawn amounts (none until one is opened; cleared when paid).
    bool boxOpen = false, freeBoxOpen = false;

    R<ui::UIProgressBar> prizeSlider;
    R<ui::UILabel> prizeText;
    R<engine::GameObject> getPrizeButton, girisEkrani;
    R<engine::GameObject> openBoxEkrani, closeBox, openBox;
    R<ui::UILabel> goldText, cashText;
    R<engine::GameObject> openFreeBoxEkrani, closedVideoBox, openedVideoBox;
    R<ui::UILabel> goldTextVideo, cashTextVideo;

    void PrizeControl();
    void PrizeEkraniniAc();
    void OpenBox();
    void GetPrize();
    void AcceptFreeCase();
    void OpenFreeCase();
    void GetPrizeFree();
    void CancelFreeCase();

    void Awake() override { Static = this; }
    void Start() override { PrizeControl(); }

    static void Describe(engine::TypeBuilder& t);

private:
    void Draw(const R<ui::UILabel>& gold, const R<ui::UILabel>& cash);
    engine::Routine OfferFreeBox();
};
ENGINE_COMPONENT(BoxPrizeSystem)
