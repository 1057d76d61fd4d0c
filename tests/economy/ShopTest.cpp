// The weapon shop as shipped: buying, equipping, renting, upgrading, boosts, the stat panel and its bindings.
#include "economy/AdPlacements.h"
#include "platform/sdk/Services.h"
#include "tests/economy/ShippedScreen.h"

namespace {

using engine::PlayerPrefs;
using ShopTest = economytest::ShippedScreen;

// Takes one weapon, SMG index 2, through three states: level too low, one coin short, exactly
// enough coins.
TEST_F(ShopTest, NewAccountOwnsItsStarterWeaponsAndBuysAtExactlyTheCoins) {
    Prof().SetPlayerLVL(1);
    OpenShop();
    EXPECT_NE(Profile::GetSilahAlindimi(Prof().SMG_Alindi(), 0), 0);
    EXPECT_NE(Profile::GetSilahAlindimi(Prof().SMG_Alindi(), 1), 0);
    EXPECT_NE(Profile::GetSilahAlindimi(Prof().Pistol_Alindi(), 0), 0);
    EXPECT_EQ(Text(shop->gunName), "UZI");
    EXPECT_FALSE(Shown("BuyButton"));
    EXPECT_TRUE(Shown("EquipButton"));

    // UMP is locked below its level: the price shows, the buy button does nothing.
    const WeaponStats& ump = Weapon(SilahSecim::SMG, 2);
    ASSERT_TRUE(Press("UMP")) << why;
    EXPECT_TRUE(Shown("yetersizGunLvl"));
    EXPECT_EQ(Text(shop->yetersizGunLvlText), "LVL " + std::to_string(ump.GetUnLockLevel()));
    EXPECT_TRUE(Shown("RentButton"));
    ASSERT_TRUE(Press("BuyButton")) << why;
    EXPECT_FALSE(Shown("SatisEkrani"));

    // Unlocked: one coin short, then exactly its price.
    engine::DestroyImmediate(root);
    // The level changes between two shops, but the coins change while one is open: the same shop
    // has to refuse price - 1 and accept price, so the buy button must look at the current balance
    // on each press.
    Prof().SetPlayerLVL(ump.GetUnLockLevel());
    OpenShop();
    const int price = ump.GetGunPrice();
    Prof().SetTotalCoin(price - 1);
    ASSERT_TRUE(Press("UMP")) << why;
    EXPECT_FALSE(Shown("yetersizGunLvl"));
    EXPECT_EQ(Text(shop->buyPriceText), Extension::MoneyFormat(price));
    ASSERT_TRUE(Press("BuyButton")) << why;
    EXPECT_TRUE(Shown("YetersizParaEkrani"));
    EXPECT_FALSE(Shown("SatisEkrani"));
    // Closed before the next press, because Press refuses a button that something else covers.
    ASSERT_TRUE(Press("YetersizParaEkraniClose")) << why;

    Prof().SetTotalCoin(price);
    ASSERT_TRUE(Press("BuyButton")) << why;
    ASSERT_TRUE(Shown("SatisEkrani"));
    EXPECT_EQ(Text(shop->odemeText),
              "ARE YOU SURE TO BUY ? \nCOST : [FFF700FF] " + Extension::MoneyFormat(price) + "[-] CASH !");
    ASSERT_TRUE(Press("Confirm")) << why;
    // Paying with exactly the price is allowed and leaves price - price = 0.
    EXPECT_EQ(Prof().TotalCoin(), 0);
    EXPECT_NE(Profile::GetSilahAlindimi(Prof().SMG_Alindi(), 2), 0);
    EXPECT_EQ(Prof().Equiped_SMG(), 2);
    EXPECT_EQ(Prof().SMG_AnaSilahSonsuz(), 2);
    EXPECT_TRUE(Shown("UpgradeButton"));
    // the match reads the equipped SMG's skills from the preferences
    const WeaponStats& equipped = Weapon(SilahSecim::SMG, 2);
    // The default of -1 matches neither 0 nor 1, so a preference that was never written fails the
    // check instead of passing as "no skill".
    EXPECT_EQ(PlayerPrefs::GetInt("healthRegenerationSkill", -1), equipped.healthRegenerationSkill ? 1 : 0);
    EXPECT_EQ(PlayerPrefs::GetInt("vampireHitSkill", -1), equipped.vampireHitSkill ? 1 : 0);
    // Keeps the two checks above meaningful: with neither skill on this weapon they would only
    // compare zeros.
    EXPECT_TRUE(equipped.healthRegenerationSkill || equipped.vampireHitSkill);
    // A restart reads it back from the saved record.
    ASSERT_TRUE(sm->SaveLocal(true));
    // Another account is loaded in between, so Buyer's values have to come from what was saved and
    // not from the record still in memory.
    sm->LoadProfile("Someone");
    sm->LoadProfile("Buyer");
    EXPECT_NE(Profile::GetSilahAlindimi(Prof().SMG_Alindi(), 2), 0);
    EXPECT_EQ(Prof().Equiped_SMG(), 2);
    EXPECT_EQ(Prof().TotalCoin(), 0);
}

// The SMG table is read through SilahSecim::Static after the placed screen is destroyed, so the
// static reference must lead to an object that outlives that screen.
TEST_F(ShopTest, TheSmgTableStaysReachableAfterTheMenuHasGone) {
    OpenShop();
    // Copied while the screen exists; after the destruction below the test no longer goes through
    // shop.
    const std::size_t n = shop->weaopanStats_SMG.size();
    ASSERT_EQ(n, 10u);
    engine::SceneManager::CreateScene("Map");  // the menu's objects go
    engine::DestroyImmediate(root);
    ASSERT_TRUE(SilahSecim::Static);
    EXPECT_EQ(SilahSecim::Static->weaopanStats_SMG.size(), n);
    // Checks an entry as well as the count, since a table of the right size could still hold dead
    // references.
    EXPECT_EQ(SilahSecim::Static->weaopanStats_SMG[4]->name, "Scorpion");
}

// The balance is checked twice, at the buy button and again at the confirmation. With the price in
// hand the dialog opens; ten coins fewer at Confirm must leave the coins and the ownership
// untouched and bring up the not-enough-money dialog.
TEST_F(ShopTest, ConfirmingABuyAfterTheCoinsWentElsewhereChargesNothing) {
    OpenShop();
    const int price = Weapon(SilahSecim::Rifle, 0).GetGunPrice();
    Prof().SetTotalCoin(price);
    ASSERT_TRUE(Press("TabRifle")) << why;
    ASSERT_TRUE(Press("Galil")) << why;
    ASSERT_TRUE(Press("BuyButton")) << why;
    ASSERT_TRUE(Shown("SatisEkrani"));
    Prof().SetTotalCoin(price - 10);  // spent while the confirmation was open
    ASSERT_TRUE(Press("Confirm")) << why;
    EXPECT_EQ(Prof().TotalCoin(), price - 10);
    EXPECT_EQ(Profile::GetSilahAlindimi(Prof().Rifle_Alindi(), 0), 0);
    EXPECT_TRUE(Shown("YetersizParaEkrani"));
}

// Levels 29 and 30 stand on either side of the change of currency. The charge and the new level
// must be in the record as soon as the press returns, because the shop is destroyed before its
// animation can finish.
TEST_F(ShopTest, UpgradesPayCoinsBelowThirtyAndGoldFromThirtyAndKeepTheResultWhenTheShopGoes) {
    struct Case {
        int level;
        bool gold;
    };
    for (Case c : {Case{29, false}, Case{30, true}}) {
        SCOPED_TRACE(c.level);
        Profile::SetSilahSeviye(Prof().SilahSeviye_SMG(), 0, c.level);
        // Both balances cover the cost, so the checks below can tell which one was charged and
        // that the other stayed whole.
        Prof().SetTotalCoin(1000000);
        Prof().SetTotalGold(1000);
        OpenShop();
        const WeaponStats& uzi = Weapon(SilahSecim::SMG, 0);
        // The entry at index n prices the step from level n to n + 1: index 29 is the step to 30,
        // paid in coins, and index 30 the step to 31, paid in gold.
        const int cost = uzi.upgradeCost[static_cast<std::size_t>(c.level)];
        EXPECT_EQ(Shown("upgradeIconAltin"), c.gold);
        EXPECT_EQ(Shown("upgradeIconPara"), !c.gold);
        ASSERT_TRUE(Press("UpgradeButton")) << why;
        ASSERT_TRUE(Shown("SatisEkraniUpgrade"));
        // A chance boost makes this roll certain: chance + 10 >= every roll of 0..99 here.
        engine::Random::InitState(7);
        shop->upgradeChance = 95;
        ASSERT_TRUE(Press("ConfirmUpgrade")) << why;
        // Charged and delivered at once; the shop is gone before its animation ends.
        EXPECT_EQ(Prof().TotalCoin(), 1000000 - (c.gold ? 0 : cost));
        EXPECT_EQ(Prof().TotalGold(), 1000 - (c.gold ? cost : 0));
        const int level = Profile::GetSilahSeviye(Prof().SilahSeviye_SMG(), 0);
        // The expectation follows the shop's own roll, and a tie counts as success: a total of 95
        // against a roll of 95 turns level 29 into 30, while a roll of 96 leaves it at 29. The
        // charge above is the same either way.
        EXPECT_EQ(level, shop->totalUpgradeChance >= shop->randomUpgrade ? c.level + 1 : c.level);
        engine::DestroyImmediate(root);
        // Runs past the time the animation would have taken: the level must be neither raised a
        // second time nor taken back.
        world->Run(2.0, 0.05);
        EXPECT_EQ(Profile::GetSilahSeviye(Prof().SilahSeviye_SMG(), 0), level);
        SilahSecim::ResetStatics();
    }
}

// The same double check as for buying. Level 3 pays upgradeCost[3]; the dialog opens with exactly
// that sum, and one coin less at the confirmation must leave both the coins and the level as they
// were.
TEST_F(ShopTest, AnUpgradeThatCannotBePaidAnyMoreIsRefused) {
    Profile::SetSilahSeviye(Prof().SilahSeviye_SMG(), 0, 3);
    OpenShop();
    const int cost = Weapon(SilahSecim::SMG, 0).upgradeCost[3];
    Prof().SetTotalCoin(cost);
    ASSERT_TRUE(Press("UpgradeButton")) << why;
    Prof().SetTotalCoin(cost - 1);
    ASSERT_TRUE(Press("ConfirmUpgrade")) << why;
    EXPECT_EQ(Prof().TotalCoin(), cost - 1);
    EXPECT_EQ(Profile::GetSilahSeviye(Prof().SilahSeviye_SMG(), 0), 3);
    EXPECT_TRUE(Shown("YetersizParaEkrani"));
}

// Ownership wins over a rent. Rifle 3 is marked as owned and also has two rented games left, and
// the panel must offer upgrading and show no rent text.
TEST_F(ShopTest, AnOwnedWeaponWithRentLeftShowsAsOwnedAndUpgradable) {
    Profile::SetSilahAlindimi(Prof().Rifle_Alindi(), 3, 1);
    Profile::SetSilahKiralandi(Prof().Rifle_Kiralandi(), 3, 2);
    OpenShop();
    ASSERT_TRUE(Press("TabRifle")) << why;
    ASSERT_TRUE(Press("AK47")) << why;
    EXPECT_TRUE(Shown("UpgradeButton"));
    EXPECT_TRUE(Shown("EquipButton"));
    EXPECT_FALSE(Shown("BuyButton"));
    EXPECT_EQ(Text(shop->rentedText), "");
}

// The correction happens when the shop starts, so each record is prepared before OpenShop. Rifle 4
// is in hand over permanent rifle 1, and SMG 5 over permanent SMG 0; with no rent left and no
// ownership they fall back to 1 and 0, otherwise 4 and 5 stay.
TEST_F(ShopTest, StartingTheShopPutsBackThePermanentWeaponWhereTheRentRanOut) {
    struct Case {
        const char* what;
        bool owned;
        int rentLeft;
        int equippedAfter;
    };
    const Case cases[] = {{"rent ran out", false, 0, 1}, {"games left", false, 2, 4}, {"owned", true, 0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first letters r, g and o differ, so each case gets an account of its own and
        // inherits nothing from the one before.
        sm->LoadProfile(std::string("Renter") + c.what[0]);
        Prof().SetRifle_AnaSilahSonsuz(1);
        Prof().SetEquiped_Rifle(4);
        Prof().SetSMG_AnaSilahSonsuz(0);
        Prof().SetEquiped_SMG(5);
        if (c.owned) Profile::SetSilahAlindimi(Prof().Rifle_Alindi(), 4, 1);
        if (c.owned) Profile::SetSilahAlindimi(Prof().SMG_Alindi(), 5, 1);
        Profile::SetSilahKiralandi(Prof().Rifle_Kiralandi(), 4, c.rentLeft);
        Profile::SetSilahKiralandi(Prof().SMG_Kiralandi(), 5, c.rentLeft);
        OpenShop();
        EXPECT_EQ(Prof().Equiped_Rifle(), c.equippedAfter);
        // equippedAfter is the rifle's index; the SMG's is derived from it: 1 means the fallback
        // happened, so SMG 0 is expected, and 4 means it did not, so SMG 5 stays.
        EXPECT_EQ(Prof().Equiped_SMG(), c.equippedAfter == 1 ? 0 : 5);
        engine::DestroyImmediate(root);
        SilahSecim::ResetStatics();
    }
}

// A rent changes the equipped weapon and the count of games but not the permanent weapon, which is
// what the shop falls back to when the games are used up.
TEST_F(ShopTest, RentingEquipsTheWeaponForItsGamesWithoutMakingItPermanent) {
    sdk::ServicesOptions so;
    so.dataFolder = world->data;
    so.probeReachabilityAtStart = false;
    so.credentials = sdk::CredentialStore::Options{world->data / "services.bin", world->dir / "keys" / "services"};
    sdk::SdkConfig sc;
    sc.opener = "none";
    sdk::Services services(so, sc);
    OpenShop();
    ASSERT_TRUE(Press("TabSniper")) << why;
    ASSERT_TRUE(Press("AWP")) << why;
    EXPECT_TRUE(Shown("RentButton"));
    // Index 8 in the sniper table is the AWP chosen above; the same index serves for the rent
    // count, the equipped weapon and the reported event.
    const int games = Weapon(SilahSecim::Sniper, 8).rentCount;
    EXPECT_EQ(Text(shop->rentCountLabel), "FOR [7AE52CFF]" + std::to_string(games) + "[-] TIMES");
    // Called directly, so this test needs no ad object; the way through the video is covered by
    // the table of videos further down.
    shop->Rent();  // what the rent video pays
    EXPECT_EQ(Profile::GetSilahKiralandi(Prof().Sniper_Kiralandi(), 8), games);
    EXPECT_EQ(Prof().Equiped_Sniper(), 8);
    // -1 stands for no permanent sniper. A purchase would have put the weapon's index here, as the
    // UMP's does for the SMG class.
    EXPECT_EQ(Prof().Sniper_AnaSilahSonsuz(), -1);
    EXPECT_EQ(Text(shop->rentedText),
              "-RENTED- \nRemaining [7AE52CFF]" + std::to_string(games) + "[-] Game[F3C344FF]s[-]");
    EXPECT_FALSE(Shown("UpgradeButton"));
    // the rent is reported with the class word and the weapon id
    ASSERT_EQ(services.Events().Queued(), 1u);
    const std::string queued = testworld::ReadFile(world->data / "analytics-queue.jsonl");
    EXPECT_NE(queued.find("Rented Weapons"), std::string::npos) << queued;
    EXPECT_NE(queued.find("\"Sniper\":8"), std::string::npos) << queued;
}

// An ad network with a video always loaded that grants every show at once.
class GrantingAds : public AdLayer {
public:
    // Counts the calls of ShowRewarded, so a test can tell one video from two.
    int shown = 0;
    bool IsInterstitialLoaded() const override { return false; }
    bool ShowInterstitial() override { return false; }
    bool IsRewardedLoaded() const override { return true; }
    // The callback runs before this returns, so the reward is paid while the button's press is
    // still being handled.
    bool ShowRewarded(std::function<void(bool)> callback) override {
        ++shown;
        callback(true);
        return true;
    }
};

// Each row names the buttons to press and a check that holds only for a single payment. The fake
// network grants at once, so the row's last press both asks for the video and pays it.
TEST_F(ShopTest, AShopVideoThatRewardsPaysItsScreenOnce) {
    sdk::ServicesOptions so;
    so.dataFolder = world->data;
    so.probeReachabilityAtStart = false;
    so.credentials = sdk::CredentialStore::Options{world->data / "services.bin", world->dir / "keys" / "services"};
    sdk::SdkConfig sc;
    sc.opener = "none";
    sdk::Services services(so, sc);
    // Counts the skins the current account owns over the keys 0 to 21; only a stored value of
    // exactly 1 counts.
    auto owned = [] {
        int n = 0;
        for (int k = 0; k < 22; ++k) n += PlayerPrefs::GetInt(UserPrefKey("GunSkinAlindi" + std::to_string(k))) == 1;
        return n;
    };
    struct Case {
        const char* what;
        std::vector<const char*> presses;
        std::function<void()> expectPaidOnce;
        // Rows that leave out the last two values start with no coins and at level 0.
        int coins = 0;
        int playerLevel = 0;
    };
    // Captures by reference, so shop is looked up when the check runs and is the shop of the
    // current case; it is still null while the table is being built.
    auto boosted = [&](int slot) {
        EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("IncreaseChance" + std::to_string(slot))), 1);
        EXPECT_EQ(shop->upgradeChance_extra, 10);
        EXPECT_NE(Text(shop->upgradeOdemeText_Chance).find("[DB06F9FF] +10[-]%"), std::string::npos)
            << Text(shop->upgradeOdemeText_Chance);
        EXPECT_EQ(Prof().TotalCoin(), 100000);  // a boost by video costs nothing
    };
    const Case cases[] = {
        {"rent", {"TabSniper", "AWP", "RentButton"}, [&] {
             const int games = Weapon(SilahSecim::Sniper, 8).rentCount;
             EXPECT_EQ(Profile::GetSilahKiralandi(Prof().Sniper_Kiralandi(), 8), games);
             EXPECT_EQ(Prof().Equiped_Sniper(), 8);
             // The queue is not emptied between cases, so this count also relies on the rent case
             // coming first.
             EXPECT_EQ(services.Events().Queued(), 1u);  // one "Rented Weapons"
         }},
        {"skin case", {"OpenSkins", "OpenBox", "CaseVideo"}, [&] { EXPECT_EQ(owned(), 1); }},
        {"first chance boost", {"UpgradeButton", "ChanceVideo"}, [&] { boosted(0); }, 100000},
        {"second chance boost", {"UpgradeButton", "ChanceVideo1"}, [&] { boosted(1); }, 100000},
        {"free coins when short", {"TabSniper", "Blaser", "BuyButton", "FreeCoins"}, [&] {
             // The case starts from zero coins, so paying twice would show as twice the amount.
             // Its level of 99 keeps the sniper from being locked, since a locked weapon's buy
             // button would not open the dialog that offers the coins.
             EXPECT_EQ(Prof().TotalCoin(), AdPlacements::kMoney[0]);
             EXPECT_TRUE(Shown("SilahEkrani"));
             // The free coins must not finish the purchase that was refused.
             EXPECT_EQ(Profile::GetSilahAlindimi(Prof().Sniper_Alindi(), 6), 0);
         }, 0, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ads = std::make_shared<GrantingAds>();
        AdPlacements::SetAdLayer(ads);
        engine::GameObject::Create("AdPlacements")->AddComponent<AdPlacements>();
        Prof().SetTotalCoin(c.coins);
        Prof().SetPlayerLVL(c.playerLevel);
        OpenShop();
        world->Run(8, 0.05);  // the video is seen loaded and its cooldown runs out
        ASSERT_TRUE(AdPlacements::Static);
        ASSERT_TRUE(AdPlacements::Static->gostermeyeHazir);
        // Begins after the shop and the ad object are set up, so only messages from the presses
        // and the payoff are searched.
        engine::LogCapture logs;
        for (const char* b : c.presses) ASSERT_TRUE(Press(b)) << why;
        world->Run(1.5, 0.05);  // whatever the payoff animates
        EXPECT_EQ(ads->shown, 1);
        c.expectPaidOnce();
        EXPECT_FALSE(logs.Contains("gone")) << c.what;
        // a fresh shop and ad object for the next case
        engine::DestroyImmediate(root);
        engine::DestroyImmediate(AdPlacements::Static->GetGameObject());
        AdPlacements::SetAdLayer(nullptr);
        // The boosts are kept in the preferences under the same account, so they outlive the shop:
        // without this the second boost case would find the first one's 10 and read 20 instead of
        // 10.
        for (int k = 0; k < 3; ++k) PlayerPrefs::DeleteKey(UserPrefKey("IncreaseChance" + std::to_string(k)));
    }
}

// The menu's shop has gone (a match is loading) when a video it asked for pays: nothing of the shop is paid and
// that is logged; coins and gold videos still pay into the ledger.
TEST_F(ShopTest, AVideoThatPaysAfterTheShopWentPaysOnlyTheLedger) {
    auto ads = std::make_shared<GrantingAds>();
    AdPlacements::SetAdLayer(ads);
    engine::GameObject::Create("AdPlacements")->AddComponent<AdPlacements>();
    Prof().SetTotalCoin(100000);
    OpenShop();
    world->Run(8, 0.05);
    ASSERT_TRUE(AdPlacements::Static->gostermeyeHazir);
    engine::DestroyImmediate(root);
    // Cleared because the tree it pointed to has just been destroyed.
    root = nullptr;
    world->Step(0.02);
    struct Case {
        const char* placement;
        std::function<void(AdPlacements&)> show;
    };
    // The four placements whose reward needs a shop. They are called on the ad object directly,
    // since there are no buttons left to press.
    const Case cases[] = {
        {"rent", [](AdPlacements& a) { a.VideoReklami_Rent(); }},
        {"chance", [](AdPlacements& a) { a.VideoReklami_Chance(); }},
        {"chance1", [](AdPlacements& a) { a.VideoReklami_Chance_1(); }},
        {"freeUpgrade", [](AdPlacements& a) { a.PlayForFreeUpgrade(1); }},
    };
    // A copy of the whole record, so the comparison after the loop catches a change to any entry
    // and not just to the coins.
    const Profile::Dictionary before = Prof().Data();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        engine::LogCapture logs;
        c.show(*AdPlacements::Static);
        world->Run(2, 0.05);
        EXPECT_TRUE(logs.Contains(std::string(c.placement) + ": the shop is gone; nothing paid"));
    }
    EXPECT_TRUE(Prof().Data() == before);
    // The boosts live in the preferences and not in the record, so the comparison above would miss
    // them. Slots 0 and 1 are the two that videos pay.
    for (int k = 0; k < 2; ++k) EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("IncreaseChance" + std::to_string(k))), 0);
    AdPlacements::Static->VideoReklamiGosterMoney(1);
    AdPlacements::Static->VideoReklamiGosterGold(1);
    // The coin reward is added to the 100000 from the start, while the gold reward is the whole
    // balance, as this account had no gold.
    EXPECT_EQ(Prof().TotalCoin(), 100000 + AdPlacements::kMoney[1]);
    EXPECT_EQ(Prof().TotalGold(), AdPlacements::kGold[1]);
    // Four shop videos, one for coins and one for gold: the videos are still shown without a shop,
    // and only the payment is held back.
    EXPECT_EQ(ads->shown, 6);
}

