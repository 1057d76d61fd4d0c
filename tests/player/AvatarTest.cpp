// The avatar template on the networked-object layer in offline mode (the one client is owner and master):
// the master's damage model, its checks on forged calls, death, respawn, spawn protection and the stream.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>
#include <tuple>

#include "ai/Enemy_Attack.h"
#include "ai/Enemy_Master.h"
#include "ai/Enemy_Health.h"
#include "ai/Enemy_TakeDamage.h"
#include "economy/QuestController.h"
#include "economy/RewardSystem.h"
#include "hud/HudControl.h"
#include "match/ComboManager.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/netobj/NetObjects.h"
#include "platform/ui/Widget.h"
#include "player/FPSController.h"
#include "player/FPSWeapon.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerNetworkInfo.h"
#include "player/GunRentSystem.h"
#include "player/PlayerWeapons.h"
#include "player/SoldierAnimation.h"
#include "tests/player/AvatarFixture.h"

namespace {

using namespace avatartest;

// Switches weapon while the avatar's object is inactive, so the deploy can't run its normal course
// at the time of the call. The test then shows that it completes after the object comes back,
// first through doneTaking and then by firing a real shot.
TEST_F(Avatar, WeaponFirstDeployedWhileTheAvatarIsHiddenIsReadyOnceShown) {
    ASSERT_NE(pn, nullptr);
    Run(1);
    // A weapon of the rack never taken in yet, switched to while the avatar is hidden (as a spawn may).
    FPSWeapon* w = pn->playerWeapons->totalWeapons[10]->firstPersonWeapon;
    ASSERT_NE(w, nullptr);
    // A precondition rather than a result: if this weapon had already been deployed, the final
    // doneTaking check would pass without the hidden switch having done anything.
    ASSERT_FALSE(w->doneTaking);
    pn->GetGameObject()->SetActive(false);
    pn->playerWeapons->SwitchWeapon(w, true);
    pn->GetGameObject()->SetActive(true);
    Run(3);
    EXPECT_TRUE(w->doneTaking);
    // The clip size is not assumed. The count is taken just before the half second of firing, and
    // any drop proves that at least one shot left the weapon.
    int clip = w->ammo.clip;
    GameSettings::mobileFiring = true;
    Run(0.5f);
    GameSettings::mobileFiring = false;
    EXPECT_LT(w->ammo.clip, clip);  // it fires
}

// The fixture has already created the avatar and its HUD, so nothing is driven here; the test only
// reads the state that owner set-up left behind.
TEST_F(AvatarWithHud, OwnAvatarBringsUpTheInGamePanelAndTheTouchLayer) {
    ASSERT_NE(pn, nullptr);
    EXPECT_TRUE(hud->canvasObje->ActiveSelf());
    EXPECT_TRUE(hud->inGamePanel->ActiveSelf());
    EXPECT_FALSE(hud->PanelTDM->ActiveSelf());
}

TEST_F(Avatar, TemplateLoadsWithoutUnresolvedReferences) {
    ASSERT_NE(pn, nullptr);
    // Each error entry fails on its own and prints its message, so one run lists every reference
    // that did not resolve instead of stopping at the first.
    for (const auto& e : logs.Entries()) EXPECT_NE(e.type, engine::LogType::Error) << e.message;
}

// These starting values (1000 health, 150 armour) are the base of the arithmetic in the damage
// tests below. Changing either moves their expected numbers as well.
TEST_F(Avatar, OwnerStartsWithFullHealthAndPreferredArmour) {
    ASSERT_NE(pn, nullptr);
    EXPECT_EQ(Prop("PlayerHP"), 1000);
    EXPECT_EQ(Prop("PlayerArmor"), 150);
    EXPECT_EQ(Prop("Strike"), 0);
    EXPECT_EQ(pn->GetGameObject()->Tag(), "Player");
    EXPECT_EQ(pn->GetGameObject()->Layer(), 2);
    EXPECT_EQ(pn->playerID, 1);
    EXPECT_EQ(pn->_playerNetworkInfo->teamID, 1);
    // The rack follows the catalogue: pistols 0-4, SMGs 5-14, ... machine guns 47-56.
    const auto& total = pn->playerWeapons->totalWeapons;
    // Has to be an assertion that stops the test, because the loop after it indexes 0 to 56
    // without a bounds check.
    ASSERT_EQ(total.size(), 57u);
    for (int i = 0; i < 57; ++i) EXPECT_EQ(total[static_cast<std::size_t>(i)]->gunID, i);
    // The flat rack and the per-class lists must hold the same objects, not copies, which is why
    // addresses are compared: index 5 is the first primary weapon and 47 the first machine gun.
    EXPECT_EQ(total[5], &pn->playerWeapons->primaryWeapons[0]);
    EXPECT_EQ(total[47], &pn->playerWeapons->machineGunWeapons[0]);
}

// A fall of 120 is split in half between health and armour: 1000 - 60 = 940 and 150 - 60 = 90.
// Both the networked properties and the avatar's own fields must agree afterwards. Unlike the
// tests of player hits, this one does not wait out the spawn shield, so a fall counts from the
// start of a life.
TEST_F(Avatar, FallGoesThroughTheArmourRule) {
    pn->ApplyDamage({-120, -35, -1, 1}, {});
    EXPECT_EQ(Prop("PlayerHP"), 940);
    EXPECT_EQ(Prop("PlayerArmor"), 90);
    EXPECT_EQ(pn->currentHP, 940);
    EXPECT_EQ(pn->currentArmor, 90);
}

// The amount 30 is also read as the body part. It matches neither the head nor the torso, so the
// hit costs 10 health and 10 armour rather than the 15 and 15 an even split of 30 would take.
TEST_F(Avatar, BotAttackPassesTheZoneRuleWithTheAmountAsZone) {
    pn->DamageAI({30, 500001, 0}, 500001, {});
    EXPECT_EQ(Prop("PlayerHP"), 990);
    EXPECT_EQ(Prop("PlayerArmor"), 140);
    const float inf = std::numeric_limits<float>::infinity();
    // Infinity is tried with both signs and through two entry points, DamageAI and DamageGhost.
    // Both calls must be dropped with a log entry before the value reaches the health arithmetic,
    // so health stays at the 990 left by the first hit.
    pn->DamageAI({inf, 500001, 0}, 500001, {});
    pn->DamageGhost({-inf}, {});
    EXPECT_EQ(Prop("PlayerHP"), 990);
    EXPECT_EQ(logs.Count("not a finite number"), 2);
}

// Sends seven hits that each break one rule of the master's checks, then one valid hit through the
// same call. The valid hit matters: without it, a master that refused everything would pass too.
TEST_F(Avatar, ForgedDamageChangesNothingAndShowsNothing) {
    Run(2.6f);  // past the spawn shield
    struct Case {
        const char* what;
        std::array<int, 4> values;
        int killer, sender;
        bool fromAI;
    } cases[] = {
        {"killer id is not the sender", {40, 0, 1, 1}, 3, 2, false},
        {"body part out of range", {40, 7, 1, 1}, 2, 2, false},
        {"multiplier 5", {40, 1, 1, 5}, 2, 2, false},
        {"above the weapon table", {5000, 1, 1, 1}, 2, 2, false},
        {"fixed points from another client", {-900, -35, -1, 1}, 2, 2, false},
        {"bot damage from a non-master", {300, 300, 1, 1}, 500001, 2, true},
        {"bot damage above 1000", {1200, 1200, 1, 1}, 500001, 1, true},
    };
    // State is not reset between cases, so each one must leave health, armour, slow-down and sound
    // exactly as it found them, or the cases after it fail as well.
    for (const Case& c : cases) {
        if (c.fromAI) pn->DamageRemoteFromAI(c.values, c.killer, {}, From(c.sender));
        else pn->DamageRemote(c.values, c.killer, {}, From(c.sender));
        EXPECT_EQ(Prop("PlayerHP"), 1000) << c.what;
        EXPECT_EQ(Prop("PlayerArmor"), 150) << c.what;
        // Refused before any of the hit's feedback: no slow-down, no hit sound.
        EXPECT_EQ(pn->fpsController->fallSlowDown, 1.0f) << c.what;
        EXPECT_FALSE(pn->playerAudio->IsPlaying()) << c.what;
    }
    // One refusal logged for each case. A hit that was dropped silently, or logged twice, would
    // break this count even though health stayed right.
    EXPECT_EQ(logs.Count("refused"), 7);
    pn->DamageRemote({40, 0, 1, 1}, 2, {}, From(2));  // an honest head hit by actor 2
    // A head hit of 40 counts three times, giving 120, which is split 60 and 60: 1000 becomes 940
    // and 150 becomes 90. The feedback checked as absent above must now be present.
    EXPECT_EQ(Prop("PlayerHP"), 940);
    EXPECT_EQ(Prop("PlayerArmor"), 90);
    EXPECT_EQ(pn->fpsController->fallSlowDown, 0.5f);
    EXPECT_TRUE(pn->playerAudio->IsPlaying());
}

// Follows one life from the killing hits through a late hit and a refused respawn to the owner's
// own respawn. The order matters, as each stage starts from the state the one before it left.
TEST_F(Avatar, DeathAtZeroHealthThenRespawnRestoresEverything) {
    Run(2.6f);  // past the spawn shield
    pn->DamageRemote({1000, 1, 1, 1}, 2, {}, From(2));  // 500 through armour 150: 1000 - 850
    EXPECT_FALSE(pn->playerKilled);
    // The first hit used up the armour and left 150 health, so this 1000 lands on health alone and
    // takes it well below zero.
    pn->DamageRemote({1000, 1, 1, 1}, 2, {}, From(2));
    EXPECT_TRUE(pn->playerKilled);
    // Health is not clamped at zero by this check; the exact negative value is read below and used
    // to show that the late hit changes nothing.
    EXPECT_LE(Prop("PlayerHP"), 0);
    EXPECT_EQ(Prop("Deaths"), 1);
    EXPECT_EQ(Prop("Strike"), 0);
    EXPECT_EQ(client.LocalPlayer()->customProperties.count("Kills"), 0u);  // the killer (2) is not in the room
    EXPECT_FALSE(pn->characterController->Enabled());
    for (const auto& c : pn->headHitBoxes) EXPECT_EQ(c->GetGameObject()->Tag(), "Death");
    int hp = Prop("PlayerHP");
    pn->DamageRemote({40, 1, 1, 1}, 2, {}, From(2));  // in flight after the death: dropped
    EXPECT_EQ(Prop("PlayerHP"), hp);

    pn->PoolSpawnRPC(From(2));  // only the owner may respawn its avatar
    EXPECT_TRUE(pn->playerKilled);

    FPSWeapon* smg = pn->playerWeapons->primaryWeapons[0].firstPersonWeapon;
    // The weapon is nearly emptied before the respawn, so the 30 and 120 expected further down can
    // only come from a refill and not from ammunition left over.
    smg->ammo.clip = 2;
    smg->ammo.reserve = 0;
    pn->PoolSpawn();
    EXPECT_FALSE(pn->playerKilled);
    EXPECT_EQ(Prop("PlayerHP"), 1000);
    EXPECT_EQ(Prop("PlayerArmor"), 150);
    EXPECT_EQ(pn->currentHP, 1000);
    EXPECT_TRUE(pn->characterController->Enabled());
    // The selected primary is taken in hand and consumes its class's reset; the others wait for theirs.
    EXPECT_EQ(pn->playerWeapons->currentSelectedWeapon.get(), smg);
    // The default passed here is 1 while 0 is expected, and the next line does the reverse. A key
    // that was never written would return its default and fail, so both flags must really have
    // been stored.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SMG_Ammo_Reset", 1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Rifle_Ammo_Reset", 0), 1);
    EXPECT_EQ(smg->ammo.clip, 30);
    EXPECT_EQ(smg->ammo.reserve, 120);
    // The zones were tagged "Death" when the avatar died. They have to be given a living tag again
    // on respawn, and \"Dost\" is the one for a side that matches the local team.
    for (const auto& c : pn->limbsHitBoxes) EXPECT_EQ(c->GetGameObject()->Tag(), "Dost");
}

// A fall of 2000 halves to 1000 a side, but armour can absorb only 150, so health takes 1850 and
// ends at -850. The death is counted for the victim while no kill and no team score may be
// written.
TEST_F(Avatar, FatalFallCountsADeathButNoKillOrScore) {
    pn->ApplyDamage({-2000, -35, -1, 1}, {});
    ASSERT_TRUE(pn->playerKilled);
    EXPECT_EQ(Prop("Deaths"), 1);
    EXPECT_EQ(client.LocalPlayer()->customProperties.count("Kills"), 0u);
    EXPECT_EQ(Prop("Strike"), 1);  // the victim's own client still raises its streak
    EXPECT_EQ(client.CurrentRoom()->options.customRoomProperties.count("TeamAScore"), 0u);
    EXPECT_EQ(client.CurrentRoom()->options.customRoomProperties.count("TeamBScore"), 0u);
}

TEST_F(Avatar, TeamChangeRetagsTheZones) {
    // The zones get a different tag first, so that finding "Body" at the end proves the team
    // change set it and not an earlier set-up.
    for (const auto& c : pn->torsoHitBoxes) c->GetGameObject()->SetTag("Dost");
    client.SetLocalPlayerProperties({{"Team", 2}});
    // Setting the property does not have to take effect at once. Three rounds of draining the
    // queue and stepping a frame give the change time to arrive and the avatar time to react to
    // it.
    for (int i = 0; i < 3; ++i) {
        queue.Drain();
        runtime.Step(0.05);
    }
    EXPECT_EQ(pn->playerTeam, 2);
    EXPECT_EQ(pn->_playerNetworkInfo->teamID, 2);
    for (const auto& c : pn->torsoHitBoxes) EXPECT_EQ(c->GetGameObject()->Tag(), "Body");
}

TEST_F(Avatar, LooksFollowTheSideAndTheNationMatch) {
    ASSERT_TRUE(pn->soldierBody0 && pn->fpsHandMaterial && pn->swatHand && pn->rebelHand);
    // Reads the materials in slot order by name. An empty slot becomes an empty string, so it
    // shows up as a mismatch instead of dereferencing null.
    auto names = [&] {
        std::vector<std::string> out;
        for (engine::Material* m : pn->soldierBody0->SharedMaterials()) out.push_back(m ? m->Name() : "");
        return out;
    };
    // Team 1 at set-up, team 2 after a change: body and legs of the side, and the owner's arms.
    EXPECT_EQ(names(), (std::vector<std::string>{pn->teamALook_body->Name(), pn->teamALook_Leg->Name()}));
    EXPECT_EQ(pn->fpsHandMaterial->MainTexture(), pn->swatHand.get());
    client.SetLocalPlayerProperties({{"Team", 2}});
    for (int i = 0; i < 3; ++i) {
        queue.Drain();
        runtime.Step(0.05);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{pn->teamBLook_body->Name(), pn->teamBLook_Leg->Name()}));
    EXPECT_EQ(pn->fpsHandMaterial->MainTexture(), pn->rebelHand.get());
    pn->lodVar = false;  // one slot: the leg material alone
    // The single slot starts with the other side's body material, so TeamLook() must replace it
    // and must also keep the slot count at one.
    pn->soldierBody0->SetSharedMaterials({pn->teamALook_body});
    pn->TeamLook();
    EXPECT_EQ(names(), (std::vector<std::string>{pn->teamBLook_Leg->Name()}));

