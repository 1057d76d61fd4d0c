// The weapon's and the avatar's feedback on the HUD: hit marker, floating numbers, life steal, the damage quest,
// the target's bars, the hit direction, the kill cam's widgets, the automatic fire and the billboard button.
#include <gtest/gtest.h>

#include "ai/EnemyHub.h"
#include "economy/QuestController.h"
#include "foundation/GameDataBuild.h"
#include "foundation/GameDataManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweeners.h"
#include "tests/player/AvatarFixture.h"

namespace {

using namespace avatartest;

class CombatHud : public AvatarWithHud {
protected:
    CombatHud() {
        hud->aimHitGO = engine::GameObject::Create("AimHit");
        hud->aimHitGO->SetActive(false);
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* go = engine::GameObject::Create("HudText");
            hud->hudTexts.push_back(go->AddComponent<ui::UILabel>());
            hud->hudTextTweenPos.push_back(go->AddComponent<ui::TweenPosition>());
        }
        for (auto* bar : {&hud->targetEnergyBar, &hud->targetArmorBar}) {
            engine::GameObject* go = engine::GameObject::Create("Bar");
            go->GetTransform()->SetParent(hud->energyBarGo->GetTransform());
            go->AddComponent<ui::UIProgressBar>();
            *bar = go->AddComponent<ui::UIEnergyBar>();
        }
        quests = engine::GameObject::Create("Quests")->AddComponent<QuestController>();
        QuestController::instance = quests;
        engine::PlayerPrefs::SetInt("damage_Count", 0);
    }
    ~CombatHud() override { QuestController::instance = nullptr; }

    // Selects a slot's weapon and deploys it afresh (so it starts with the HUD's options as the test set
    // them); the weapon in hand fires at will.
    FPSWeapon* Ready(int slot) {
        GameSettings::switchWeaponIndex = slot;
        Run(1.3f);
        FPSWeapon* w = pn->playerWeapons->currentSelectedWeapon;
        if (!w) return nullptr;
        w->Deploy();
        Run(1.3f);
        EXPECT_TRUE(w && w->doneTaking);
        pn->playerWeapons->SetOf(w)->fireRate = 0.05f;
        return w;
    }
    void Pitch(float degrees) { pn->playerWeapons->playerCamera->SetLocalEulerAngles({degrees, 0, 0}); }
    std::vector<std::string> Numbers() {
        std::vector<std::string> out;
        for (auto& l : hud->hudTexts) out.push_back(l->Text());
        return out;
    }
    // A wall ahead of the avatar across eye height, tagged.
    engine::GameObject* Wall(const char* tag, float z = 10) {
        engine::GameObject* go = engine::GameObject::Create(tag);
        go->SetTag(tag);
        go->GetTransform()->SetPosition({0, 1.5f, z});
        go->AddComponent<engine::BoxCollider>()->SetSize({8, 12, 0.5f});  // tall: recoil lifts the view
        return go;
    }

    // An enemy's avatar 10 m ahead with its zones set up, past its spawn shield.
    PlayerNetwork* Target() {
        GameSettings::ourTeam = 2;
        engine::GameObject* go = rt::NetObjects::Instantiate("PlayerAvatar", {0, 0.05f, 10}, engine::Quaternion());
        auto* target = go->GetComponent<PlayerNetwork>();
        Run(3.0f);
        target->thirdPersonBody->SetActive(true);
        target->hitBoxForAI->SetActive(false);
        target->SetupBoxes(target->headHitBoxes, damage::BodyPart::Head);
        target->SetupBoxes(target->torsoHitBoxes, damage::BodyPart::Torso);
        EXPECT_TRUE(target->ZonesLive());
        return target;
    }
    // One shot at the given pitch, `settle` seconds after the last (the spread calms down), with the target's
    // health put back first (owner and target share this client).
    void Shoot(FPSWeapon* w, float pitch, float settle = 0.05f) {
        client.SetLocalPlayerProperties({{"PlayerHP", 1000}, {"PlayerArmor", 150}});
        Run(settle);
        Pitch(pitch);
        w->Fire();
    }
    // The edition of the build data.
    void Edition(GameDataBuild::Project p) {
        build_ = std::make_shared<GameDataBuild>();
        build_->project = p;
        engine::GameObject::Create("data")->AddComponent<GameDataManager>()->gameDataBuild = build_.get();
    }