// Follows armour from 150 at level 0 to 180 at level 3, then changes accounts to show that the
// level and the value belong to the one that paid.
TEST_F(ShopTest, ArmourReachesOneEightyAfterThreeStepsAndStaysWithItsAccount) {
    Prof().SetTotalCoin(100000);
    OpenShop();
    ASSERT_TRUE(Press("TabArmor")) << why;
    EXPECT_EQ(Text(shop->gunName), "ARMOR");
    EXPECT_EQ(Text(shop->armorText), "150");
    EXPECT_EQ(shop->upgradeChance, 100);
    // Only the first step is certain, as the chance of 100 above shows; later ones may fail, so
    // the loop presses until level 3 and gives up after 20 tries. Whichever result dialog is open
    // is closed before the next press.
    for (int press = 0; press < 20 && PlayerPrefs::GetInt(UserPrefKey("ArmorSeviye"), 0) < 3; ++press) {
        ASSERT_TRUE(Press("ArmorUpgradeButton")) << why;
        if (Shown("UpgradeSuccessEkrani")) {
            ASSERT_TRUE(Press("SuccessOK")) << why;
        }
        if (Shown("UpgradeFailedEkrani")) {
            ASSERT_TRUE(Press("FailedOK")) << why;
        }
    }
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("ArmorSeviye"), 0), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("ArmorValue"), 150), 180);
    EXPECT_EQ(Text(shop->armorText), "180");
    EXPECT_EQ(Text(shop->gunLvlText), "+3");
    // Another account on the device has bought no armour.
    sm->LoadProfile("Other");
    // The default equals the armour of a new account, so 150 here also covers a key that does not
    // exist yet.
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("ArmorValue"), 150), 150);
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("ArmorSeviye"), 0), 0);
    sm->LoadProfile("Buyer");
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("ArmorValue"), 150), 180);
}