    // Nation match: the side's jersey on the body, the side's country flag on the badge and the flag.
    pn->ulkeInt = 2;
    struct Case {
        bool enemy;
        int rakip;
        std::size_t flag;
    } cases[] = {{true, 3, 3}, {true, 99, 0}, {false, 3, 2}};
    // Case two passes 99, which has no flag texture, and expects the first flag. Jersey and badge
    // are separate materials: the jersey goes on the body, while the badge material is shared by
    // the badge and flag renderers.
    for (const Case& c : cases) {
        pn->rakipUlkeInt = c.rakip;
        pn->NationJersey(c.enemy);
        engine::Material* jersey = (c.enemy ? pn->dusmanMaterials : pn->dostMaterials)[0];
        engine::Material* badge = c.enemy ? pn->dusmanArmaMaterial : pn->dostArmaMaterial;
        EXPECT_EQ(pn->soldierBody0->SharedMaterial(), jersey);
        EXPECT_EQ(jersey->MainTexture(), (c.enemy ? pn->formaTextureB : pn->formaTextureA).get());
        EXPECT_EQ(badge->MainTexture(), pn->bayrakTextures[c.flag].get()) << c.enemy << " " << c.rakip;
        EXPECT_EQ(pn->armaMeshRenderer->SharedMaterial(), badge);
        EXPECT_EQ(pn->playerFlagMeshRenderer->SharedMaterial(), badge);
    }

