#pragma once
// The networked player avatar: set-up of the owner's and remote copies, identity, the state stream and
// the remote copies' interpolation, the damage calls and the master's damage model, death, kill credit,
// respawn and spawn protection.
//
// Stream layout (owner writes, remote copies read, unreliable):
//   position (Vector3), aim point = camera + forward x 100 (Vector3), combined weapon index (int),
//   firing (bool), movement state (int 0..4), health (int), armour (int)
//
// Sections: fields; set-up; stream and frames; damage; death and kill credit; respawn.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Texture.h"
#include "platform/netobj/NetObjects.h"
#include "platform/ui/Controls.h"
#include "player/DamageModel.h"
#include "player/StateBuffer.h"

class ComboManager;
class FPSController;
class RakipSkinChange;
class SoldierAnimation;
class PlayerNetworkInfo;
class PlayerWeapons;

class PlayerNetwork : public rt::NetBehaviour, public rt::StreamObserver, public rt::ClientCallbacks {
public:
    // ---- fields ----
    engine::Ref<PlayerNetworkInfo> _playerNetworkInfo;
    int playerID = 0;
    int playerTeam = 0;
    int ulkeInt = 0, rakipUlkeInt = 0;
    bool nationFight = false, nationFightSkinUpdate = false, ghostMode = false, singleMode = false;
    int mapIndex = 0;
    std::string ghostRakip0Isim;
    std::array<std::string, 4> dostIsimler, rakipIsimler;  // nation match: names by owner actor number

    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<engine::GameObject> hitBoxForAI;
    engine::Ref<engine::GameObject> firstPersonView;
    engine::Ref<engine::GameObject> thirdPersonBody;
    std::vector<engine::Ref<engine::Collider>> headHitBoxes, torsoHitBoxes, limbsHitBoxes;
    engine::Ref<engine::Transform> nameLabelTransform;
    engine::Ref<ui::UIWorldLabel> nameLabel;
    engine::Ref<engine::AudioSource> playerAudio;
    std::vector<engine::Ref<engine::AudioClip>> hitSound;
    engine::Ref<engine::MeshRenderer> armaMeshRenderer, playerFlagMeshRenderer;  // badge and flag
    std::vector<engine::Ref<engine::Texture2D>> bayrakTextures;                  // flags by country index
    // Looks: the body renderer, the side's body and leg materials, nation-match jerseys and badges, the arms,
    // and one body per weapon for the hero edition.
    engine::Ref<engine::SkinnedMeshRenderer> soldierBody0;
    // The heal effect other clients see, and the spawn effect of every copy.
    engine::Ref<engine::GameObject> recoveryGO, spawnEffectGO;
    engine::Ref<engine::ParticleSystem> recoveryParticle, spawnEffectParticle;
    engine::Ref<engine::Material> teamALook_body, teamALook_Leg, teamBLook_body, teamBLook_Leg;
    bool lodVar = false;  // the body renderer has two material slots (body, legs)
    engine::Ref<engine::Texture2D> formaTextureA, formaTextureB;  // jerseys: own side, other side
    std::vector<engine::Ref<engine::Material>> dostMaterials, dusmanMaterials;
    engine::Ref<engine::Material> dostArmaMaterial, dusmanArmaMaterial;
    engine::Ref<engine::Material> fpsHandMaterial;
    engine::Ref<engine::Texture2D> swatHand, rebelHand;  // arms of team 1 and of the other team
    std::vector<engine::Ref<engine::GameObject>> characters;
    engine::Ref<engine::AudioSource> walkingAudio;
    std::vector<engine::Ref<engine::AudioClip>> walkingSounds, walkingSoundsWater, ladderSounds;

    engine::Ref<PlayerWeapons> playerWeapons;
    engine::Ref<SoldierAnimation> soldierAnimation;
    engine::Ref<ComboManager> comboManagerScript;
    engine::Ref<RakipSkinChange> rakipSkinChangeScript;
    engine::Ref<FPSController> fpsController;
    engine::Ref<engine::Transform> thisT;

    engine::Vector3 playerPos, aimPos, smoothAimPos;
    float positionSmoother = 17.5f;
    float d = 0;
    double interpolationBackTime = StateBuffer::kInterpolationBackTime;
    StateBuffer m_BufferedState;
    int currentWeaponIndex = -1, previousWeaponIndex = -1;
    bool isFiringRemote = false;
    int remoteMovementState = 1;
    int currentHP_remote = damage::kFullHealth, currentArmor_remote = 0;

    int currentHP = damage::kFullHealth;
    int currentArmor = 0;
    int playerArmor = damage::kDefaultArmour;

    bool playerKilled = false;
    int lastWeaponID = 0;
    int lastBodyPart = -1;
    int movementStateLocal = -1;
    bool onWater = false;
    float originWalkSpeed = 0, originRunSpeed = 0;
    bool extraHeathKitSkill = false;

