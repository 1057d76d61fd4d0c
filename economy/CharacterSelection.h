#pragma once
// The hero screen (the edition with heroes): the hero shown, the team slots, buying and upgrading heroes.
// A hero's index is its index in the shop's SMG catalogue.
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class CharacterStats;

class CharacterSelection : public engine::Behaviour {
public:
    using GO = engine::Ref<engine::GameObject>;
    template <class T>
    using R = engine::Ref<T>;

    static inline R<CharacterSelection> Instance;

    int charIndex = 0, selectedHeroSlot = 0, maxUpgrade = 50, charSeviye = 0, rentCount = 0, selectedCharIndex = 0;
    bool charSatinAlindi = false, charKiralik = false;
    int totalCoin = 0, totalGold = 0, upgradeCostFinal = 0;

    std::vector<R<ui::UIToggle>> heroTeamToggles;
    std::vector<R<ui::UISprite>> selectedHeroSprites, selectedHeroTypeSprites, heroSprites, heroTypeSprites;
    std::vector<R<ui::UILabel>> heroNames_Selected, heroNames;
    std::vector<GO> equippedTexts, characters, characterWeapons, prosCharTypes, consCharTypes;
    R<ui::UIGrid> prosGrid, consGrid;
    GO charSelectionEkrani, charSahnesi3D, charSatisEkrani, charYetersizParaEkrani, charYetersizGoldEkrani,
        satisEkraniUpgrade, upgradeSuccessEkrani, girisEkrani, gunSelectionEkrani;
    GO rentButtonGO, buyButtonGO, equipButtonGO, upgradeButtonGO, buy_30_ButtonGO;
    GO upgradeIconPara, upgradeIconParaSoru, upgradeIconAltin, upgradeIconAltinSoru;
    R<ui::UIButton> euippedButton, buyButton;
    R<ui::UILabel> gunLvlText, gunLvlText_Upgrade, upgradePriceText, rentedText, rentCountLabel, buyPriceText,
        charOdemelabel, upgradeOdemeText_Cost;
    std::vector<R<ui::UIButton>> stars, starsUpgrade;

    void Awake() override { Instance = this; }
    void Start() override;
    void OnDestroy() override;

    // The shop's equip: the shop's hero goes into the slot of the last toggle that is on.
    void AddToTeam();
    // True when the hero stands in none of the slots.
    bool IsCharacterInTeam(int characterID) const;

    void CharSelectionEkraniAc();
    void BackCharSelection();
    void OpenGunSelection();
    void ShowCharacterFromButton();
    void ShowCharacter(int selectedChar);
    void SelectChar();
    void CharSatisEkraniAc();
    void CharSatisEkraniKapat();
    void Buy();
    void UpgradeEkraniAc();
    void Upgrade();
    void UpgradeEkraniKapa();
    void UpgradeSuccec_OK();

    void RefreshPanel();
    void DrawTeam();
    void DrawEquipped();
    void DrawTypeChart(int type);
    // The hero asset, null (logged) for an id outside the table.
    static const CharacterStats* Hero(int id);
    int SlotCount() const { return static_cast<int>(heroTeamToggles.size()); }

    static void Describe(engine::TypeBuilder& t);

private:
    void Open(const GO& screen);
    static void Show(const GO& go, bool on);
    engine::Routine UpgradeAnimation();
    bool busy_ = false;
};
ENGINE_COMPONENT(CharacterSelection)