    // Hero edition bodies: only the weapon's own, none for an index without one.
    for (int i = 0; i < 3; ++i) pn->characters.push_back(engine::GameObject::Create("Hero"));
    for (int index : {1, 7}) {
        pn->CharacterSkinUpdate(index);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(pn->characters[i]->ActiveSelf(), i == index) << index;
    }
}

// Actor 1 is the master here, so both kill calls are refused by sender, whichever killer they
// name. The last call has the same arguments as the first apart from the sender, which isolates
// the sender as the deciding factor.
TEST_F(Avatar, KillCallsOnlyFromTheMaster) {
    pn->KillPlayer(2, From(2));
    pn->KillPlayerYeni(500001, From(3));
    EXPECT_FALSE(pn->playerKilled);
    EXPECT_EQ(logs.Count("not the master client"), 2);
    pn->KillPlayer(2, From(1));
    EXPECT_TRUE(pn->playerKilled);
}

// Time is counted from PoolSpawn(): a hit at 0.1 s is refused, the zones are still off at 2.4 s
// and on at 2.8 s, which brackets the 2.6 s limit without depending on the exact frame.
TEST_F(Avatar, SpawnShieldHoldsForTwoPointSixSecondsAndTheMasterRefusesDamageUnderIt) {
    pn->PoolSpawn();
    EXPECT_FALSE(pn->ZonesLive());
    Run(0.1f);
    // Calls the damage method directly, as a client that ignored the disabled zones could. The
    // zones being off is therefore not enough; the master has to check the shield itself.
    pn->DamageRemote({40, 1, 1, 1}, 2, {}, From(2));  // another player's hit, past the zones
    EXPECT_EQ(Prop("PlayerHP"), 1000);
    EXPECT_EQ(logs.Count("spawn-shielded"), 1);
    Run(2.3f);
    EXPECT_FALSE(pn->ZonesLive());
    Run(0.4f);
    EXPECT_TRUE(pn->ZonesLive());
    for (const auto& c : pn->torsoHitBoxes) EXPECT_TRUE(c->Enabled());
    pn->DamageRemote({40, 1, 1, 1}, 2, {}, From(2));
    // The same hit as before now counts: 40 on the torso takes 20 from health and 20 from armour.
    EXPECT_EQ(Prop("PlayerHP"), 980);
}