// Values under keys without an account are moved, not copied: the first account that reads them
// gets them and the plain key is deleted, which is why the second account finds nothing.
TEST_F(ShopTest, PurchasesKeptUnderThePlainKeysGoToTheFirstAccountThatReadsThem) {
    // What an earlier version wrote for the device: armour at level 3, one skin, the first perk bought.
    PlayerPrefs::SetInt("ArmorSeviye", 3);
    PlayerPrefs::SetInt("ArmorValue", 180);
    PlayerPrefs::SetInt("GunSkinAlindi5", 1);
    PlayerPrefs::SetFloat("Perk_Level_SMG0", 2.5f);  // a stored type is kept
    OpenShop();
    ASSERT_TRUE(Press("TabArmor")) << why;
    EXPECT_EQ(Text(shop->armorText), "180");
    EXPECT_EQ(Text(shop->gunLvlText), "+3");
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("ArmorValue"), 150), 180);
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("GunSkinAlindi5")), 1);
    // The fraction shows that the value moved as a float; carried over as an integer it would have
    // lost the half.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(UserPrefKey("Perk_Level_SMG0")), 2.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("ArmorSeviye"));
    // another account on the device does not get them too
    sm->LoadProfile("Other");
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("ArmorValue"), 150), 150);
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("GunSkinAlindi5")), 0);
    sm->LoadProfile("Buyer");
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("ArmorSeviye"), 0), 3);
    // an account's own entry is never replaced by a plain one
    PlayerPrefs::SetInt("ArmorSeviye", 1);
    // The account already holds 3, so the plain 1 written above must not overwrite it: moving
    // happens only where the account has no entry of its own.
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("ArmorSeviye"), 0), 3);
}

