/*
 * Sets up a one-player match in the constructor and hands tests the spawned avatar in pn, plus
 * helpers that advance time, read player properties and build sender info. The order of the setup
 * counts: statics are reset, the network layer gets its room, team and mode, the floor and
 * optional HUD are made, and the avatar comes last so that it finds them all. The statics are
 * reset again at the end, so one test's values don't reach the next.
 */
#pragma once
// The avatar test fixture: the avatar template on the networked-object layer in offline mode (the one client
// is owner and master) in a floored arena, with or without a switched-off HUD hub registered as the live one.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>
#include <tuple>

#include "ai/Enemy_Attack.h"
#include "ai/Enemy_Health.h"
#include "ai/Enemy_TakeDamage.h"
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
#include "tests/player/GameStatics.h"

namespace avatartest {

using engine::Vector3;

// pn is null if the spawn failed, and hud and rewards stay null without the HUD. All three point
// at objects in the scene that the fixture doesn't delete.
class Avatar : public ::testing::Test {
protected:
    explicit Avatar(bool withHud = false) {
        playertest::ResetGameStatics();
        engine::SetLogToStderr(false);
        rt::NetObjects::Install(runtime, client);
        client.SetOfflineMode(true);
        client.CreateRoom("solo");
        client.SetLocalPlayerProperties({{"Team", 1}});
        GameSettings::currentGameMode = "TDM";
        GameSettings::ourTeam = 1;
        engine::SceneManager::CreateScene("arena");
        engine::GameObject* floor = engine::GameObject::Create("floor");
        // The box is 1 high and centred at -0.5, so its top is at y = 0; it reaches 20 units each
        // way from the origin. The avatar is spawned 0.05 above it.
        floor->GetTransform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        if (withHud) {
            // A switched-off hub registered as the live one, with the widgets the avatar's calls touch.
            hud = engine::GameObject::Create("UI Root")->AddComponent<HudControl>();
            // Only the widgets assigned below exist, so the hub is meant to answer direct calls
            // and not to run its own updates.
            hud->SetEnabled(false);
            hud->energyBarGo = engine::GameObject::Create("EnergyBar");
            hud->coinPopUpLabel = engine::GameObject::Create("CoinPopUp")->AddComponent<ui::UILabel>();
            // Each entry pairs the address of a hub field with an object name and its starting
            // state, so writing through the pointer fills the hub. PanelTDM starts active, in line
            // with the TDM mode set above.
            for (auto [field, name, active] : {std::tuple{&hud->canvasObje, "TouchCanvas", false},
                                               std::tuple{&hud->inGamePanel, "InGamePanel", false},
                                               std::tuple{&hud->PanelTDM, "PanelTDM", true}}) {
                *field = engine::GameObject::Create(name);
                (*field)->SetActive(active);
            }
            hud->killCamGO = engine::GameObject::Create("KillCam");
            hud->gameplayButtons = engine::GameObject::Create("GameplayButtons");
            hud->healthButtonGO = engine::GameObject::Create("HealthButton");
            hud->killCamGO->SetActive(true);
            hud->healthButtonGO->SetActive(false);
            rewards = engine::GameObject::Create("Rewards")->AddComponent<RewardSystem>();
            // Registered before the avatar is created, so its first calls already reach this hub.
            HudControl::Static = hud;
            engine::PlayerPrefs::SetInt("vampireHitSkill", 7);
        }
        engine::GameObject* go = rt::NetObjects::Instantiate("PlayerAvatar", {0, 0.05f, 0}, engine::Quaternion());
        pn = go ? go->GetComponent<PlayerNetwork>() : nullptr;
        Run(0.1f);
    }
    // Uninstall comes while the runtime and client still exist, since members are destroyed only
    // after this body.
    ~Avatar() override {
        rt::NetObjects::Uninstall();
        playertest::ResetGameStatics();
    }
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.contentRoot = std::string(DROVASK_SOURCE_DIR) + "/content";
        o.memoryPrefs = true;
        return o;
    }
    // Rounds to whole steps of 0.05, so 0.1 seconds is two steps and anything under 0.025 is none.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) runtime.Step(0.05);
    }
    // The key must already be set on the local player. The fallback of -9999 is far from ordinary
    // counts, so it stands out in a failed comparison.
    int Prop(const char* key) { return static_cast<int>(client.LocalPlayer()->customProperties.at(key).AsInt(-9999)); }
    // Only sender is filled in, which lets a test call a handler as if the message came from that
    // player.
    rt::NetInfo From(int sender) {
        rt::NetInfo info;
        info.sender = sender;
        return info;
    }

    engine::Runtime runtime{Options()};
    engine::MainThreadQueue queue;
    // Takes the queue by name here, so queue has to stay declared above it.
    rt::Client client{{}, queue};
    engine::LogCapture logs;
    PlayerNetwork* pn = nullptr;
    HudControl* hud = nullptr;
    RewardSystem* rewards = nullptr;
};

class AvatarWithHud : public Avatar {
protected:
    AvatarWithHud() : Avatar(true) {}
    // Reads through hud without a check, which holds because this fixture always asks for the HUD.
    std::string CoinText() { return hud->coinPopUpLabel->Text(); }
};

}  // namespace avatartest