// Writes the state into a list of values, alters two of them and reads the list back into the same
// avatar. Fields carry no names in the stream, only positions, so writer and reader must keep the
// same order.
TEST_F(Avatar, StreamRoundTripKeepsFieldOrderAndBoundsWhatItReads) {
    pn->currentHP = 777;
    pn->currentArmor = 33;
    pn->playerWeapons->globalWeaponIndex = 12;
    std::vector<rt::Value> values;
    rt::NetStream out(true, &values);
    rt::NetInfo info;
    pn->OnSerializeView(out, info);
    // Adding, removing or moving a field changes this count or the positions 2, 5 and 6 checked
    // next, and the reading side has to change together with it.
    ASSERT_EQ(values.size(), 7u);
    EXPECT_EQ(values[2].AsInt(), 12);
    EXPECT_EQ(values[5].AsInt(), 777);
    EXPECT_EQ(values[6].AsInt(), 33);

    // Read back as a remote copy would, with a weapon index and a state outside their ranges.
    ASSERT_EQ(pn->playerWeapons->totalWeapons.size(), 57u);
    // A known value to fall back on. The rack holds indexes 0 to 56, so the 57 sent below is the
    // first one out of range and must leave this 3 untouched.
    pn->currentWeaponIndex = 3;
    values[2] = rt::Value(57);
    values[4] = rt::Value(9);
    // Set only after the write, so the 4.5 found in the buffered state must come from the message
    // info and not from the seven values.
    info.timestamp = 4.5;
    rt::NetStream in(false, &values);
    pn->OnSerializeView(in, info);
    EXPECT_EQ(pn->currentWeaponIndex, 3);
    // The state 9 is replaced by 1 instead of being kept, which differs from the weapon index,
    // where the previous value stays.
    EXPECT_EQ(pn->remoteMovementState, 1);
    EXPECT_EQ(pn->currentHP_remote, 777);
    EXPECT_EQ(pn->m_BufferedState.Count(), 1);
    EXPECT_DOUBLE_EQ(pn->m_BufferedState[0].timestamp, 4.5);
}

// Fires real rays from the camera and follows them through the zones to the master's damage rule.
// Both avatars belong to the one client, so hits on the target appear in the same properties that
// Prop() reads for the shooter.
TEST_F(Avatar, AimedShotsReachTheMasterByZone) {
    // A second avatar stands 10 m ahead as an enemy's copy would: body shown, hit boxes set up.
    GameSettings::ourTeam = 2;
    engine::GameObject* go = rt::NetObjects::Instantiate("PlayerAvatar", {0, 0.05f, 10}, engine::Quaternion());
    auto* target = go->GetComponent<PlayerNetwork>();
    Run(3.0f);  // past both spawn shields
    target->thirdPersonBody->SetActive(true);
    target->hitBoxForAI->SetActive(false);
    target->SetupBoxes(target->headHitBoxes, damage::BodyPart::Head);
    target->SetupBoxes(target->torsoHitBoxes, damage::BodyPart::Torso);
    ASSERT_TRUE(target->ZonesLive());

    pn->playerWeapons->GetWeaponToSelect(1);
    Run(1.1f);
    FPSWeapon* w = pn->playerWeapons->currentSelectedWeapon;
    ASSERT_TRUE(w->doneTaking);
    // Fixes the damage so the expected numbers don't depend on the weapon's own data. The short
    // fire interval set next lets a shot be due again after each pause of 0.2 s.
    w->damage = 40;
    pn->playerWeapons->SetOf(w)->fireRate = 0.05f;
    engine::Transform* cam = pn->playerWeapons->playerCamera;
    struct Case {
        const char* zone;
        float pitch;
        int hp, armour, shown;
    } cases[] = {
        {"head", -0.2f, 940, 90, 80},   // 120 split by the armour
        {"torso", 2.3f, 920, 70, 40},   // 40 split
    };
    for (const Case& c : cases) {
        cam->SetLocalEulerAngles({c.pitch, 0, 0});
        int clip = w->ammo.clip;
        w->Fire();
        // Several fire intervals fit into the 0.2 s pause, yet one round is used. The first shot
        // after a pause does not catch up on the time that went by.
        EXPECT_EQ(w->ammo.clip, clip - 1) << c.zone;
        EXPECT_EQ(Prop("PlayerHP"), c.hp) << c.zone;
        EXPECT_EQ(Prop("PlayerArmor"), c.armour) << c.zone;
        // The number shown to the shooter is not the master's figure. A head hit shows 80, twice
        // the weapon's 40, while the master applies 120.
        EXPECT_EQ(w->HUD_Damage, std::to_string(c.shown)) << c.zone;
        Run(0.2f);
    }
    // The zones depend on side and game mode at the moment they are set up. They must be set up
    // again after either changes, before the next shot, or the ray would meet zones of the earlier
    // situation.
    auto retag = [&] {
        target->SetupBoxes(target->headHitBoxes, damage::BodyPart::Head);
        target->SetupBoxes(target->torsoHitBoxes, damage::BodyPart::Torso);
    };
    // A team mate's zones absorb the ray.
    GameSettings::ourTeam = 1;
    retag();
    cam->SetLocalEulerAngles({2.3f, 0, 0});
    w->Fire();
    EXPECT_EQ(Prop("PlayerHP"), 920);
    // In free-for-all everyone shares team 1 and everyone can be hit.
    GameSettings::currentGameMode = "FFA";
    retag();
    Run(0.2f);
    cam->SetLocalEulerAngles({2.3f, 0, 0});
    w->Fire();
    EXPECT_EQ(Prop("PlayerHP"), 900);
}

// Follows a shot into a bot, where the zone is described by a multiplier on the hit box instead of
// a body part. The event on the hub and the bot's health are both checked, so the multiplier must
// arrive and be applied.
TEST_F(Avatar, ShotAtABotCarriesTheHitBoxMultiplierToItsHealth) {
    // A bot 10 m ahead: head box at eye height (multiplier 2), body box below (1).
    engine::GameObject* bot = engine::GameObject::Create("Bot");
    bot->GetTransform()->SetPosition({0, 0, 10});
    auto* hub = bot->AddComponent<QuarnelAI::Enemy_Master>();
    auto* health = bot->AddComponent<QuarnelAI::Enemy_Health>();
    health->maxHealth = health->enemyHealth = 1000;
    // Empty until the event is raised. It is reset before each shot, so a shot that raised nothing
    // cannot pass on the record of the one before.
    std::optional<QuarnelAI::HealthDeduction> last;
    hub->EventEnemyDeductHealth.Add(&last, "Record", [&](int d, int k, int kt, int kw, int bp) {
        last = QuarnelAI::HealthDeduction{d, k, kt, kw, bp};
    });
    // Builds a child with its own collider and multiplier. With a height of 0.5, the head box
    // spans 1.45 to 1.95 m and the body box 0.75 to 1.25 m, so they don't overlap and each ray can
    // meet just one.
    auto box = [&](const char* name, float y, int multiplier) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetTag("HitBox");
        go->GetTransform()->SetParent(bot->GetTransform());
        go->GetTransform()->SetLocalPosition({0, y, 0});
        go->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 0.5f, 0.6f});
        go->AddComponent<QuarnelAI::Enemy_TakeDamage>()->damageMultiplier = multiplier;
    };
    box("Head", 1.7f, 2);
    box("Body", 1.0f, 1);
    pn->playerWeapons->GetWeaponToSelect(1);
    Run(1.1f);
    FPSWeapon* w = pn->playerWeapons->currentSelectedWeapon;
    ASSERT_TRUE(w->doneTaking);
    w->damage = 40;
    pn->playerWeapons->SetOf(w)->fireRate = 0.05f;
    struct Case {
        float pitch;
        int multiplier, hp;
        bool red;
    } cases[] = {{-0.5f, 2, 920, true}, {3.5f, 1, 880, false}};
    for (const Case& c : cases) {
        last.reset();
        pn->playerWeapons->playerCamera->SetLocalEulerAngles({c.pitch, 0, 0});
        w->Fire();
        ASSERT_TRUE(last) << c.multiplier;
        // For bots the body part field carries the hit box's multiplier, so a head is 2 here,
        // whereas a player's head is zone 0.
        EXPECT_EQ(last->bodyPart, c.multiplier);
        EXPECT_EQ(last->killerWeapon, pn->playerWeapons->SetOf(w)->gunID);
        EXPECT_EQ(last->killerID, client.LocalActorNumber());
        EXPECT_EQ(health->enemyHealth, c.hp);
        EXPECT_EQ(w->redText, c.red);
        Run(0.2f);
    }
}