// Three slots give 10 each: 0 and 1 from videos, 2 from gold, together 30. They are used up by the
// next roll whatever its result, since the checks after the confirmation do not ask whether the
// upgrade succeeded.
TEST_F(ShopTest, BoostsAddTenEachUntilTheNextRollUsesThem) {
    Prof().SetTotalCoin(100000);
    Prof().SetTotalGold(50);
    OpenShop();
    ASSERT_TRUE(Press("UpgradeButton")) << why;
    shop->IncreaseChance();    // the two video payoffs
    shop->IncreaseChance_1();
    ASSERT_TRUE(Press("ChanceGold")) << why;
    EXPECT_EQ(shop->upgradeChance_extra, 30);
    // The gold boost costs exactly the 50 set at the start.
    EXPECT_EQ(Prof().TotalGold(), 0);
    EXPECT_TRUE(Shown("chanceActiveGO_2"));
    // Slot 0 is already filled, so the sum stays at 30 and does not become 40.
    shop->IncreaseChance();  // a slot counts once
    EXPECT_EQ(shop->upgradeChance_extra, 30);
    EXPECT_EQ(Text(shop->upgradeOdemeText_Chance),
              "[7AE52CFF]" + std::to_string(shop->upgradeChance) + "[-]%[DB06F9FF] +30[-]%");
    ASSERT_TRUE(Press("ConfirmUpgrade")) << why;
    EXPECT_EQ(shop->upgradeChance_extra, 0);
    // The stored flags have to go along with the sum on the shop object, or the boosts would still
    // be on record after the roll.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("IncreaseChance" + std::to_string(k))), 0);
}