    // What the kill cam shows after the local player's death; the HUD's panel shows it.
    struct KillCamView {
        std::string killerName, gunLevel = "0", armorLevel = "0";
        int gunID = 0;
        int damage = 0, health = 0, armour = 0;  // the bars show each / 1000
    };
    KillCamView killCam;

    // ---- set-up ----
    void Start() override;
    void OnDestroy() override;
    void OnPlayerPropertiesUpdate(const rt::PlayerInfo& player, const rt::Properties& changed) override;
    void SetupBoxes(const std::vector<engine::Ref<engine::Collider>>& colliders, damage::BodyPart part);
    void UpdateMoveSpeed(float newSpeed);
    // The flag of `ulkeInt` on the flag renderer (an index without a flag shows the first).
    void FlagUpdate();
    void SetDostDusmanIsim();
    // The side's body and leg materials (first edition) and, on the owner's copy, the side's arms.
    void TeamLook();
    // The nation-match jersey and badge of this copy's side.
    void NationJersey(bool enemy);
    // Shows only the body of the weapon index (hero edition).
    void CharacterSkinUpdate(int weaponIndex);
    engine::Routine DostDusmanIsimUpdate();
    // The label's text and colour for this copy (one pass of the name routine).
    void DostDusmanIsimStep();

    // ---- stream and frames ----
    void OnSerializeView(rt::NetStream& stream, const rt::NetInfo& info) override;
    void Update() override;
    void InterpolatePosition();

    // ---- damage ----
    void ApplyDamage(std::vector<int> values, engine::Vector3 source);
    void DamageAI(std::vector<float> values, int killerId, engine::Vector3 source);
    void DamageGhost(std::vector<float> values, engine::Vector3 source);
    void DamageRemote(std::array<int, 4> values, int killerID, engine::Vector3 target, const rt::NetInfo& info);
    void DamageRemoteFromAI(std::array<int, 4> values, int killerID, engine::Vector3 target, const rt::NetInfo& info);
    // The hit-direction indicator on the victim's screen.
    void DamageIndicator(engine::Vector3 source);
    void PlayHitSound();
    // Footsteps: the repetition for the movement state, and one step.
    void PlayWalkingSound();
    void PlayWalkingSoundInvoke();
    static int GetDMG(int damage, int bodyPart, int multiplier) { return damage::GetDMG(damage, bodyPart, multiplier); }

    // ---- death and kill credit ----
    void KillPlayer(int killerID, const rt::NetInfo& info);
    void KillPlayerYeni(int killerID, const rt::NetInfo& info);
    void AddKillAI(int killerID, int bodyPart);
    void AddKillAI_Remote(int killerID, int bodyPart, const rt::NetInfo& info);

    // ---- respawn and one-way calls ----
    void PoolSpawn();
    void PoolSpawnRPC(const rt::NetInfo& info);
    void FillAmmo();
    engine::Routine KursunIslemez();
    void FireSingleRemote();
    void FireRemoteRPC(const rt::NetInfo& info);
    void DoReload();
    void DoReloadRemote(const rt::NetInfo& info);
    void RecoveryParticleRemote();
    void RecoveryParticleRPC(const rt::NetInfo& info);

    bool IsMine() const;
    // Hit zones take hits (spawn protection over and, on remote copies, a first state received).
    bool ZonesLive() const { return zonesLive_; }
    // The spawn protection is running: this copy's zones are off and the master refuses damage to it.
    bool Shielded() const { return protected_; }

    static void Describe(engine::TypeBuilder& t);

private:
    rt::Client* Net() const;
    int LocalActor() const;
    int OwnerActor() const;
    std::optional<int> OwnerProperty(const std::string& key) const;
    std::optional<int> PlayerProperty(int actor, const std::string& key) const;
    bool FromOwner(const rt::NetInfo& info, const char* call) const;
    bool FromMaster(const rt::NetInfo& info, const char* call) const;
    bool TeamMateCopy() const;
    int LocalGunID() const;
    const char* ZoneTag() const;
    void ReadTeam();
    void TagZones(const std::string& tag);
    int taggedForTeam_ = -1;  // GameSettings::ourTeam the remote copy's zones were last tagged for
    void RefreshZones();
    // The checks every client makes on a damage call before it shows or applies anything; logs a refusal.
    bool DamageAccepted(const std::array<int, 4>& values, int killerID, const rt::NetInfo& info, bool fromAI);
    void ApplyModel(const std::array<int, 4>& values, int killerID, const rt::NetInfo& info, bool fromAI);
    void Die(bool byBot);
    void HitFeedback(engine::Vector3 source);
    void FootstepStep();
    void CreditOwnKill(int killerID, bool byBot, engine::GameObject* bot);
    void HeadShotSteps();
    void ShowKillCam();
    void OwnerDeath(int killerID, bool byBot, engine::GameObject* bot);
    engine::GameObject* ListedBot(int killerID) const;
    void UpdateNameLabel();
    engine::Routine SetupBoxesLater();
    bool protected_ = false;
    bool zonesLive_ = false;
    rt::Client* listening_ = nullptr;
};
ENGINE_COMPONENT(PlayerNetwork)