// Rounds are loaded by events inside the reload clip, one shell each. The result is therefore
// limited by three things: four events per clip, the room left in the tube, and the reserve.
TEST_F(Avatar, ShellEventsOfTheShotgunReloadClipLoadAtMostFourShells) {
    GameSettings::switchWeaponIndex = 3;
    pn->playerWeapons->GetWeaponToSelect(3);
    Run(1.2f);
    FPSWeapon* w = pn->playerWeapons->currentSelectedWeapon;
    ASSERT_TRUE(w && w->doneTaking);
    // The second case relies on this size: with 4 of 6 loaded there is room for two shells, so the
    // reserve goes from 10 to 8 and the other events must not load anything.
    ASSERT_EQ(w->ammo.clipSize, 6);
    struct Case {
        int clip, reserve, clipAfter, reserveAfter;
    } cases[] = {
        {1, 10, 5, 6},  // four shell events in the clip
        {4, 10, 6, 8},  // the tube fills after two: the clip jumps to its closing pump
        {1, 2, 3, 0},   // the reserve runs out
    };
    for (const Case& c : cases) {
        w->ammo.clip = c.clip;
        w->ammo.reserve = c.reserve;
        w->ReloadRemote();
        // Long enough for the whole clip, so that isReloading must be false again even in the
        // cases that stop loading early.
        Run(1.6f);
        EXPECT_EQ(w->ammo.clip, c.clipAfter) << c.clip << " " << c.reserve;
        EXPECT_EQ(w->ammo.reserve, c.reserveAfter) << c.clip << " " << c.reserve;
        EXPECT_FALSE(w->isReloading);
    }
    // Entries that mention the weapon table are left out of the check; any other error logged
    // while the clips played fails the test with its message.
    for (const auto& e : logs.Entries())  // every clip event found its handler
        if (e.message.find("match weapon table") == std::string::npos)
            EXPECT_NE(e.type, engine::LogType::Error) << e.message;
    // The setting is static and outlives this test, so it goes back to the primary slot for
    // whichever test runs next.
    GameSettings::switchWeaponIndex = 1;
}

// Checks the link between clips and code without playing anything: each event names a method as
// text, and a component on the object that plays the clip must have it. A renamed method would
// otherwise be noticed only when its clip runs.
TEST_F(Avatar, EveryWeaponClipEventNamesAnOperationOfItsModel) {
    int events = 0;
    // The argument true includes inactive objects, which is needed because the weapons not in hand
    // are hidden.
    for (engine::Animation* player : pn->GetGameObject()->GetComponentsInChildren<engine::Animation>(true)) {
        std::vector<engine::AnimationClip*> clips;
        if (auto* w = player->GetComponent<FPSWeapon>())
            for (auto* c : {&w->fpsAnimations.idle, &w->fpsAnimations.fire, &w->fpsAnimations.reload,
                            &w->fpsAnimations.deploy})
                if (*c) clips.push_back(c->get());
        for (engine::AnimationClip* clip : clips)
            for (const auto& e : clip->Events()) {
                bool handled = false;
                // One component with a matching method is enough, and only those on the player's
                // own object are searched, not its parents or children.
                for (const auto& comp : player->GetGameObject()->Components())
                    handled = handled || comp->Type().FindMethod(e.functionName) != nullptr;
                EXPECT_TRUE(handled) << player->GetGameObject()->Name() << " " << clip->Name() << " " << e.functionName;
                ++events;
            }
    }
    // Guards against a loop that found nothing and so failed nothing. It asks for more than 171
    // events, an average above three for each of the 57 weapons.
    EXPECT_GT(events, 57 * 3);
}

// The rack's sway as the player walks the avatar: the holder swings diagonally and the weapon leans; standing
// still both calm down.
TEST_F(Avatar, WalkingSwaysTheWeaponHolderAndLeansTheWeaponAndStandingStillCalmsBoth) {
    PlayerWeapons* rack = pn->playerWeapons;
    Run(1.5f);
    ASSERT_NE(rack->currentSelectedWeapon.get(), nullptr);
    engine::Transform* holder = rack->firstPersonWeapons;
    ASSERT_NE(holder, nullptr);
    const Vector3 rest = rack->defaultSwayPosition;
    // Samples the swing every 0.05 s and checks on each sample that x and y move by the same
    // amount while z stays put. The true peak may fall between samples, so the walking check below
    // allows a tolerance.
    auto sway = [&](float seconds) {  // the largest swing from the rest place
        float most = 0;
        for (int i = 0; i < static_cast<int>(seconds / 0.05f); ++i) {
            Run(0.05f);
            const Vector3 p = holder->LocalPosition();
            EXPECT_NEAR(p.x - rest.x, p.y - rest.y, 1e-5f) << "the swing is diagonal";
            EXPECT_FLOAT_EQ(p.z, rest.z);
            most = std::max(most, std::fabs(p.x - rest.x));
        }
        return most;
    };
    auto lean = [&] { return rack->currentSelectedWeapon->GetTransform()->LocalRotation(); };
    GameSettings::moveDirection = {0, 1};
    const float walking = sway(1.5f);  // on the arena's floor
    EXPECT_TRUE(pn->fpsController->isMoving);
    // The lean is compared as an angle between rotations, within one degree, because it is eased
    // towards its target and need not be reached exactly.
    EXPECT_LT(engine::Quaternion::Angle(lean(), engine::Quaternion::Euler(15, -50, 0)), 1) << "leaning while walking";
    GameSettings::moveDirection = {0, 0};
    // The swing needs time to die down before sampling starts again. As sway() keeps the largest
    // value, a single sample from the end of the walk would spoil the result for standing still.
    Run(2);
    const float still = sway(2);
    // Walking should peak at 0.1 x 0.12 = 0.012, give or take 0.002. Standing still must stay
    // under 0.1 x 0.01 = 0.001 plus a small margin, roughly a twelfth of that.
    EXPECT_NEAR(walking, 0.1f * (0.1f + 0.02f), 0.002f);
    EXPECT_LT(still, 0.1f * (0.005f + 0.005f) + 1e-4f);
    EXPECT_LT(engine::Quaternion::Angle(lean(), engine::Quaternion::Identity()), 1);
}

