// CharacterSelection: team slots, the type chart, the hero panel, buying and upgrading.
#include "economy/CharacterSelection.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "economy/QuestController.h"
#include "economy/SilahSecim.h"
#include "foundation/CharacterManager.h"
#include "foundation/CoinController.h"
#include "foundation/Extension.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "foundation/UserPrefs.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {

// Compared with the current level, not the one being bought: going from +29 to +30 still costs
// coins, and +30 to +31 is the first step paid in gold.
constexpr int kGoldFrom = 30;

SoundController* Sound() { return SoundController::Static.get(); }
void Click() {
    if (auto* s = Sound()) s->PlayClickSound();
}
// Hero choices, levels and ownership go through UserPrefKey on both reading and writing, so a key
// must use this pair on both sides to be found again.
int Pref(const std::string& key, int def = 0) { return PlayerPrefs::GetInt(UserPrefKey(key), def); }
void SetPref(const std::string& key, int v) { PlayerPrefs::SetInt(UserPrefKey(key), v); }
std::string N(int i) { return std::to_string(i); }

// Strong (pros) and weak (cons) types of each of the 16 types.
struct Chart {
    // Values are type numbers in the order of the enum in TypeChart; DrawTypeChart also uses them
    // as positions in the icon lists.
    std::vector<int> pros, cons;
};
// Row order must follow the enum, because a row is picked by type number. Row 0 is fire: its pros
// are 3, 4, 10, 14 and 15, its cons 1, 7 and 11. The table is built on the first call and shared
// afterwards.
const std::array<Chart, 16>& TypeChart() {
    enum { fire, water, electric, grass, ice, fighting, poison, ground, flying, psychic, bug, rock, ghost, dark,
           steel, fairy };
    static const std::array<Chart, 16> chart = {{
        {{grass, ice, bug, steel, fairy}, {water, ground, rock}},
        {{fire, ice, ground, rock, steel}, {electric, grass}},
        {{water, flying, steel}, {grass, ground}},
        {{water, electric, ground, rock}, {fire, ice, poison, flying, bug, steel}},
        {{grass, ground, flying}, {fire, water, fighting, rock, steel}},
        {{ice, rock, dark, steel}, {poison, flying, psychic, ghost, fairy}},
        {{grass, fighting, bug, fairy}, {ground, psychic, rock, ghost}},
        {{fire, electric, poison, rock, steel}, {water, grass, ice, flying, bug}},
        {{grass, fighting, ground, bug}, {electric, ice, rock, steel}},
        {{fighting, poison}, {bug, ghost, steel, dark}},
        {{grass, fighting, ground, psychic, dark}, {fire, fighting, poison, flying, rock, ghost, steel, fairy}},
        {{fire, ice, poison, flying, bug}, {water, grass, fighting, ground, steel}},
        {{fighting, poison, psychic, bug}, {dark}},
        {{psychic, ghost}, {fighting, bug, fairy}},
        {{grass, ice, poison, rock, fairy}, {fire, water, electric, fighting, ground}},
        {{fighting, bug, dark}, {fire, poison, steel}},
    }};
    return chart;
}

// Gives null both for an index outside the list and for an empty entry, so callers need one check
// and the widget lists may be shorter than the hero list.
template <class T>
T* At(const std::vector<engine::Ref<T>>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)].get() : nullptr;
}

}  // namespace

// Checks the manager, the range and the entry itself, and logs an error on failure. Callers for
// whom "no hero" is normal must test for -1 beforehand, as DrawTeam does.
const CharacterStats* CharacterSelection::Hero(int id) {
    CharacterManager* m = CharacterManager::Instance.get();
    if (!m || id < 0 || id >= static_cast<int>(m->characterStats.size()) || !m->characterStats[static_cast<std::size_t>(id)]) {
        engine::LogError("CharacterSelection: no hero " + N(id));
        return nullptr;
    }
    return m->characterStats[static_cast<std::size_t>(id)].get();
}