// Covers levels at and beyond the top, a category with nothing equipped and a category that does
// not exist; none of them may write to the record.
TEST_F(ShopTest, LevelsOutsideTheTablesAreClampedAndFreeUpgradesStopAtTheTop) {
    Profile::SetSilahSeviye(Prof().SilahSeviye_SMG(), 0, 70);  // a stored level past the top
    OpenShop();
    EXPECT_EQ(shop->currentGunLevel, 50);
    EXPECT_FALSE(Shown("UpgradeButton"));
    // At level 50 there is no next step, so its price and its gain in damage are blank.
    EXPECT_EQ(Text(shop->upgradePriceText), "");
    EXPECT_EQ(Text(shop->damagePlusText), "");

    engine::LogCapture logs;
    Prof().SetEquiped_Rifle(-1);
    shop->FreeUpgrade(1);  // no rifle equipped
    shop->FreeUpgrade(9);  // no such category
    EXPECT_TRUE(logs.Contains("no free-upgrade category 9"));
    world->Run(2.0, 0.05);
    // The list may not exist at all for this account, which counts as empty here: the refused
    // upgrade must not have created an entry for index -1.
    EXPECT_EQ(Prof().SilahSeviye_Rifle().value_or(PairList{}).size(), 0u);

    Profile::SetSilahSeviye(Prof().SilahSeviye_Shotgun(), 0, 14);
    Prof().SetEquiped_Shotgun(0);
    shop->FreeUpgrade(2);
    EXPECT_EQ(Profile::GetSilahSeviye(Prof().SilahSeviye_Shotgun(), 0), 15);  // delivered before the show
    world->Run(2.0, 0.05);
    // The free upgrade also turns the shop to the class it was given for, here the shotguns.
    EXPECT_TRUE(shop->shotgunBolumu);
    Profile::SetSilahSeviye(Prof().SilahSeviye_Shotgun(), 0, 50);
    shop->FreeUpgrade(2);
    world->Run(2.0, 0.05);
    // Already at the top, so the free upgrade is dropped and 50 does not become 51.
    EXPECT_EQ(Profile::GetSilahSeviye(Prof().SilahSeviye_Shotgun(), 0), 50);
}