// Collects every clip heard during two seconds of walking, then kills the avatar and checks that
// the sound stops within one more short step.
TEST_F(Avatar, FootstepsSoundWhileWalkingAndStopAtDeath) {
    engine::AudioSource* steps = pn->walkingAudio;
    ASSERT_NE(steps, nullptr);
    std::set<engine::AudioClip*> heard;
    GameSettings::moveDirection = {0, 1};
    for (int i = 0; i < 40; ++i) {
        Run(0.05f);
        // The clip is recorded only while the source is playing, so a clip that is merely assigned
        // does not count as heard.
        if (steps->IsPlaying()) heard.insert(steps->Clip());
    }
    GameSettings::moveDirection = {0, 0};
    EXPECT_FALSE(heard.empty());
    EXPECT_FALSE(heard.count(pn->walkingSounds.back().get())) << "the last clip of the list is never drawn";
    pn->ApplyDamage({-2000, -35, -1, 1}, {});  // a fatal fall
    ASSERT_TRUE(pn->playerKilled);
    Run(0.05f);
    EXPECT_FALSE(steps->IsPlaying());
}

TEST_F(Avatar, FlagShowsTheCountryAndAnIndexWithoutAFlagShowsTheFirst) {
    // The first case reads flag 3, so at least four textures must exist before the loop may index
    // them.
    ASSERT_GE(pn->bayrakTextures.size(), 4u);
    struct Case {
        int country;
        std::size_t flag;
    } cases[] = {{3, 3}, {-2, 0}, {999, 0}};
    for (const Case& c : cases) {
        pn->ulkeInt = c.country;
        pn->FlagUpdate();
        engine::Material* m = pn->playerFlagMeshRenderer->SharedMaterial();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->MainTexture(), pn->bayrakTextures[c.flag].get()) << c.country;
        // A negative index is not just ignored for drawing but replaced in the field itself, so
        // later readers of ulkeInt never see the -2.
        EXPECT_GE(pn->ulkeInt, 0);
    }
}

// Shows that shots are counted by elapsed time and not by calls: one call to Fire() per frame must
// release every shot that has fallen due since the last.
TEST_F(Avatar, FireIntervalLetsThroughOnlyDueShots) {
    pn->playerWeapons->GetWeaponToSelect(1);
    Run(1.1f);
    FPSWeapon* w = pn->playerWeapons->currentSelectedWeapon;
    pn->playerWeapons->SetOf(w)->fireRate = 0.0625f;  // exact in binary, like the frame below
    int start = w->ammo.clip;
    w->Fire();  // the first shot after a pause fires at once
    EXPECT_EQ(w->ammo.clip, start - 1);
    for (int i = 0; i < 10; ++i) {
        runtime.Step(0.125);  // two shots due per frame
        w->Fire();
    }
    // Ten frames of 0.125 s make 1.25 s, which holds 20 intervals of 0.0625 s. With the first shot
    // that is 21 rounds. Both times are exact in binary, so no shot is lost or gained by rounding.
    EXPECT_EQ(w->ammo.clip, start - 21);
    EXPECT_TRUE(pn->playerWeapons->isFiring);
    w->ammo.clip = 0;
    w->Fire();
    // An empty clip must end the firing state, or the flag would stay set from the last successful
    // shot.
    EXPECT_FALSE(pn->playerWeapons->isFiring);
}

}  // namespace

namespace {

// Checks that the same preparation happens twice, at creation and at each respawn: the skills are
// copied into the preferences and the weapon slot for the life is settled.
TEST_F(AvatarWithHud, CreationAndRespawnRefreshTheSkillsAndChooseTheLifesWeapon) {
    // The default 7 stands for "not written". A missing key reads as 7 and fails, and below the 7
    // is stored on purpose so that only a fresh copy can replace it.
    EXPECT_NE(engine::PlayerPrefs::GetInt("vampireHitSkill", 7), 7);  // skills copied at creation
    auto* holder = engine::GameObject::Create("_RoomController(Clone)");
    // Switched off before the component is added; the test needs the controller only as a holder
    // of playerObject.
    holder->SetActive(false);
    hud->rc = holder->AddComponent<RoomController>();
    hud->rc->playerObject = pn->GetGameObject();
    engine::PlayerPrefs::SetInt("vampireHitSkill", 7);
    GameSettings::switchWeaponIndex = 3;  // no shotgun equipped: the loaded primary class is taken
    pn->PoolSpawn();
    EXPECT_NE(engine::PlayerPrefs::GetInt("vampireHitSkill", 7), 7);
    EXPECT_EQ(GameSettings::switchWeaponIndex, 1);
}

// Runs six kills, of players and of bots, with head, body and fall, and checks all the counters a
// kill feeds: coin label, head-shot count, quest progress and combo. The expected value is always
// relative to the count read just before the kill.
TEST_F(AvatarWithHud, KillsPayTheInMatchCoinRewardByBodyPart) {
    struct Case {
        bool byBot;
        int part;
        const char* shown;
        bool headShot;
    } cases[] = {
        {false, 0, "+15", true}, {false, 1, "+10", false}, {false, -35, "", false},  // a fall pays nothing
        {true, 2, "+15", true},  {true, 1, "+10", false},  {true, -35, "", false},
    };
    ASSERT_NE(ComboManager::Static.get(), nullptr);  // the owner's copy runs the streak count
    // Kill and head-shot quests running: a human's head is zone 0, a bot's head its hit box's multiplier 2.
    auto* quests = engine::GameObject::Create("QuestController")->AddComponent<QuestController>();
    ASSERT_EQ(QuestController::instance.get(), quests);
    quests->kill = quests->headshot = true;
    for (const Case& c : cases) {
        // Cleared before each kill, so the empty text expected for a fall shows that nothing was
        // written, not that an old reward was missing.
        hud->coinPopUpLabel->SetText("");
        int headShots = rewards->headshotSayisi;
        const int questKills = engine::PlayerPrefs::GetInt("Kill", 0);
        const int questHeads = engine::PlayerPrefs::GetInt("headshot_Count", 0);
        int combo = ComboManager::comboSayisi;
        // Set to the opposite of what the case expects, so the later check passes only if the kill
        // itself wrote the flag.
        ComboManager::headShotAktif = !c.headShot;
        if (c.byBot) {
            pn->AddKillAI_Remote(client.LocalActorNumber(), c.part, From(1));
        } else {
            // KillPlayer() has no parameter for the body part and takes it from this field, so it
            // must be set first. The call for bot kills passes the part as an argument instead.
            pn->lastBodyPart = c.part;
            pn->KillPlayer(client.LocalActorNumber(), From(1));
        }
        Run(0.3f);
        EXPECT_EQ(CoinText(), c.shown) << c.byBot << " " << c.part;
        EXPECT_EQ(rewards->headshotSayisi, headShots + (c.headShot ? 1 : 0)) << c.byBot << " " << c.part;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("headshot_Count", 0), questHeads + (c.headShot ? 1 : 0))
            << c.byBot << " " << c.part;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Kill", 0), questKills + (c.part != -35 ? 1 : 0)) << c.byBot << " " << c.part;
        // A fall is neither a head shot nor a body shot, so what becomes of the flag is left open
        // for it.
        if (c.part != -35) {
            EXPECT_EQ(ComboManager::headShotAktif, c.headShot) << c.byBot << " " << c.part;
        }
        EXPECT_EQ(ComboManager::comboSayisi, combo + 1) << "every kill, a fall too, runs the combo check";
        Run(1.2f);
    }
    // The static pointer would otherwise still refer to this test's controller when the next test
    // starts.
    QuestController::instance = nullptr;
}

