#pragma once
// The league's presentation of a rival search: the start button, the searching panel and the rival panel with
// the rival's flag and name (stored as "rakip0" for the match).
#include <vector>

#include "menu/Names.h"
#include "menu/UlkeInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

class LigSistemi : public engine::Behaviour {
public:
    static inline engine::Ref<LigSistemi> Static;

    engine::Ref<engine::GameObject> startToPlayGo, searchingGO, rakipGO;
    engine::Ref<ui::UISprite> rakipBayrak;
    engine::Ref<ui::UILabel> rakipIsim;
    engine::Ref<UlkeInfo> ulkeInfo;
    std::vector<engine::Ref<Names>> dostRakipUlkeIsimleri;
    int rakipRandom = 0;

    void Awake() override;
    void OnDestroy() override;

    // Draws the rival: a country 0..15, its flag, a name 0..19 of its list.
    void RakipBul();
    void Searching();
    void SearchingBitir();
    void Reset();

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(LigSistemi)