    QuestController* quests = nullptr;
    std::shared_ptr<GameDataBuild> build_;
};

constexpr float kTorso = 2.3f, kHead = 0;  // camera pitch at the target 10 m ahead

TEST_F(CombatHud, PlayerHitShowsMarkerNumberStealsLifeCountsTheQuestAndFeedsTheTargetsBars) {
    GameSettings::ourTeam = 2;
    engine::GameObject* go = rt::NetObjects::Instantiate("PlayerAvatar", {0, 0.05f, 10}, engine::Quaternion());
    auto* target = go->GetComponent<PlayerNetwork>();
    Run(3.0f);
    target->thirdPersonBody->SetActive(true);
    target->hitBoxForAI->SetActive(false);
    target->SetupBoxes(target->headHitBoxes, damage::BodyPart::Head);
    target->SetupBoxes(target->torsoHitBoxes, damage::BodyPart::Torso);
    ASSERT_TRUE(target->ZonesLive());
    FPSWeapon* w = Ready(1);
    hud->vampireMode = true;
    hud->hpVampireEffect = engine::GameObject::Create("VampireEffect");
    hud->hpVampireEffect->SetActive(false);
    quests->damageQuest = true;
    client.SetLocalPlayerProperties({{"PlayerHP", 500}});  // below full: the steal shows
    target->currentHP_remote = 730;
    target->currentArmor_remote = 40;

    Pitch(2.3f);  // the torso
    w->Fire();
    EXPECT_TRUE(hud->aimHitGO->ActiveSelf());
    EXPECT_EQ(Numbers()[0], w->HUD_Damage);
    EXPECT_FALSE(w->HUD_Damage.empty());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("damage_Count", -1), w->damage) << "the damage before multipliers";
    EXPECT_EQ(hud->targetEnergyBar->target.get(), target->nameLabelTransform.get());
    EXPECT_EQ(hud->targetArmorBar->target.get(), target->nameLabelTransform.get());
    EXPECT_TRUE(hud->hpVampireEffect->ActiveSelf()) << "life steal while the skill is on";
    Run(0.2f);
    EXPECT_FALSE(hud->aimHitGO->ActiveSelf());
    // The bars copy what the target's stream says about it for fifteen refreshes after the hit.
    EXPECT_FLOAT_EQ(hud->targetEnergyBar->currentValue, 730);
    EXPECT_FLOAT_EQ(hud->targetArmorBar->currentValue, 40);
    target->currentHP_remote = 100;
    Run(0.1f);
    EXPECT_FLOAT_EQ(hud->targetEnergyBar->currentValue, 100);
    Run(1.0f);
    target->currentHP_remote = 50;
    Run(0.2f);
    EXPECT_FLOAT_EQ(hud->targetEnergyBar->currentValue, 100) << "the refresh has ended";

    // A miss shows nothing and counts nothing.
    hud->vampireMode = false;
    Pitch(-30);
    w->Fire();
    EXPECT_FALSE(hud->aimHitGO->ActiveSelf());
    EXPECT_EQ(Numbers()[1], "");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("damage_Count", -1), w->damage);
}