// Checks the panel against numbers worked out from the weapon's own table, so a change to the
// content's values does not break the test.
TEST_F(ShopTest, StatPanelShowsTheWeaponAtItsLevel) {
    Profile::SetSilahSeviye(Prof().SilahSeviye_SMG(), 1, 2);
    OpenShop();
    ASSERT_TRUE(Press("MP9")) << why;
    const WeaponStats& w = Weapon(SilahSecim::SMG, 1);
    // Level n adds the first n entries to the base damage. Level 2 adds entries 0 and 1, and entry
    // 2 is the gain shown for the next step.
    const float current = w.damage + w.upgradeDamage[0] + w.upgradeDamage[1];
    EXPECT_EQ(Text(shop->damageText), Extension::ShortNumber(current));
    EXPECT_EQ(Text(shop->damagePlusText), "+" + Extension::ShortNumber(w.upgradeDamage[2]));
    // The bar is full at 1000 damage, so 250 would fill a quarter of it.
    EXPECT_FLOAT_EQ(shop->damageSlider->value, current / 1000.0f);
    // A shorter time between shots fills the bar further: 0.1 s gives (0.5 - 0.1) * 2 = 0.8, and
    // 0.5 s or longer gives an empty bar.
    EXPECT_FLOAT_EQ(shop->fireRateSlider->value, std::clamp((0.5f - w.fireRate) * 2.0f, 0.0f, 1.0f));
    EXPECT_EQ(Text(shop->fireRateText), Extension::FixedTwoFormat(w.fireRate) + " s");
    EXPECT_EQ(Text(shop->gunLvlText), "+2");
    // The stars count from index 0, so level 2 lights the second one and leaves the third dark.
    EXPECT_TRUE(shop->stars[1]->IsEnabled());
    EXPECT_FALSE(shop->stars[2]->IsEnabled());
    EXPECT_EQ(Text(shop->usedRifleText), "---");  // a new account has no rifle
    EXPECT_EQ(Text(shop->rarityTag_Label), "COMMON");
    EXPECT_EQ(Text(shop->gunName), "MP9");
}