void CharacterSelection::Show(const GO& go, bool on) {
    if (go) go->SetActive(on);
}

// The tween is rewound before it plays, so the opening animation starts from the beginning each
// time the screen is opened.
void CharacterSelection::Open(const GO& screen) {
    if (!screen) return;
    screen->SetActive(true);
    if (auto* tween = screen->GetComponent<ui::TweenScale>()) {
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

void CharacterSelection::OnDestroy() {
    // Another instance may have registered since; its pointer must survive the end of this one.
    if (Instance.get() == this) Instance = nullptr;
}

void CharacterSelection::Start() {
    // Testing for the key rather than its value fills in heroes 0 and 1 only where nothing was
    // ever saved, and it happens before DrawTeam reads the slots.
    if (!PlayerPrefs::HasKey(UserPrefKey("SelectedHero0"))) SetPref("SelectedHero0", 0);
    if (!PlayerPrefs::HasKey(UserPrefKey("SelectedHero1"))) SetPref("SelectedHero1", 1);
    DrawTeam();
    DrawEquipped();
    CharacterManager* m = CharacterManager::Instance.get();
    const int heroes = m ? static_cast<int>(m->characterStats.size()) : 0;
    SilahSecim* shop = SilahSecim::Static.get();
    for (int i = 0; i < heroes; ++i) {
        const CharacterStats* h = m->characterStats[static_cast<std::size_t>(i)].get();
        if (!h) continue;
        if (auto* s = At(heroSprites, i)) s->SetSpriteName(h->characterName);
        if (auto* l = At(heroNames, i)) l->SetText(h->characterName);
        // Hero i takes its type sprite from entry i of the SMG stats, so both lists must keep the
        // same order.
        if (auto* t = At(heroTypeSprites, i); t && shop)
            if (const WeaponStats* w = SilahSecim::Entry(shop->weaopanStats_SMG, i)) t->SetSpriteName(w->spriteName);
    }
}

void CharacterSelection::DrawTeam() {
    SilahSecim* shop = SilahSecim::Static.get();
    for (int slot = 0; slot < SlotCount(); ++slot) {
        const int hero = Pref("SelectedHero" + N(slot), -1);
        auto* portrait = At(selectedHeroSprites, slot);
        auto* type = At(selectedHeroTypeSprites, slot);
        auto* name = At(heroNames_Selected, slot);
        // An empty slot is stored as -1 and skips Hero, which would log it as an error. An id that
        // no longer names a hero also ends up drawn as an empty slot.
        const CharacterStats* h = hero == -1 ? nullptr : Hero(hero);
        if (!h) {
            if (portrait) portrait->SetSpriteName("Plus");
            if (type) type->SetSpriteName("");
            if (name) name->SetText("");
            continue;
        }
        if (portrait) portrait->SetSpriteName(h->characterName);
        if (name) name->SetText(h->characterName);
        const WeaponStats* w = shop ? SilahSecim::Entry(shop->weaopanStats_SMG, hero) : nullptr;
        if (type) type->SetSpriteName(w ? w->spriteName : "");
    }
}

void CharacterSelection::DrawEquipped() {
    // Clearing all labels first removes the mark from a hero who has just been replaced in a slot.
    for (const GO& g : equippedTexts) Show(g, false);
    for (int slot = 0; slot < SlotCount(); ++slot) {
        const int hero = Pref("SelectedHero" + N(slot), -1);
        if (hero >= 0 && hero < static_cast<int>(equippedTexts.size())) Show(equippedTexts[static_cast<std::size_t>(hero)], true);
    }
}

bool CharacterSelection::IsCharacterInTeam(int characterID) const {
    for (int slot = 0; slot < SlotCount(); ++slot)
        if (Pref("SelectedHero" + N(slot), -1) == characterID) return false;
    return true;
}

void CharacterSelection::AddToTeam() {
    // If several toggles are on, the highest slot wins; if none is, selectedHeroSlot keeps its
    // earlier value.
    for (int i = 0; i < SlotCount(); ++i)
        if (heroTeamToggles[static_cast<std::size_t>(i)] && heroTeamToggles[static_cast<std::size_t>(i)]->Value())
            selectedHeroSlot = i;
    if (auto* s = Sound()) s->PlayEquip();
    // The hero to add is the one last chosen through the shared smgIndex, which
    // ShowCharacterFromButton sets, and not charIndex.
    const int hero = SilahSecim::smgIndex;
    if (!Hero(hero)) return;
    SetPref("SelectedHero" + N(selectedHeroSlot), hero);
    DrawTeam();
    DrawEquipped();
}

void CharacterSelection::DrawTypeChart(int type) {
    for (const GO& g : prosCharTypes) Show(g, false);
    for (const GO& g : consCharTypes) Show(g, false);
    // An unknown type leaves both rows empty, since the icons were hidden before this check.
    if (type < 0 || type > 15) return;
    const Chart& c = TypeChart()[static_cast<std::size_t>(type)];
    for (int t : c.pros)
        if (t < static_cast<int>(prosCharTypes.size())) Show(prosCharTypes[static_cast<std::size_t>(t)], true);
    for (int t : c.cons)
        if (t < static_cast<int>(consCharTypes.size())) Show(consCharTypes[static_cast<std::size_t>(t)], true);
    // The grids are laid out last because the set of visible icons has only now been settled.
    if (prosGrid) prosGrid->Reposition();
    if (consGrid) consGrid->Reposition();
}

// The pressed button's object name carries the hero id, so these objects must be named with plain
// numbers. The shop index, model, weapon, type chart and panel then all follow that id.
void CharacterSelection::ShowCharacterFromButton() {
    if (auto* s = Sound()) s->PlayShowWeapon();
    ui::UIButton* b = ui::UIButton::Current();
    if (!b) return;
    const std::string& name = b->GetGameObject()->Name();
    int id = -1;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
    // The whole name has to be a number: "12" selects hero 12, while "12a" parses as 12 but stops
    // before the end and is refused. Hero then checks the range, so the code below can use the id
    // without testing again.
    if (ec != std::errc() || end != name.data() + name.size() || !Hero(id)) {
        engine::LogError("CharacterSelection: the button \"" + name + "\" names no hero");
        return;
    }
    SilahSecim::smgIndex = id;
    if (SilahSecim* shop = SilahSecim::Static.get()) shop->GunUpgradeReset();
    for (int i = 0; i < static_cast<int>(characters.size()); ++i) Show(characters[static_cast<std::size_t>(i)], i == id);
    for (int i = 0; i < static_cast<int>(characterWeapons.size()); ++i)
        Show(characterWeapons[static_cast<std::size_t>(i)], i == id);
    DrawTypeChart(static_cast<int>(Hero(id)->tessikType));
    // Must be set before RefreshPanel, which takes its hero from charIndex.
    charIndex = id;
    RefreshPanel();
}

// Changes the type chart and charIndex only; a bad id leaves the previous hero selected.
void CharacterSelection::ShowCharacter(int selectedChar) {
    Click();
    if (const CharacterStats* h = Hero(selectedChar)) {
        DrawTypeChart(static_cast<int>(h->tessikType));
        charIndex = selectedChar;
    }
}

// Rebuilds the panel from the saved values of hero charIndex. It also reloads charSeviye, which
// the upgrade methods use to find the price, so it has to run after a change of hero, level or
// ownership.
void CharacterSelection::RefreshPanel() {
    const CharacterStats* h = Hero(charIndex);
    if (!h) return;
    // The level can go no higher than there are prices. With maxUpgrade 50 and 40 costs, top is
    // 40, and a saved level of 45 is shown as +40.
    const int top = std::min<int>(maxUpgrade, static_cast<int>(h->upgradeCost.size()));
    charSeviye = std::clamp(Pref("CharSeviye" + N(charIndex)), 0, top);
    const std::string lvl = "+" + N(charSeviye);
    if (gunLvlText) gunLvlText->SetText(lvl);
    if (gunLvlText_Upgrade) gunLvlText_Upgrade->SetText(lvl);
    // Both star rows light up the first charSeviye stars: at level 3 these are indexes 0, 1 and 2.
    for (auto* row : {&stars, &starsUpgrade})
        for (std::size_t i = 0; i < row->size(); ++i)
            if ((*row)[i]) (*row)[i]->SetIsEnabled(static_cast<int>(i) < charSeviye);
    charSatinAlindi = Pref("CharAlindi" + N(charIndex)) != 0;
    const int rentLeft = Pref("CharKiralandi" + N(charIndex));
    charKiralik = !charSatinAlindi && rentLeft != 0;  // owned beats rented
    rentCount = h->rentCount;
    const int equipped = Pref("SelectedChar");
    if (charSatinAlindi || charKiralik) {
        Show(rentButtonGO, false);
        Show(buyButtonGO, false);
        Show(equipButtonGO, true);
        // At the top level there is no next price, and reading upgradeCost[charSeviye] could run
        // past the end of the list.
        if (charSeviye >= top) {
            Show(upgradeButtonGO, false);
            if (upgradePriceText) upgradePriceText->SetText("");
            Show(buy_30_ButtonGO, false);
        } else {
            Show(upgradeButtonGO, true);
            if (upgradePriceText)
                upgradePriceText->SetText(Extension::MoneyFormat(h->upgradeCost[static_cast<std::size_t>(charSeviye)]));
            // upgradeCost[n] is the price of going from level n to n + 1, so the currency icon
            // depends on the current level too.
            const bool gold = charSeviye >= kGoldFrom;
            Show(upgradeIconAltin, gold);
            Show(upgradeIconAltinSoru, gold);
            Show(upgradeIconPara, !gold);
            Show(upgradeIconParaSoru, !gold);
        }
        // Comes after the level branch on purpose: it hides the upgrade button that branch may
        // just have shown, as rented heroes can't be upgraded from this panel.
        if (charKiralik) {
            Show(upgradeButtonGO, false);
            if (rentedText)
                rentedText->SetText("-RENTED- \nRemaining [7AE52CFF]" + N(rentLeft) + "[-] Game[F3C344FF]s[-]");
        } else if (rentedText) {
            rentedText->SetText("");
        }
        // The hero already in use can't be equipped again.
        if (euippedButton) euippedButton->SetIsEnabled(equipped != charIndex);
    } else {
        if (rentCountLabel) rentCountLabel->SetText("FOR [7AE52CFF]" + N(h->rentCount) + "[-] TIMES");
        Show(rentButtonGO, true);
        Show(buyButtonGO, true);
        if (buyButton) buyButton->SetIsEnabled(true);
        Show(upgradeButtonGO, false);
        Show(equipButtonGO, false);
        if (buyPriceText) buyPriceText->SetText(Extension::MoneyFormat(h->price));
        if (rentedText) rentedText->SetText("");
    }
    for (int i = 0; i < static_cast<int>(equippedTexts.size()); ++i) Show(equippedTexts[static_cast<std::size_t>(i)], i == equipped);
}

void CharacterSelection::SelectChar() {
    if (auto* s = Sound()) s->PlayEquip();
    SetPref("SelectedChar", charIndex);
    RefreshPanel();
}

// Only checks the balance and asks for confirmation; the coins are taken in Buy. A balance equal
// to the price is enough.
void CharacterSelection::CharSatisEkraniAc() {
    Click();
    const CharacterStats* h = Hero(charIndex);
    Profile* p = SM::sm() ? SM::Profile() : nullptr;
    if (!h || !p) return;
    totalCoin = p->TotalCoin();
    Show(charSelectionEkrani, false);
    if (totalCoin < h->price) {
        Open(charYetersizParaEkrani);
        return;
    }
    if (charOdemelabel)
        charOdemelabel->SetText("ARE YOU SURE TO BUY ? \nCOST : [FFF700FF] " + Extension::MoneyFormat(h->price) +
                                "[-] CASH !");
    Open(charSatisEkrani);
}

void CharacterSelection::Buy() {
    const CharacterStats* h = Hero(charIndex);
    if (!h) return;
    Show(charSatisEkrani, false);
    // The result of the spending decides, not the earlier balance check, and ownership is saved
    // only once it has succeeded.
    if (!CoinController::SpendCoin(h->price)) {
        Open(charYetersizParaEkrani);
        return;
    }
    if (auto* s = Sound()) s->PlayRegisterCash();
    SetPref("CharAlindi" + N(charIndex), 1);
    Open(charSelectionEkrani);
    RefreshPanel();
}

void CharacterSelection::CharSatisEkraniKapat() {
    Click();
    Open(charSelectionEkrani);
    Show(charSatisEkrani, false);
}

// Fixes the price in upgradeCostFinal for Upgrade to charge, so this has to run before Upgrade for
// the same hero and level.
void CharacterSelection::UpgradeEkraniAc() {
    Click();
    const CharacterStats* h = Hero(charIndex);
    Profile* p = SM::sm() ? SM::Profile() : nullptr;
    if (!h || !p) return;
    const int top = std::min<int>(maxUpgrade, static_cast<int>(h->upgradeCost.size()));
    if (charSeviye >= top) return;
    const int cost = h->upgradeCost[static_cast<std::size_t>(charSeviye)];
    upgradeCostFinal = cost;
    const bool gold = charSeviye >= kGoldFrom;
    // The assignments refresh only the total of the currency in use while also yielding the
    // balance to compare.
    const int balance = gold ? (totalGold = p->TotalGold()) : (totalCoin = p->TotalCoin());
    Show(charSelectionEkrani, false);
    if (balance < cost) {
        Open(gold ? charYetersizGoldEkrani : charYetersizParaEkrani);
        return;
    }
    if (upgradeOdemeText_Cost) upgradeOdemeText_Cost->SetText(Extension::MoneyFormat(cost));
    Open(satisEkraniUpgrade);
}

void CharacterSelection::Upgrade() {
    // charSeviye stays at the old level until the animation ends, so a second press before then
    // would charge again for the same step.
    if (busy_) return;
    const CharacterStats* h = Hero(charIndex);
    if (!h) return;
    const int top = std::min<int>(maxUpgrade, static_cast<int>(h->upgradeCost.size()));
    Show(satisEkraniUpgrade, false);
    if (charSeviye >= top) return;
    const bool gold = charSeviye >= kGoldFrom;
    // The currency is chosen by the same level test as in UpgradeEkraniAc, which keeps it in line
    // with the stored price.
    if (!(gold ? CoinController::SpendGold(upgradeCostFinal) : CoinController::SpendCoin(upgradeCostFinal))) {
        Open(gold ? charYetersizGoldEkrani : charYetersizParaEkrani);
        return;
    }
    if (auto* s = Sound()) s->PlayRegisterCash();
    // Paid and delivered now; the ticks only show it.
    SetPref("CharSeviye" + N(charIndex), charSeviye + 1);
    StartCoroutine(UpgradeAnimation());
}

// Plays ten hits over about 1.3 seconds, then shows the success screen. The new level is already
// saved, so stopping here would lose only the display.
engine::Routine CharacterSelection::UpgradeAnimation() {
    busy_ = true;
    co_await engine::WaitForSeconds(0.3f);
    for (int i = 0; i < 10; ++i) {
        co_await engine::WaitForSeconds(0.1f);
        if (auto* s = Sound()) s->PlayMetalHit();
    }
    if (auto* s = Sound()) s->PlayUpgrade();
    Open(upgradeSuccessEkrani);
    if (charSahnesi3D) {
        // Switching the scene off and on leaves it active even if it was hidden before.
        charSahnesi3D->SetActive(false);
        charSahnesi3D->SetActive(true);
    }
    // No wait stands between this and RefreshPanel, so input is released together with the
    // reloaded level.
    busy_ = false;
    RefreshPanel();
}

// Serves as the way back from the confirmation and from both screens for insufficient funds, hence
// it hides all three.
void CharacterSelection::UpgradeEkraniKapa() {
    Click();
    Open(charSelectionEkrani);
    for (const GO& g : {satisEkraniUpgrade, charYetersizGoldEkrani, charYetersizParaEkrani}) Show(g, false);
}

void CharacterSelection::UpgradeSuccec_OK() {
    Click();
    Open(charSelectionEkrani);
    Show(upgradeSuccessEkrani, false);
}

void CharacterSelection::CharSelectionEkraniAc() {
    // Written without UserPrefKey, unlike the hero data, so readers must use the bare key.
    PlayerPrefs::SetInt("SingleMode", 0);
    if (QuestController* q = QuestController::instance.get()) q->QuestVeriReset();
    Click();
    Open(charSahnesi3D);
    Open(charSelectionEkrani);
    Show(girisEkrani, false);
}

// Hides the 3D scene along with the selection screen, because CharSelectionEkraniAc opens them as
// two separate objects.
void CharacterSelection::BackCharSelection() {
    Click();
    Show(charSelectionEkrani, false);
    Show(charSahnesi3D, false);
    Open(girisEkrani);
}

void CharacterSelection::OpenGunSelection() {
    Show(charSahnesi3D, false);
    Show(charSelectionEkrani, false);
    Click();
    Open(gunSelectionEkrani);
}

void CharacterSelection::Describe(engine::TypeBuilder& t) {
    using C = CharacterSelection;
// The registered name and the member pointer come from the same word, so they can't drift apart,
// but renaming a member also changes the name it is registered under.
#define F(name) t.Field(#name, &C::name)
    F(maxUpgrade); F(heroTeamToggles); F(selectedHeroSprites); F(selectedHeroTypeSprites); F(heroSprites);
    F(heroTypeSprites); F(heroNames_Selected); F(heroNames); F(equippedTexts); F(characters); F(characterWeapons);
    F(prosCharTypes); F(consCharTypes); F(prosGrid); F(consGrid); F(charSelectionEkrani); F(charSahnesi3D);
    F(charSatisEkrani); F(charYetersizParaEkrani); F(charYetersizGoldEkrani); F(satisEkraniUpgrade);
    F(upgradeSuccessEkrani); F(girisEkrani); F(gunSelectionEkrani); F(rentButtonGO); F(buyButtonGO);
    F(equipButtonGO); F(upgradeButtonGO); F(buy_30_ButtonGO); F(upgradeIconPara); F(upgradeIconParaSoru);
    F(upgradeIconAltin); F(upgradeIconAltinSoru); F(euippedButton); F(buyButton); F(gunLvlText);
    F(gunLvlText_Upgrade); F(upgradePriceText); F(rentedText); F(rentCountLabel); F(buyPriceText);
    F(charOdemelabel); F(upgradeOdemeText_Cost); F(stars); F(starsUpgrade);
#undef F
// Methods are registered the same way. ShowCharacter, DrawTeam and RefreshPanel are not in this
// list and so have no entry by name here.
#define M(name) t.Method(#name, &C::name)
    M(CharSelectionEkraniAc); M(BackCharSelection); M(OpenGunSelection); M(ShowCharacterFromButton); M(SelectChar);
    M(CharSatisEkraniAc); M(CharSatisEkraniKapat); M(Buy); M(UpgradeEkraniAc); M(Upgrade); M(UpgradeEkraniKapa);
    M(UpgradeSuccec_OK); M(AddToTeam);
#undef M
}