TEST_F(CombatHud, BotHitShowsTheBotsHealthOnTheBarFollowingItsMarkerAndLeavesTheQuest) {
    engine::GameObject* bot = engine::GameObject::Create("Bot");
    bot->GetTransform()->SetPosition({0, 0, 10});
    auto* health = bot->AddComponent<QuarnelAI::Enemy_Health>();
    health->maxHealth = 800;
    health->enemyHealth = 700;
    auto* master = bot->AddComponent<QuarnelAI::Enemy_Master>();
    engine::GameObject* marker = engine::GameObject::Create("BarPoint");
    marker->GetTransform()->SetParent(bot->GetTransform());
    master->barTransform = marker->GetTransform();
    engine::GameObject* head = engine::GameObject::Create("Head");
    head->SetTag("HitBox");
    head->GetTransform()->SetParent(bot->GetTransform());
    head->GetTransform()->SetLocalPosition({0, 1.7f, 0});
    head->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 0.5f, 0.6f});
    head->AddComponent<QuarnelAI::Enemy_TakeDamage>()->damageMultiplier = 2;
    quests->damageQuest = true;
    FPSWeapon* w = Ready(1);
    w->damage = 40;
    Pitch(-0.5f);
    w->Fire();
    EXPECT_EQ(health->enemyHealth, 620);
    EXPECT_TRUE(hud->aimHitGO->ActiveSelf());
    EXPECT_EQ(Numbers()[0], "80") << "the bot's damage as a decimal, no critical";
    EXPECT_EQ(hud->targetEnergyBar->target.get(), marker->GetTransform());
    EXPECT_FLOAT_EQ(hud->targetEnergyBar->maxValue, 800);
    EXPECT_FLOAT_EQ(hud->targetEnergyBar->currentValue, 620);
    EXPECT_FLOAT_EQ(hud->targetArmorBar->currentValue, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("damage_Count", -1), 0) << "bot hits do not count toward the quest";
}

TEST_F(CombatHud, HitOnTheOwnAvatarTurnsTheIndicatorTowardTheSource) {
    auto* indicator = engine::GameObject::Create("Indicator");
    hud->IndicatorTransform = indicator->GetTransform();
    struct Case {
        Vector3 source;
        float angle;
    } cases[] = {{{10, 1, 0}, 90}, {{0, 1, 10}, 0}, {{-10, 1, 0}, 270}};
    for (const Case& c : cases) {
        pn->ApplyDamage({10, 1, 0, 1}, c.source);
        Run(0.1f);
        EXPECT_NEAR(indicator->GetTransform()->LocalEulerAngles().z, c.angle, 0.5f) << c.source.x;
    }
}

TEST_F(CombatHud, KillCamWidgetsShowTheKillersNumbers) {
    for (auto* label : {&hud->killerName, &hud->gunLevel, &hud->armorLevel, &hud->damageText, &hud->enemyHealth_Text,
                        &hud->enemyArmor_Text})
        *label = engine::GameObject::Create("Label")->AddComponent<ui::UILabel>();
    for (auto* bar : {&hud->damageSlider, &hud->enemyHealthSlider, &hud->enemyArmorSlider})
        *bar = engine::GameObject::Create("Bar")->AddComponent<ui::UIProgressBar>();
    client.SetLocalPlayerProperties({{"GunID", 17}, {"GunLv", 3}, {"GunDmg", 250}, {"ArmorLv", 2}, {"PlayerArmor", 90}});
    pn->lastBodyPart = -35;
    pn->KillPlayer(client.LocalActorNumber(), From(1));  // a fall: the killer is the victim's own record
    EXPECT_EQ(hud->killerName->Text(), client.LocalPlayer()->nickName);
    EXPECT_EQ(hud->gunLevel->Text(), "3");
    EXPECT_EQ(hud->armorLevel->Text(), "2");
    EXPECT_EQ(hud->damageText->Text(), "250");
    EXPECT_EQ(hud->enemyHealth_Text->Text(), std::to_string(Prop("PlayerHP")));
    EXPECT_EQ(hud->enemyArmor_Text->Text(), "90");
    EXPECT_FLOAT_EQ(hud->damageSlider->Value(), 0.25f);
    EXPECT_FLOAT_EQ(hud->enemyArmorSlider->Value(), 0.09f);
}