// Fires twice under the same set-up, first at the floor and then at an enemy, so the energy bar
// can be tied to the hit and not to the act of firing.
TEST_F(AvatarWithHud, HittingAnotherPlayerShowsTheTargetsEnergyBar) {
    GameSettings::ourTeam = 2;
    engine::GameObject* go = rt::NetObjects::Instantiate("PlayerAvatar", {0, 0.05f, 10}, engine::Quaternion());
    auto* target = go->GetComponent<PlayerNetwork>();
    Run(3.0f);
    target->thirdPersonBody->SetActive(true);
    target->hitBoxForAI->SetActive(false);
    target->SetupBoxes(target->headHitBoxes, damage::BodyPart::Head);
    target->SetupBoxes(target->torsoHitBoxes, damage::BodyPart::Torso);
    ASSERT_TRUE(target->ZonesLive());
    pn->playerWeapons->GetWeaponToSelect(1);
    Run(1.1f);
    FPSWeapon* w = pn->playerWeapons->currentSelectedWeapon;
    ASSERT_TRUE(w->doneTaking);
    pn->playerWeapons->SetOf(w)->fireRate = 0.05f;
    // At 20 degrees down, a ray from about 1.7 m up meets the floor after less than 5 m, well
    // short of the target at 10 m.
    pn->playerWeapons->playerCamera->SetLocalEulerAngles({20, 0, 0});  // into the floor
    hud->energyBarGo->SetActive(false);
    hud->energyBarSayac = 0;
    w->Fire();
    EXPECT_FALSE(hud->energyBarGo->ActiveSelf());
    Run(0.2f);
    pn->playerWeapons->playerCamera->SetLocalEulerAngles({2.3f, 0, 0});
    w->Fire();
    // Only a drop is asked for, since this test leaves the weapon's own damage in place.
    EXPECT_LT(Prop("PlayerHP"), 1000);
    EXPECT_TRUE(hud->energyBarGo->ActiveSelf());
    EXPECT_EQ(hud->energyBarSayac, 2);
}

TEST_F(AvatarWithHud, OwnerSetUpOpensTheMatchHud) {
    EXPECT_FALSE(hud->killCamGO->ActiveSelf());
    EXPECT_TRUE(hud->gameplayButtons->ActiveSelf());
    EXPECT_TRUE(hud->canvasObje->ActiveSelf());
    EXPECT_TRUE(hud->healthButtonGO->ActiveSelf());
    EXPECT_TRUE(hud->sonucAnnouncerAktif);
    EXPECT_FALSE(pn->nameLabelTransform->GetGameObject()->ActiveSelf());  // no label over one's own head
    EXPECT_EQ(pn->GetGameObject()->Tag(), "Player");
}

// Dies once by its own fall and once to a bot, and compares the record shown on the kill screen.
// For a player the data comes from the networked properties; for a bot it is gathered from the
// components on its objects.
TEST_F(AvatarWithHud, OwnDeathFillsTheKillCamFromTheKillerPlayerOrBot) {
    // A bot listed by the match: identity, attack and health on its parts.
    auto* holder = engine::GameObject::Create("_RoomController(Clone)");
    holder->SetActive(false);
    RoomController* rc = holder->AddComponent<RoomController>();
    RoomController::Static = rc;
    engine::GameObject* bot = engine::GameObject::Create("Bot");
    auto* info = bot->AddComponent<PlayerNetworkInfo>();
    info->playerID = 500005;
    info->playerName = "Kara";
    info->weaponIndex = 7;
    // The attack component sits on a child, so it is found only if the search goes below the bot's
    // root. The 45 expected as damage comes from here.
    engine::GameObject* arm = engine::GameObject::Create("Arm");
    arm->GetTransform()->SetParent(bot->GetTransform());
    arm->AddComponent<QuarnelAI::Enemy_Attack>()->AttackDamage = 45;
    bot->AddComponent<QuarnelAI::Enemy_Health>()->enemyHealth = 620;
    rc->playersAI = {pn->GetGameObject(), bot};
    client.SetLocalPlayerProperties({{"GunID", 17}, {"GunLv", 3}, {"GunDmg", 250}, {"ArmorLv", 2}});

    struct Case {
        bool byBot;
        const char* name;
        int gunID, damage, health, armour;
        const char* gunLevel;
    } cases[] = {
        // Killed by one's own fall: the killer is the victim's own record.
        {false, "", 17, 250, 1000, 150, "3"},
        {true, "Kara", 12, 45, 620, 0, "0"},
    };
    for (const Case& c : cases) {
        // Each case needs a living avatar, because the one before it ended in a death. The HUD
        // parts are then set to the opposite of what the death must produce.
        pn->PoolSpawn();
        hud->killCamGO->SetActive(false);
        hud->gameplayButtons->SetActive(true);
        hud->canvasObje->SetActive(true);
        if (c.byBot) {
            pn->KillPlayerYeni(500005, From(1));
        } else {
            pn->lastBodyPart = -35;
            pn->KillPlayer(client.LocalActorNumber(), From(1));
        }
        ASSERT_TRUE(pn->playerKilled);
        std::string name = c.byBot ? c.name : client.LocalPlayer()->nickName;
        EXPECT_EQ(pn->killCam.killerName, name);
        EXPECT_EQ(pn->killCam.gunID, c.gunID) << name;
        EXPECT_EQ(pn->killCam.gunLevel, c.gunLevel) << name;
        EXPECT_EQ(pn->killCam.damage, c.damage) << name;
        EXPECT_EQ(pn->killCam.health, c.health) << name;
        EXPECT_EQ(pn->killCam.armour, c.armour) << name;
        EXPECT_TRUE(hud->killCamGO->ActiveSelf());
        EXPECT_FALSE(hud->gameplayButtons->ActiveSelf());
        EXPECT_FALSE(hud->canvasObje->ActiveSelf());
        EXPECT_FALSE(pn->playerWeapons->Enabled());
        Run(3.0f);
    }
    RoomController::Static = nullptr;
}

