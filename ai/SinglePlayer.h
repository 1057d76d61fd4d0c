#pragma once
// The main menu's mission screen: the next mission of the campaign with its difficulty and gift, its start as an
// offline room, and the campaign reward after the tenth mission.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class SinglePlayer : public engine::Behaviour {
public:
    using GO = engine::Ref<engine::GameObject>;
    GO girisEkrani, singlePlayerEkrani, odulAlEkrani, levelSelectPanel, mapPanel, underDevelopment, loadingBarGO;
    engine::Ref<ui::UISlider> loadingBarUISlider;
    engine::Ref<ui::UILabel> loadingText;
    std::vector<engine::Ref<ui::UIToggle>> singleMaps;  // country toggles of the map
    std::vector<GO> gunIconAtMenu, gunIconAtMap, gunIconAtGetGun;  // gift pictures by difficulty
    std::vector<GO> difficulty;  // the ten lamps
    engine::Ref<ui::UILabel> zorlukText, levelName, levelNumber;
    int lastMap = 0;
    int zorlukLevel = 0;
    bool oyunBitti = false;
    int lastMapDevelopment = 10;
    float loadingFloat = 0;
    bool testMode = false;
    int testLevel = 0;

    // Gift weapon (combined weapon id) of each difficulty 0..10; then coins.
    static int GiftWeapon(int difficulty);
    // Whether the profile owns the weapon of that combined index (0 when there is no profile or no such weapon).
    static int GiftOwned(int weaponId);
    static constexpr int kFinalCoins = 25000;

    void SinglePlayerEkraniAc();
    void Back();
    void StartSinglePlayer();
    void OduluAl();
    void UnderDevelopmentOK();
    void TestPastLevel();

    void OdulKontrol();
    void MapToggleDuzenle();

    void Start() override;

    static void Describe(engine::TypeBuilder& t);

private:
    void GiftGunIconDuzenle();
    void PrepareMissionInfo();
    static void OwnGift(int weaponId);
    engine::Routine SingleBaslat(int mission);
    engine::Routine Loading();
};
ENGINE_COMPONENT(SinglePlayer)