TEST_F(CombatHud, AutomaticFireShootsWhileTheCrosshairRestsOnATargetAndSlowsThePlayerASecondLonger) {
    hud->autoFire = true;
    FPSWeapon* w = Ready(1);
    ASSERT_EQ(pn->playerWeapons->SetOf(w)->sniper, 0);
    engine::GameObject* wall = Wall("HitBox", 40);
    Pitch(0);
    w->ammo.clip = 500;  // no reload on the way
    const int clip = w->ammo.clip;
    GameSettings::moveDirection = {0, 1};  // running: the target slows the player before the shot
    bool slowed = false;
    for (int i = 0; i < 24; ++i) {
        Run(0.05f);
        slowed = slowed || pn->fpsController->preparingToFire;
    }
    EXPECT_TRUE(slowed);
    EXPECT_LT(w->ammo.clip, clip) << "the crosshair on a bot's box fires";
    wall->SetTag("Tas");  // not a target any more
    Run(1.0f);  // the shot's wait ends, then the ray finds no target
    EXPECT_FALSE(GameSettings::mobileFiring);
    const int after = w->ammo.clip;
    Run(1.3f);
    EXPECT_FALSE(pn->fpsController->preparingToFire);
    EXPECT_EQ(w->ammo.clip, after);
    GameSettings::moveDirection = {0, 0};

    // Without the option the crosshair fires nothing.
    hud->autoFire = false;
    w = Ready(6);
    wall->SetTag("HitBox");
    const int pistol = w->ammo.clip;
    Run(1.5f);
    EXPECT_EQ(w->ammo.clip, pistol);
}

TEST_F(CombatHud, SniperAutomaticFireChargesTheSliderBeforeEachShot) {
    hud->autoFire = true;
    hud->fireSlider = engine::GameObject::Create("FireSlider")->AddComponent<ui::UIProgressBar>();
    FPSWeapon* w = Ready(4);
    ASSERT_NE(pn->playerWeapons->SetOf(w)->sniper, 0);
    pn->playerWeapons->SetOf(w)->fireRate = 0.3f;
    engine::GameObject* wall = Wall("Body");
    Pitch(0);
    const int clip = w->ammo.clip;
    Run(0.1f);
    EXPECT_GT(hud->fireSlider->Value(), 0);
    EXPECT_EQ(w->ammo.clip, clip) << "charging, no shot yet";
    Run(0.4f);
    EXPECT_EQ(w->ammo.clip, clip - 1) << "one shot once the charge is full";
    // Charged part of the way again, then off target: the charge runs down by 0.01 a tick.
    for (int i = 0; i < 10 && !(hud->fireSlider->Value() > 0.1f && hud->fireSlider->Value() < 0.7f); ++i) Run(0.05f);
    const float charge = hud->fireSlider->Value();
    ASSERT_GT(charge, 0.1f);
    ASSERT_LT(charge, 0.7f);
    wall->SetTag("Tas");
    Run(0.3f);
    EXPECT_NEAR(hud->fireSlider->Value(), charge - 6 * 0.01f, 0.011f) << "from " << charge;
    EXPECT_EQ(w->ammo.clip, clip - 1) << "no second shot";
}

TEST_F(CombatHud, BillboardUnderTheCrosshairShowsTheScreenshotButton) {
    hud->screenShotGo = engine::GameObject::Create("ScreenShot");
    hud->screenShotGo->SetActive(false);
    Ready(1);
    engine::GameObject* billboard = Wall("Reklam");
    Pitch(0);
    Run(0.2f);
    EXPECT_TRUE(hud->screenShotGo->ActiveSelf());
    billboard->SetTag("Tas");
    Run(0.2f);
    EXPECT_FALSE(hud->screenShotGo->ActiveSelf());
}

