#pragma once
// Binds an online bot to a player identity: its name label and flag, its weapon, its character; starts the
// bot's AI on the master client, reads the identity from the room on the others, and takes the bot over when
// this client becomes master.
#include <string>
#include <vector>

#include "ai/Enemy_Master.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Texture.h"
#include "platform/ui/Controls.h"

class PlayerNetworkInfo;

class Mob : public rt::NetBehaviour, public rt::ClientCallbacks {
public:
    int teamID = 1;
    engine::Ref<engine::Transform> nameLabelTransform;
    engine::Ref<ui::UILabel> nameLabel;
    engine::Ref<engine::Renderer> playerFlagMeshRenderer;
    std::vector<engine::Ref<engine::Material>> dostFlagMaterial;
    std::vector<engine::Ref<engine::Texture2D>> bayrakTextures;
    std::vector<engine::Ref<engine::GameObject>> weapons;
    engine::Ref<engine::GameObject> selectedWeapon;
    std::vector<engine::Ref<engine::GameObject>> characterMeshesGO;
    engine::Ref<engine::Material> characterMaterial;
    int rankStar = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SendInfoToOthers(int playerID);
    void Remote_SendInfoToOthers(int playerID, const rt::NetInfo& info);
    void SetNameFlag();
    void GetWeaponIndex();
    void ConfigureChar(int characterID);
    void GetAICharType();
    void GetName();
    void GetCountryID();
    void GetKillCount();
    void GetDeathCount();
    void FlagNamePositionUpdate();
    void CharIsDied();
    void CharReborn();
    void OnMasterClientSwitched(const rt::PlayerInfo& newMaster) override;

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine GetInfoFromServer();
    void ApplyWeapon(int index);
    void StartAI(bool withAttack);
    PlayerNetworkInfo* Info() const;
    QuarnelAI::Enemy_Master* Hub() const { return GetComponent<QuarnelAI::Enemy_Master>(); }
    engine::Ref<engine::Transform> camera_;
    int labelTeam_ = -1;  // the local team the label was set for
    bool listening_ = false;
};

ENGINE_COMPONENT(Mob)