// A life starts with one health kit, or two with the extra skill. The combo count is set to 4 and
// the button hidden beforehand, so each spawn has to reset both.
TEST_F(AvatarWithHud, RespawnGivesTheLifesHealthKitsAndStartsANewStreak) {
    for (bool extraKit : {false, true}) {
        pn->extraHeathKitSkill = extraKit;
        ComboManager::comboSayisi = 4;
        hud->healthButtonGO->SetActive(false);
        pn->PoolSpawn();
        EXPECT_EQ(hud->toplamCanKutusu, extraKit ? 2 : 1);
        EXPECT_TRUE(hud->healthButtonGO->ActiveSelf());
        EXPECT_EQ(ComboManager::comboSayisi, 0);
    }
}

TEST_F(AvatarWithHud, PickUpZonesOfferTheirWeaponToTheLocalAvatarOnly) {
    hud->getWeaponButton = engine::GameObject::Create("GetWeapon");
    hud->getWeaponButton->SetActive(false);
    auto* holder = engine::GameObject::Create("_RoomController(Clone)");
    holder->SetActive(false);
    hud->rc = holder->AddComponent<RoomController>();
    hud->rc->playerObject = pn->GetGameObject();
    // The zone is a trigger box of 3 m a side, so centred at x = 0 it reaches 1.5 m each way and
    // covers an avatar standing at the origin.
    auto zone = [](const char* name, GunRentSystem::Type gun, Vector3 at) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({3, 3, 3});
        box->SetIsTrigger(true);
        go->AddComponent<GunRentSystem>()->gun = gun;
        return go;
    };
    // A bot root carries the "Player" tag too, and walks through a zone first.
    engine::GameObject* bot = engine::GameObject::Create("Bot");
    // With the tag alike, the zone can't tell the two apart by tag alone; the offer must depend on
    // being the room controller's playerObject.
    bot->SetTag("Player");
    bot->GetTransform()->SetPosition({20, 0.05f, 0});
    bot->AddComponent<engine::CharacterController>();
    engine::GameObject* far = zone("FarZone", GunRentSystem::Type::mp5, {20, 1, 0});
    Run(0.2f);
    EXPECT_FALSE(hud->getWeaponButton->ActiveSelf());
    far->SetActive(false);

    engine::GameObject* p90 = zone("P90Zone", GunRentSystem::Type::p90, {0, 1, 0});
    Run(0.2f);
    EXPECT_TRUE(hud->getWeaponButton->ActiveSelf());
    EXPECT_EQ(hud->getWeaponID, 4);  // the type's place + 2
    // The zone is moved away instead of switched off, so the button has to disappear because the
    // avatar left it.
    p90->GetTransform()->SetPosition({0, 1, 30});  // the avatar is outside now
    Run(0.2f);
    EXPECT_FALSE(hud->getWeaponButton->ActiveSelf());
    zone("Ump45Zone", GunRentSystem::Type::ump45, {0, 1, 0});
    Run(0.2f);
    EXPECT_EQ(hud->getWeaponID, 3);
    // The id 3 set by the zone is the index into primaryWeapons, so taking the weapon must put
    // exactly that entry in hand.
    hud->GetWeapon();
    EXPECT_EQ(pn->playerWeapons->currentSelectedWeapon.get(), pn->playerWeapons->primaryWeapons[3].firstPersonWeapon.get());
}

// Aims and stops aiming with one scoped and one plain weapon. The target field of view changes at
// once, while the camera's view follows over the next frames, so the two are checked at different
// moments.
TEST_F(AvatarWithHud, AimingShowsTheScopeOnlyOnScopedWeaponsAndEasesTheView) {
    hud->sniperScope = engine::GameObject::Create("Scope");
    hud->sniperScope->SetActive(false);
    auto* camera = pn->playerWeapons->playerCamera->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    struct Case {
        int slot;
        bool scope;
        float fov;
    } cases[] = {{4, true, 20}, {1, false, 45}};
    for (const Case& c : cases) {
        GameSettings::switchWeaponIndex = c.slot;
        Run(1.3f);
        ASSERT_TRUE(pn->playerWeapons->currentSelectedWeapon->doneTaking) << c.slot;
        GameSettings::mobileAiming = true;
        Run(0.05f);
        ASSERT_TRUE(pn->playerWeapons->isAimed) << c.slot;
        EXPECT_EQ(hud->sniperScope->ActiveSelf(), c.scope) << c.slot;
        EXPECT_EQ(GameSettings::currentScopeTexture.empty(), !c.scope) << c.slot;
        EXPECT_FLOAT_EQ(GameSettings::currentFOV, c.fov);  // the target at once
        // After 0.05 s the view must still be more than half a degree away from its target; a
        // camera that jumped straight there would fail here but pass the later check.
        EXPECT_GT(camera->fieldOfView, c.fov + 0.5f);     // the view on its way
        Run(0.5f);
        EXPECT_NEAR(camera->fieldOfView, c.fov, 0.1f) << c.slot;
        // The flag works as a press and not as a held state: setting it a second time ends the
        // aim, so scope, texture and view all go back.
        GameSettings::mobileAiming = true;
        Run(0.5f);
        EXPECT_FALSE(hud->sniperScope->ActiveSelf());
        EXPECT_TRUE(GameSettings::currentScopeTexture.empty());
        EXPECT_NEAR(camera->fieldOfView, GameSettings::defaultFOV, 0.1f) << c.slot;
    }
    // A shot flashes the muzzle for a moment.
    FPSWeapon* w = pn->playerWeapons->currentSelectedWeapon;
    ASSERT_TRUE(w->muzzleFlash);
    // Here w is the weapon of slot 1, the last case. The flash must be on directly after Fire(),
    // before any frame has run, and off again within 0.1 s.
    pn->playerWeapons->SetOf(w)->fireRate = 0.05f;
    w->Fire();
    EXPECT_TRUE(w->muzzleFlash->Enabled());
    Run(0.1f);
    EXPECT_FALSE(w->muzzleFlash->Enabled());
    GameSettings::switchWeaponIndex = 1;
}

}  // namespace