// The primary's skills as the HUD holds them decide each hit: the chance mode makes about one hit in ten
// critical, the head hunter doubles a head hit and says so, and without either no hit is critical.
TEST_F(CombatHud, TheHudsWeaponSkillsDecideCriticalAndHeadHunterHits) {
    PlayerNetwork* target = Target();
    ASSERT_NE(target, nullptr);
    FPSWeapon* w = Ready(1);
    w->damage = 40;
    engine::Random::InitState(11);
    struct Case {
        const char* what;
        bool chance, hunter;
        float pitch, settle;  // the head is small: the spread calms between shots
        int shots, fewest, most;  // critical hits
    } cases[] = {
        {"no skill", false, false, kTorso, 0.05f, 60, 0, 0},
        {"chance mode", true, false, kTorso, 0.05f, 60, 1, 20},
        {"head hunter", false, true, kHead, 1.0f, 10, 0, 10},
    };
    for (const Case& c : cases) {
        hud->criticalChanceModeActive = c.chance;
        hud->headHunterSkillActive = c.hunter;
        int crits = 0;
        w->ammo.clip = 500;  // no reload on the way
        for (int i = 0; i < c.shots; ++i) {
            Shoot(w, c.pitch, c.settle);
            ASSERT_FALSE(w->HUD_Damage.empty()) << c.what;
            crits += w->HUD_Damage.find("Critical") != std::string::npos;
            if (c.hunter) {
                EXPECT_EQ(w->HUD_Damage, "160 Head Hunter !");
                EXPECT_EQ(Prop("PlayerHP"), 880) << "the head at 40 x 2 x 3, half through the armour";
            }
            w->HUD_Damage.clear();
        }
        EXPECT_GE(crits, c.fewest) << c.what;
        EXPECT_LE(crits, c.most) << c.what;
    }
    hud->criticalChanceModeActive = hud->headHunterSkillActive = false;
}

// In the hero edition the elemental chart sets the damage of each hit by the target's type.
TEST_F(CombatHud, InTheHeroEditionEachHitTakesTheChartsDamageForItsTarget) {
    PlayerNetwork* target = Target();
    ASSERT_NE(target, nullptr);
    FPSWeapon* w = Ready(1);
    Edition(GameDataBuild::Project::Tessik);
    w->tessikType = TessikType::fire;
    const int starter = w->starterDamage;
    ASSERT_GT(starter, 1);
    // A player of grass: fire is strong against it.
    target->_playerNetworkInfo->tessikType = TessikType::grass;
    Shoot(w, kTorso);
    EXPECT_EQ(w->damageEfficiency, 1);
    EXPECT_EQ(w->HUD_Damage, std::to_string(starter + starter / 2));

    // A bot of water: fire is weak against it.
    engine::GameObject* bot = engine::GameObject::Create("Bot");
    bot->GetTransform()->SetPosition({0, 0, 6});
    bot->AddComponent<QuarnelAI::Enemy_Master>();
    auto* health = bot->AddComponent<QuarnelAI::Enemy_Health>();
    health->maxHealth = health->enemyHealth = 800;
    auto* info = bot->AddComponent<PlayerNetworkInfo>();
    info->tessikType = TessikType::water;
    engine::GameObject* box = engine::GameObject::Create("Chest");
    box->SetTag("HitBox");
    box->GetTransform()->SetParent(bot->GetTransform());
    box->GetTransform()->SetLocalPosition({0, 1.6f, 0});
    box->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 0.5f});
    box->AddComponent<QuarnelAI::Enemy_TakeDamage>()->playerNetworkInfo = info;
    Shoot(w, kHead);
    EXPECT_EQ(w->damageEfficiency, -1);
    EXPECT_EQ(health->enemyHealth, 800 - (starter - starter / 2));
}

// Each deploy shows the aim button for a weapon that aims, unless the tutorial is on.
TEST_F(CombatHud, EachDeployShowsTheAimButtonForAWeaponThatAims) {
    hud->aimButton = engine::GameObject::Create("AimButton")->AddComponent<ui::UISprite>();
    FPSWeapon* w = Ready(1);
    PlayerWeapons::WeaponSet* set = pn->playerWeapons->SetOf(w);
    struct Case {
        PlayerWeapons::AimType aim;
        bool tutor, shown;
    } cases[] = {
        {PlayerWeapons::AimType::None, false, false},
        {PlayerWeapons::AimType::CameraOnly, false, true},
        {PlayerWeapons::AimType::CameraOnly, true, false},
        {PlayerWeapons::AimType::CameraAndIronsights, false, true},
    };
    for (const Case& c : cases) {
        set->aimType = c.aim;
        hud->tutorActive = c.tutor;
        hud->aimButton->GetGameObject()->SetActive(!c.shown);
        w->Deploy();
        Run(0.05f);
        EXPECT_EQ(hud->aimButton->GetGameObject()->ActiveSelf(), c.shown) << static_cast<int>(c.aim) << c.tutor;
    }
    hud->tutorActive = false;
}

}  // namespace