TEST_F(ShopTest, ShippedShopBindsEveryWidgetAndHandlerWithFullTables) {
    engine::LogCapture logs;
    OpenShop();
    // Without its first letter the word matches both "Error" and "error".
    EXPECT_FALSE(logs.Contains("rror")) << (logs.Entries().empty() ? "" : logs.Entries().front().message);
    // every declared reference of the shop is bound
    engine::DumpContext ctx;
    const engine::TypeInfo& type = engine::TypeOf<SilahSecim>();
    // Walks the registered fields instead of a list written here, so a reference added to the
    // type's registration is checked without touching this test. An unbound one is dumped as null,
    // alone or inside an array.
    for (const auto& f : type.fields) {
        const engine::Json j = f.dump(shop, ctx);
        EXPECT_FALSE(j.is_null()) << f.name;
        if (j.is_array()) {
            for (const auto& e : j) EXPECT_FALSE(e.is_null()) << f.name;
        }
    }
    // every button names a handler its target has
    for (auto* b : root->GetComponentsInChildren<ui::UIButton>(true))
        for (const auto& d : b->onClick) {
            ASSERT_TRUE(d.target) << b->GetGameObject()->Name();
            bool found = false;
            // The handler may sit on any component of the target object, so one match among them
            // is enough.
            for (const auto& comp : d.target->Components()) found = found || comp->Type().FindMethod(d.method);
            EXPECT_TRUE(found) << d.target->Name() << " has no " << d.method;
        }
    // full catalogue tables
    const int sizes[] = {5, 10, 10, 10, 12, 10};
    // sizes is indexed by the class number, so it needs an entry for each class, in the same order
    // as the class constants.
    for (int cls = 0; cls < SilahSecim::kClasses; ++cls) {
        ASSERT_EQ(static_cast<int>(shop->ClassTable(cls).size()), sizes[cls]) << cls;
        for (const auto& w : shop->ClassTable(cls)) {
            ASSERT_TRUE(w);
            // A step from level n reads entry n, so the levels 0 to maxUpgrade - 1 need at least
            // maxUpgrade entries; a longer table does no harm.
            EXPECT_GE(static_cast<int>(w->upgradeCost.size()), shop->maxUpgrade) << w->name;
            EXPECT_GE(static_cast<int>(w->upgradeChance.size()), shop->maxUpgrade) << w->name;
            EXPECT_GE(static_cast<int>(w->upgradeDamage.size()), shop->maxUpgrade) << w->name;
        }
    }
    ASSERT_TRUE(shop->armorStat);
    EXPECT_GE(static_cast<int>(shop->armorStat->upgradeCost.size()), 50);
    EXPECT_GE(static_cast<int>(shop->armorStat->upgradeDamage.size()), 50);
}

}  // namespace
