#include "apps/drovask/GameProbes.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "ai/EnemyHub.h"
#include "ai/Enemy_Health.h"
#include "ai/Enemy_Reset.h"
#include "ai/Enemy_TakeDamage.h"
#include "ai/Checkpoint.h"
#include "ai/DoorManager.h"
#include "ai/Mob.h"
#include "ai/SinglePlayer.h"
#include "apps/drovask/SavedUserData.h"
#include "economy/AdPlacements.h"
#include "economy/QuestController.h"
#include "foundation/DialogSystem.h"
#include "foundation/SaveManager.h"
#include "foundation/UserPrefs.h"
#include "hud/HudControl.h"
#include "online/FBscript.h"
#include "online/FriendBehaviour.h"
#include "online/FriendRequestBehaviour.h"
#include "online/FriendsMenuUIManager.h"
#include "hud/RoomUI.h"
#include "match/MatchProtocol.h"
#include "match/SpawnManager.h"
#include "menu/ConnectMenu.h"
#include "match/RoomController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/Camera.h"
#include "platform/realtime/Client.h"
#include "platform/ui/Widget.h"
#include "player/FPSController.h"
#include "player/FPSWeapon.h"
#include "player/PlayerWeapons.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerNetworkInfo.h"

namespace {

using engine::ProbeTarget;
using engine::ProbeValue;
using engine::Vector2;
using engine::Vector3;

// The movement pad's full-strength drag: the pad's travel that reads as a whole axis.
constexpr float kPadReach = 75;

std::optional<double> Number(const rt::Properties& props, const char* key) {
    auto it = props.find(key);
    if (it == props.end() || !it->second.IsNumber()) return std::nullopt;
    return it->second.AsNumber();
}

// A toolkit button's centre on screen, while it is shown and takes touches.
std::optional<ProbeTarget> ToolkitCentre(const engine::GameObject* go) {
    if (!go || !go->ActiveInHierarchy()) return std::nullopt;
    auto* collider = go->GetComponent<ui::UICollider>();
    if (!collider || !collider->IsActiveAndEnabled()) return std::nullopt;
    engine::Rect box = collider->LocalBox();
    Vector3 world = go->GetTransform()->TransformPoint({box.Center().x, box.Center().y, 0});
    ui::UIRoot* root = ui::UIRoot::Of(go->GetTransform());
    return ProbeTarget{root ? root->WorldToScreen(world) : Vector2{world.x, world.y}, 0};
}

// The HUD's object of that name, wherever it lies below the hub.
engine::GameObject* HudChild(const HudControl& hud, const char* name) {
    for (engine::Transform* t : hud.GetGameObject()->GetComponentsInChildren<engine::Transform>(true))
        if (t->GetGameObject()->Name() == name) return t->GetGameObject();
    return nullptr;
}

RoomUI* ShownRoomUI() {
    RoomUI* ui = engine::FindObjectOfType<RoomUI>();
    if (!ui || !ui->mainCanvas || !ui->mainCanvas->GetGameObject()->ActiveInHierarchy()) return nullptr;
    return ui;
}

// The local avatar while it is alive in the round.
PlayerNetwork* LiveAvatar() {
    RoomController* rc = RoomController::Static.get();
    PlayerNetwork* me = rc ? rc->ourPlayer.get() : nullptr;
    if (!me || me->playerKilled || !me->GetGameObject()->ActiveInHierarchy()) return nullptr;
    return me;
}

std::string Board(const rt::Client& c) {
    nlohmann::json rows = nlohmann::json::array();
    std::vector<rt::PlayerInfo> players = c.PlayerList();
    std::sort(players.begin(), players.end(),
              [](const rt::PlayerInfo& a, const rt::PlayerInfo& b) { return a.actorNumber < b.actorNumber; });
    for (const rt::PlayerInfo& p : players) {
        auto n = [&](const char* key) { return static_cast<int>(Number(p.customProperties, key).value_or(0)); };
        rows.push_back({{"name", p.nickName}, {"team", n("Team")}, {"kills", n("Kills")}, {"deaths", n("Deaths")}});
    }
    return rows.dump();
}

}  // namespace

namespace {

// Counts the quest tracker's completion calls by slot, then hands them on to the hook it wraps (the HUD's
// banner).
struct QuestBannerCount {
    std::function<void(int)> inner;
    int* counts;
    void operator()(int slot) const {
        if (slot >= 0 && slot < 3) ++counts[slot];
        if (inner) inner(slot);
    }
};

}  // namespace

void GameProbes::Update() {
    // The HUD installs its banner hook as it starts: wrapped again each time it does.
    if (auto& hook = QuestController::onQuestCompleted; !hook.target<QuestBannerCount>()) {
        std::function<void(int)> inner = hook;
        hook = QuestBannerCount{std::move(inner), questBanners_};
    }
    if (ConnectMenu* menu = engine::FindObjectOfType<ConnectMenu>(); menu && !menu->availableRooms.empty())
        lastListed_ = menu->availableRooms;
    // A toast view that has just come up (or shows a new text) is the latest toast.
    std::set<std::pair<const void*, std::string>> shown;
    if (DialogSystem* ds = DialogSystem::_instance.get())
        for (const auto& ref : ds->NotifyList) {
            const ::Notify* n = ref.get();
            if (!n || n->isUseable || !n->GetGameObject()->ActiveInHierarchy() || !n->Content) continue;
            std::pair<const void*, std::string> key{n, n->Content->GetText()};
            if (!shownToasts_.count(key)) lastToast_ = key.second;
            shown.insert(std::move(key));
        }
    shownToasts_ = std::move(shown);
    if (AdPlacements* ads = AdPlacements::Static.get(); ads && ads->gostermeyeHazir && videoReadyAt_ < 0)
        videoReadyAt_ = engine::Time::RealtimeSinceStartup();
    const rt::Room* r = rooms_.InRoom() ? rooms_.CurrentRoom() : nullptr;
    if (!r) return;  // a client that left keeps what it had
    double status = Number(r->options.customRoomProperties, match::RoundStateProperties::GameStatus).value_or(0);
    // The pay, as the reward table shows it once paid; kept after the next round resets the table.
    if (HudControl* hud = HudControl::Static.get(); hud && HudControl::coinVerdi) {
        paidCoins_ = hud->toplananCoinDouble;
        paidXp_ = hud->toplananXpDouble;
    }
    // Taken as each round ends and kept through the next round's start; the round's length runs from the
    // moment its play started (the master's "ReferenceTime" while the status is 0) to the first frame that
    // sees it over.
    const auto& props = r->options.customRoomProperties;
    if (status == 0) roundStart_ = Number(props, match::RoundStateProperties::ReferenceTime).value_or(roundStart_);
    if (status > 0 && !roundOver_) {
        finalBoard_ = Board(rooms_);
        if (const rt::PlayerInfo* me = rooms_.LocalPlayer()) {
            finalKills_ = Number(me->customProperties, "Kills");
            finalDeaths_ = Number(me->customProperties, "Deaths");
        }
        if (roundStart_ >= 0) roundTime_ = rooms_.Time() - roundStart_;
    }
    roundOver_ = status > 0;
    if (coinsAtEntry_ < 0 && SM::sm()) coinsAtEntry_ = SM::Profile()->TotalCoin();
    if (prizeAtEntry_ < 0) prizeAtEntry_ = engine::PlayerPrefs::GetInt("Prize", 0);
    if (RoomController* rc = RoomController::Static.get()) killLines_.Take(rc->actionReports);
    for (Mob* mob : engine::FindObjectsOfType<Mob>()) {
        auto* info = mob->GetComponent<PlayerNetworkInfo>();
        if (!info || info->playerID < 500000) continue;  // its id not received yet
        const engine::Vector3 at = mob->GetTransform()->Position();
        auto [it, fresh] = bots_.try_emplace(info->playerID);
        BotSeen& b = it->second;
        if (!fresh) b.moved += engine::Vector3::Distance(b.last, at);
        b.last = at;
        b.name = info->playerName;
        b.team = info->teamID;
    }
}

GameProbes::GameProbes(rt::Client& rooms, const SavedUserData* saved) : rooms_(rooms) {
    using engine::PlayProbes;
    rt::Client* c = &rooms;
    auto room = [c]() -> const rt::Properties* {
        const rt::Room* r = c->InRoom() ? c->CurrentRoom() : nullptr;
        return r ? &r->options.customRoomProperties : nullptr;
    };
    auto mine = [c](const char* key) -> std::optional<ProbeValue> {
        const rt::PlayerInfo* me = c->InRoom() ? c->LocalPlayer() : nullptr;
        if (!me) return std::nullopt;
        if (auto v = Number(me->customProperties, key)) return *v;
        return std::nullopt;
    };

    handles_.emplace_back(PlayProbes::AddTarget("movePad", []() -> std::optional<ProbeTarget> {
        RoomUI* ui = ShownRoomUI();
        if (!ui || !ui->moveTouch.mainButton) return std::nullopt;
        const engine::Rect& a = ui->moveTouch.defaultArea;
        return ProbeTarget{{a.x + a.width / 2, a.y + a.height / 2}, kPadReach};
    }));
    // The look swipe: the right half, above the fire button's row and clear of the refill column.
    handles_.emplace_back(PlayProbes::AddTarget("lookArea", []() -> std::optional<ProbeTarget> {
        if (!ShownRoomUI()) return std::nullopt;
        return ProbeTarget{{engine::Screen::Width() * 0.8f, engine::Screen::Height() * 0.7f}, 0};
    }));
    handles_.emplace_back(PlayProbes::AddTarget("fire", []() -> std::optional<ProbeTarget> {
        HudControl* hud = HudControl::Static.get();
        if (!hud || !LiveAvatar() || !hud->fireButton) return std::nullopt;
        return ToolkitCentre(hud->fireButton->GetGameObject());  // the hub's own: it lies under the live HUD's panels
    }));
    handles_.emplace_back(PlayProbes::AddTarget("chat", []() -> std::optional<ProbeTarget> {
        HudControl* hud = HudControl::Static.get();
        return hud ? ToolkitCentre(HudChild(*hud, "chatButton")) : std::nullopt;
    }));

    handles_.emplace_back(PlayProbes::AddView([]() -> std::optional<engine::ProbeView> {
        engine::Transform* eye = nullptr;
        if (PlayerNetwork* me = LiveAvatar(); me && me->fpsController && me->fpsController->playerCamera)
            eye = me->fpsController->playerCamera.get();
        else if (engine::Camera* cam = engine::Camera::Main())
            eye = cam->GetTransform();
        else if (RoomController* rc = RoomController::Static.get(); rc && rc->welcomeCamera)
            eye = rc->welcomeCamera->GetTransform();  // the overview while no avatar is alive
        if (!eye) return std::nullopt;
        Vector3 f = eye->Forward();
        float yaw = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
        float pitch = std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * 180.0f / 3.14159265f;
        return engine::ProbeView{eye->Position(), yaw, pitch};
    }));
    // Every avatar present, named after its owner; a dead one too, where it fell, until it respawns.
    handles_.emplace_back(PlayProbes::AddPlayers([c]() {
        std::vector<engine::ProbePlayer> out;
        for (PlayerNetwork* p : engine::FindObjectsOfType<PlayerNetwork>()) {
            const rt::PlayerInfo* owner = c->InRoom() && p->View() ? c->GetPlayer(p->View()->OwnerActorNr()) : nullptr;
            if (!owner) continue;
            out.push_back({owner->nickName, p->GetTransform()->Position()});
        }
        return out;
    }));

    // The live monsters of a mission (enemies of this client alone: ghosts too), each at the middle of its body's
    // hit box, where a shot hurts it.
    handles_.emplace_back(PlayProbes::AddGroup("monsters", []() {
        std::vector<engine::ProbePlayer> out;
        for (QuarnelAI::Enemy_Health* h : engine::FindObjectsOfType<QuarnelAI::Enemy_Health>()) {
            auto* hub = h->GetComponent<QuarnelAI::Enemy_Master>();
            if (!hub || hub->networked || !h->isLive || !h->GetGameObject()->ActiveInHierarchy()) continue;
            Vector3 at = h->GetTransform()->Position() + Vector3(0, 1, 0);
            if (auto* reset = h->GetComponent<QuarnelAI::Enemy_Reset>())
                for (const auto& box : reset->hitBox) {
                    auto* relay = box ? box->GetGameObject()->GetComponent<QuarnelAI::Enemy_TakeDamage>() : nullptr;
                    if (!relay || relay->damageMultiplier != 1) continue;
                    at = box->GetTransform()->TransformPoint(box->Center());
                    break;
                }
            out.push_back({h->GetGameObject()->Name(), at});
        }
        return out;
    }));
    handles_.emplace_back(PlayProbes::AddValue("monstersAlive", []() -> std::optional<ProbeValue> {
        double n = 0;
        for (QuarnelAI::Enemy_Health* h : engine::FindObjectsOfType<QuarnelAI::Enemy_Health>()) {
            auto* hub = h->GetComponent<QuarnelAI::Enemy_Master>();
            if (hub && !hub->networked && h->isLive && h->GetGameObject()->ActiveInHierarchy()) n += 1;
        }
        return n;
    }));

    // A mission's way on, where a player walks next: the armed doors, the checkpoints that offer a save (their
    // trigger on) and the end point once it is on, each at its trigger's middle.
    auto marks = [](bool (*pick)(const Checkpoint*, const DoorManager*)) {
        return [pick]() {
            std::vector<engine::ProbePlayer> out;
            auto add = [&](engine::Component* c, engine::Collider* trigger) {
                if (!trigger || !trigger->Enabled() || !c->GetGameObject()->ActiveInHierarchy()) return;
                out.push_back({c->GetGameObject()->Name(), c->GetTransform()->Position() + Vector3(0, 1.3f, 0)});
            };
            for (DoorManager* d : engine::FindObjectsOfType<DoorManager>())
                if (d->Enabled() && pick(nullptr, d)) add(d, d->collider.get());
            for (Checkpoint* k : engine::FindObjectsOfType<Checkpoint>())
                if (pick(k, nullptr)) add(k, k->GetComponent<engine::Collider>());
            return out;
        };
    };
    // Each group's count is a value of the same name, for a script to wait on.
    using Pick = bool (*)(const Checkpoint*, const DoorManager*);
    for (auto [name, pick] : {std::pair<const char*, Pick>{"missionDoors", [](const Checkpoint*, const DoorManager* d) {
                                  return d != nullptr;
                              }},
                              std::pair<const char*, Pick>{"missionCheckpoints", [](const Checkpoint* k, const DoorManager*) {
                                  return k && !k->endGamePoint;
                              }},
                              std::pair<const char*, Pick>{"missionEnd", [](const Checkpoint* k, const DoorManager*) {
                                  return k && k->endGamePoint;
                              }}}) {
        handles_.emplace_back(PlayProbes::AddGroup(name, marks(pick)));
        handles_.emplace_back(PlayProbes::AddValue(name, [list = marks(pick)]() -> std::optional<ProbeValue> {
            return static_cast<double>(list().size());
        }));
    }
    // How many of the mission's doors stand open (a restart at a checkpoint closes them all).
    handles_.emplace_back(PlayProbes::AddValue("missionDoorsOpen", []() -> std::optional<ProbeValue> {
        double n = 0;
        for (DoorManager* d : engine::FindObjectsOfType<DoorManager>())
            if (d->animator && d->animator->GetBool("open")) n += 1;
        return n;
    }));
    // The campaign's progress: the next mission, the saved checkpoint, the experience collected in a mission and
    // whether the campaign's last mission was finished (its gift not yet taken).
    for (auto [value, key] : {std::pair{"singleMapLast", "SingleMapLast"}, std::pair{"missionCheckpoint", "Checkpoint"},
                              std::pair{"missionXp", "ToplananEXP"}, std::pair{"campaignOver", "OyunBitti"}})
        handles_.emplace_back(PlayProbes::AddValue(value, [key]() -> std::optional<ProbeValue> {
            return static_cast<double>(engine::PlayerPrefs::GetInt(key, 0));
        }));

    // JSON text: the campaign's gift weapons kept, by combined weapon id: {"kept": preference "SilahAlindi" + id,
    // "owned": the profile's flag for that weapon}, for the gifts with either set.
    handles_.emplace_back(PlayProbes::AddValue("campaignGifts", []() -> std::optional<ProbeValue> {
        nlohmann::json out = nlohmann::json::object();
        for (int d = 0; d <= 10; ++d) {
            const int id = SinglePlayer::GiftWeapon(d);
            const int kept = engine::PlayerPrefs::GetInt("SilahAlindi" + std::to_string(id), 0);
            const int owned = SinglePlayer::GiftOwned(id);
            if (kept || owned) out[std::to_string(id)] = {{"kept", kept}, {"owned", owned}};
        }
        return out.dump();
    }));
    handles_.emplace_back(PlayProbes::AddValue("zorlukLevel", []() -> std::optional<ProbeValue> {
        return static_cast<double>(engine::PlayerPrefs::GetInt("zorlukLevel", 0));
    }));

    handles_.emplace_back(PlayProbes::AddValue("roundState", [room]() -> std::optional<ProbeValue> {
        const rt::Properties* r = room();
        if (!r) return std::nullopt;
        if (auto v = Number(*r, match::RoundStateProperties::GameStatus)) return *v;
        return std::nullopt;
    }));
    handles_.emplace_back(PlayProbes::AddValue("ownHealth", [mine]() { return mine("PlayerHP"); }));
    // The wins counted towards the box prize, now and when the client first saw its room.
    handles_.emplace_back(PlayProbes::AddValue("prize", []() -> std::optional<ProbeValue> {
        return static_cast<double>(engine::PlayerPrefs::GetInt("Prize", 0));
    }));
    handles_.emplace_back(PlayProbes::AddValue("prizeAtEntry", [this]() -> std::optional<ProbeValue> {
        if (prizeAtEntry_ < 0) return std::nullopt;
        return static_cast<double>(prizeAtEntry_);
    }));
    // The armour the local avatar spawned with, and the armour level bought in the shop.
    handles_.emplace_back(PlayProbes::AddValue("ownArmour", [mine]() { return mine("PlayerArmor"); }));
    handles_.emplace_back(PlayProbes::AddValue("armourLevel", []() -> std::optional<ProbeValue> {
        if (!SM::sm() || !SM::Profile()) return std::nullopt;
        return static_cast<double>(engine::PlayerPrefs::GetInt(UserPrefKey("ArmorSeviye"), 0));
    }));
    // JSON text: the other players' armour as this client sees it, by nick name: {"ArmorLv", "PlayerArmor"}.
    handles_.emplace_back(PlayProbes::AddValue("othersArmour", [c]() -> std::optional<ProbeValue> {
        if (!c->InRoom() || !c->CurrentRoom()) return std::nullopt;
        nlohmann::json out = nlohmann::json::object();
        const rt::PlayerInfo* me = c->LocalPlayer();
        for (const auto& [actor, p] : c->CurrentRoom()->players) {
            if (me && actor == me->actorNumber) continue;
            nlohmann::json e = nlohmann::json::object();
            for (const char* k : {"ArmorLv", "PlayerArmor"})
                if (auto v = Number(p.customProperties, k)) e[k] = *v;
            out[p.nickName] = e;
        }
        return out.dump();
    }));
    // The menu's choices and status texts while its controller runs: the choices one value each, the texts and
    // the room rows' names as JSON text.
    auto menuNumber = [](int (*read)(const ConnectMenu&)) {
        return [read]() -> std::optional<ProbeValue> {
            ConnectMenu* m = engine::FindObjectOfType<ConnectMenu>();
            if (!m) return std::nullopt;
            return static_cast<double>(read(*m));
        };
    };
    handles_.emplace_back(PlayProbes::AddValue("menuMap", menuNumber([](const ConnectMenu& m) { return m.selectedMap; })));
    handles_.emplace_back(PlayProbes::AddValue(
        "menuCustomMap", menuNumber([](const ConnectMenu& m) { return m.selectedMap_Custom; })));
    handles_.emplace_back(PlayProbes::AddValue("menuKillLimit", menuNumber([](const ConnectMenu& m) {
        const int i = m.selectedKillLimit;
        return i >= 0 && i < static_cast<int>(m.killLimits.size()) ? m.killLimits[static_cast<std::size_t>(i)] : -1;
    })));
    handles_.emplace_back(PlayProbes::AddValue("menuJoinEnabled", menuNumber([](const ConnectMenu& m) {
        return m.joinButton && m.joinButton->IsEnabled() ? 1 : 0;
    })));
    auto menuText = [](ConnectMenu::Label ConnectMenu::*label) {
        return [label]() -> std::optional<ProbeValue> {
            ConnectMenu* m = engine::FindObjectOfType<ConnectMenu>();
            if (!m || !(m->*label)) return std::nullopt;
            return (m->*label)->Text();
        };
    };
    handles_.emplace_back(PlayProbes::AddValue("menuGameSelectInfo", menuText(&ConnectMenu::gameSelectInfo)));
    handles_.emplace_back(PlayProbes::AddValue("menuCreateStatus", menuText(&ConnectMenu::createDurumText)));
    handles_.emplace_back(PlayProbes::AddValue("menuServer", menuText(&ConnectMenu::serverName)));
    handles_.emplace_back(PlayProbes::AddValue("menu", []() -> std::optional<ProbeValue> {
        ConnectMenu* m = engine::FindObjectOfType<ConnectMenu>();
        if (!m) return std::nullopt;
        auto text = [](const ConnectMenu::Label& l) { return l ? l->Text() : std::string(); };
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& row : m->rooms) {
            engine::Transform* t = row ? row->GetTransform()->Find("RoomNameText") : nullptr;
            auto* l = t ? t->GetGameObject()->GetComponent<ui::UILabel>() : nullptr;
            rows.push_back(l ? l->Text() : "");
        }
        return nlohmann::json{{"rows", rows}, {"gameSelectInfo", text(m->gameSelectInfo)},
                              {"createDurumText", text(m->createDurumText)}, {"serverName", text(m->serverName)}}
            .dump();
    }));
    // The room this client is in as the lobby listed it to its menu (the last list the menu read): its counts
    // and its lobby-listed properties with their types (JSON text).
    handles_.emplace_back(PlayProbes::AddValue("listedRoom", [this, c]() -> std::optional<ProbeValue> {
        const rt::Room* r = c->InRoom() ? c->CurrentRoom() : nullptr;
        if (!r) return std::nullopt;
        for (const rt::RoomInfo& info : lastListed_) {
            if (info.name != r->name) continue;
            nlohmann::json props = nlohmann::json::object();
            for (const auto& [k, v] : info.customProperties) {
                switch (v.type()) {
                    case rt::Value::Type::Int: props[k] = {{"int", v.AsInt()}}; break;
                    case rt::Value::Type::Float: props[k] = {{"float", v.AsFloat()}}; break;
                    case rt::Value::Type::Double: props[k] = {{"double", v.AsDouble()}}; break;
                    case rt::Value::Type::String: props[k] = {{"string", v.AsString()}}; break;
                    default: props[k] = {{"other", v.ToString()}};
                }
            }
            return nlohmann::json{{"name", info.name}, {"playerCount", info.playerCount},
                                  {"maxPlayers", info.maxPlayers}, {"properties", props}}
                .dump();
        }
        return std::nullopt;
    }));
    // The hand-off as the match controller stands: made at the map's overview camera, holding the map's spawn
    // points, the message queue running again; and the other players' join properties as this client sees them.
    handles_.emplace_back(PlayProbes::AddValue("handOff", [c]() -> std::optional<ProbeValue> {
        RoomController* rc = RoomController::Static.get();
        SpawnManager* sm = SpawnManager::Static.get();
        if (!rc || !sm || !c->InRoom()) return std::nullopt;
        auto held = [](const std::vector<engine::Ref<engine::Transform>>& scene,
                       const std::vector<engine::Ref<engine::Transform>>& copied) {
            int n = 0;
            for (const auto& p : scene)
                if (p && std::find(copied.begin(), copied.end(), p) != copied.end()) ++n;
            return nlohmann::json{n, scene.size()};
        };
        const bool atCamera = sm->WelcomeCamera &&
                              engine::Vector3::Distance(rc->GetTransform()->Position(), sm->WelcomeCamera->Position()) < 0.01f;
        nlohmann::json others = nlohmann::json::object();
        const rt::PlayerInfo* me = c->LocalPlayer();
        for (const auto& [actor, p] : c->CurrentRoom()->players) {
            if (me && actor == me->actorNumber) continue;
            nlohmann::json e = nlohmann::json::object();
            for (const char* k : {"UlkeInt", "RakipUlkeInt", "ArmorLv"})
                if (auto v = Number(p.customProperties, k)) e[k] = *v;
            others[p.nickName] = e;
        }
        return nlohmann::json{{"controller", rc->GetGameObject()->Name()}, {"atWelcomeCamera", atCamera},
                              {"spawnPointsA", held(sm->SpawnPointsA, rc->teamASpawnPoints)},
                              {"spawnPointsB", held(sm->SpawnPointsB, rc->teamBSpawnPoints)},
                              {"queueRunning", c->IsMessageQueueRunning()}, {"others", others}}
            .dump();
    }));
    handles_.emplace_back(PlayProbes::AddValue("team", [mine]() { return mine("Team"); }));
    // The own counts; once a round has ended, as they stood at its end (the next round starts them at 0).
    handles_.emplace_back(PlayProbes::AddValue("kills", [this, mine]() -> std::optional<ProbeValue> {
        if (!finalBoard_.empty()) return finalKills_ ? std::optional<ProbeValue>(*finalKills_) : std::nullopt;
        return mine("Kills");
    }));
    handles_.emplace_back(PlayProbes::AddValue("deaths", [this, mine]() -> std::optional<ProbeValue> {
        if (!finalBoard_.empty()) return finalDeaths_ ? std::optional<ProbeValue>(*finalDeaths_) : std::nullopt;
        return mine("Deaths");
    }));
    // The room's players with their counts, by actor number; after the round's end, the board as it ended.
    handles_.emplace_back(PlayProbes::AddValue("scoreboard", [this]() -> std::optional<ProbeValue> {
        if (!finalBoard_.empty()) return finalBoard_;
        if (!rooms_.InRoom()) return std::nullopt;
        return Board(rooms_);
    }));
    // The bots this client has shown, by id: [{"id", "name", "team", "moved"}] ("moved": metres walked).
    handles_.emplace_back(PlayProbes::AddValue("bots", [this]() -> std::optional<ProbeValue> {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [id, b] : bots_)
            list.push_back({{"id", id}, {"name", b.name}, {"team", b.team}, {"moved", std::round(b.moved * 10) / 10}});
        return list.dump();
    }));
    // Every kill line the feed has shown, oldest first: [{"killer", "icon", "victim"}].
    handles_.emplace_back(PlayProbes::AddValue("killFeed", [this]() -> std::optional<ProbeValue> {
        return killLines_.Lines().dump();
    }));
    // The profile's coins when this client first saw its room: what the round's kill rewards and pay add to.
    handles_.emplace_back(PlayProbes::AddValue("coinsAtEntry", [this]() -> std::optional<ProbeValue> {
        if (coinsAtEntry_ < 0) return std::nullopt;
        return static_cast<double>(coinsAtEntry_);
    }));
    // How long the last round was played, in seconds, once it has ended.
    handles_.emplace_back(PlayProbes::AddValue("roundTime", [this]() -> std::optional<ProbeValue> {
        if (roundTime_ < 0) return std::nullopt;
        return roundTime_;
    }));
    // What the last round's reward table paid, once it has been paid.
    handles_.emplace_back(PlayProbes::AddValue("coinsEarned", [this]() -> std::optional<ProbeValue> {
        if (paidCoins_ < 0) return std::nullopt;
        return static_cast<double>(paidCoins_);
    }));
    handles_.emplace_back(PlayProbes::AddValue("xpEarned", [this]() -> std::optional<ProbeValue> {
        if (paidXp_ < 0) return std::nullopt;
        return static_cast<double>(paidXp_);
    }));
    // How the player is logged in ("None" until a login ends, "Guest", "Quarnel", "Facebook") and the
    // profile's name: what the login panel's roads leave behind.
    handles_.emplace_back(PlayProbes::AddValue("loginMethod", []() -> std::optional<ProbeValue> {
        SaveManager* sm = SaveManager::Instance();
        if (!sm || !sm->loginInfo) return std::nullopt;
        switch (sm->loginInfo->loginMethod) {
            case LoginInfo::LoginMethod::Guest: return std::string("Guest");
            case LoginInfo::LoginMethod::Quarnel: return std::string("Quarnel");
            case LoginInfo::LoginMethod::Facebook: return std::string("Facebook");
            case LoginInfo::LoginMethod::None: break;
        }
        return std::string("None");
    }));
    handles_.emplace_back(PlayProbes::AddValue("lastToast", [this]() -> std::optional<ProbeValue> {
        if (lastToast_.empty()) return std::nullopt;
        return lastToast_;
    }));
    // 1 while the video offers are shown (a rewarded video is loaded and its cooldown has run out), else 0;
    // and the seconds since start when that was first so.
    handles_.emplace_back(PlayProbes::AddValue("videoReady", []() -> std::optional<ProbeValue> {
        AdPlacements* ads = AdPlacements::Static.get();
        if (!ads) return std::nullopt;
        return ads->gostermeyeHazir ? 1.0 : 0.0;
    }));
    handles_.emplace_back(PlayProbes::AddValue("videoReadyAt", [this]() -> std::optional<ProbeValue> {
        if (videoReadyAt_ < 0) return std::nullopt;
        return static_cast<double>(videoReadyAt_);
    }));
    handles_.emplace_back(PlayProbes::AddValue("playerName", []() -> std::optional<ProbeValue> {
        SaveManager* sm = SaveManager::Instance();
        if (!sm || !sm->profile || !sm->profile->username()) return std::nullopt;
        return *sm->profile->username();
    }));
    // The popup on screen, as JSON text {"title", "body", "buttons"} (the shown buttons' texts).
    handles_.emplace_back(PlayProbes::AddValue("dialog", []() -> std::optional<ProbeValue> {
        if (!DialogSystem::_instance) return std::nullopt;
        for (const auto& d : DialogSystem::_instance->DialogList) {
            if (!d || !d->GetGameObject()->ActiveInHierarchy()) continue;
            nlohmann::json shown = {{"title", d->Title ? d->Title->text : ""}, {"body", d->Body ? d->Body->text : ""},
                                    {"buttons", nlohmann::json::array()}};
            for (auto [button, text] : {std::pair{d->Button1, d->Button1Text}, {d->Button2, d->Button2Text},
                                        {d->Button3, d->Button3Text}})
                if (button && button->GetGameObject()->ActiveInHierarchy() && text) shown["buttons"].push_back(text->text);
            return shown.dump();
        }
        return std::nullopt;
    }));
    // The menu's social screen: the id and score labels, the referral label, which offer the referral screen
    // shows ("invite", "reward" or "none"), and the profile's gold.
    auto socialLabel = [](engine::Ref<ui::UILabel> FBscript::*label) {
        return [label]() -> std::optional<ProbeValue> {
            FBscript* screen = engine::FindObjectOfType<FBscript>(true);
            if (!screen || !(screen->*label)) return std::nullopt;
            return (screen->*label)->Text();
        };
    };
    handles_.emplace_back(PlayProbes::AddValue("socialId", socialLabel(&FBscript::userID)));
    handles_.emplace_back(PlayProbes::AddValue("socialScore", socialLabel(&FBscript::scoreText)));
    handles_.emplace_back(PlayProbes::AddValue("referral", socialLabel(&FBscript::referDetay)));
    handles_.emplace_back(PlayProbes::AddValue("referralOffer", []() -> std::optional<ProbeValue> {
        FBscript* screen = engine::FindObjectOfType<FBscript>(true);
        if (!screen) return std::nullopt;
        auto shown = [](const engine::Ref<engine::GameObject>& go) { return go && go->ActiveSelf(); };
        if (shown(screen->getGoldsButton)) return std::string("reward");
        if (shown(screen->inviteButton)) return std::string("invite");
        return std::string("none");
    }));
    handles_.emplace_back(PlayProbes::AddValue("coins", []() -> std::optional<ProbeValue> {
        SaveManager* sm = SaveManager::Instance();
        if (!sm || !sm->profile || !sm->profile->IsItFilled()) return std::nullopt;
        return static_cast<double>(sm->profile->TotalCoin());
    }));
    // JSON text: the quest counters of kills and head-shot kills, {"Kill", "headshot_Count"}.
    handles_.emplace_back(PlayProbes::AddValue("questCounts", []() -> std::optional<ProbeValue> {
        nlohmann::json counts = nlohmann::json::object();
        for (const char* k : {"Kill", "headshot_Count"}) counts[k] = engine::PlayerPrefs::GetInt(k, 0);
        return counts.dump();
    }));
    // JSON text: the quest-completion banners raised since start, by quest slot ([slot 0, slot 1, slot 2]).
    handles_.emplace_back(PlayProbes::AddValue("questBanners", [this]() -> std::optional<ProbeValue> {
        return nlohmann::json(std::vector<int>(questBanners_, questBanners_ + 3)).dump();
    }));
    // The rented games left on the equipped rifle (0 when it is not rented or none is equipped).
    handles_.emplace_back(PlayProbes::AddValue("rifleRentLeft", []() -> std::optional<ProbeValue> {
        SaveManager* sm = SaveManager::Instance();
        if (!sm || !sm->profile || !sm->profile->IsItFilled()) return std::nullopt;
        const Profile& p = *sm->profile;
        return static_cast<double>(Profile::GetSilahKiralandi(p.Rifle_Kiralandi(), p.Equiped_Rifle()));
    }));
    // The weapon in the local player's hands: its first-person model's object.
    handles_.emplace_back(PlayProbes::AddValue("heldWeapon", []() -> std::optional<ProbeValue> {
        for (PlayerWeapons* w : engine::FindObjectsOfType<PlayerWeapons>())
            if (w->isLocal && w->currentSelectedWeapon) return w->currentSelectedWeapon->GetGameObject()->Name();
        return std::nullopt;
    }));
    // JSON text: where this client shows each player, and its own view: {name: [x, y, z]}, "view": [x, y, z, pitch].
    handles_.emplace_back(PlayProbes::AddValue("positions", []() -> std::optional<ProbeValue> {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& p : PlayProbes::Players()) out[p.name] = {p.position.x, p.position.y, p.position.z};
        if (auto v = PlayProbes::View()) out["view"] = {v->position.x, v->position.y, v->position.z, v->pitch};
        return out.dump();
    }));
    // JSON text: what the local view's crosshair ray meets first, {"tag", "name", "distance"}.
    handles_.emplace_back(PlayProbes::AddValue("crosshair", []() -> std::optional<ProbeValue> {
        for (PlayerWeapons* w : engine::FindObjectsOfType<PlayerWeapons>()) {
            engine::Transform* cam = w->playerCamera.get();
            if (!w->isLocal || !cam) continue;
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(cam->Position(), cam->Forward(), &hit, 1000.0f)) return std::string("{}");
            return nlohmann::json{{"tag", hit.Tag()},
                                  {"name", hit.collider ? hit.collider->GetGameObject()->Name() : ""},
                                  {"distance", hit.distance}}
                .dump();
        }
        return std::nullopt;
    }));
    // The rounds left in that weapon's clip: a shot takes one.
    handles_.emplace_back(PlayProbes::AddValue("heldClip", []() -> std::optional<ProbeValue> {
        for (PlayerWeapons* w : engine::FindObjectsOfType<PlayerWeapons>())
            if (w->isLocal && w->currentSelectedWeapon) return static_cast<double>(w->currentSelectedWeapon->ammo.clip);
        return std::nullopt;
    }));
    // The room server connection's state, "offline" in offline mode.
    handles_.emplace_back(PlayProbes::AddValue("roomConnection", [c]() -> std::optional<ProbeValue> {
        return std::string(c->OfflineMode() ? "offline" : rt::ClientStateName(c->State()));
    }));
    handles_.emplace_back(PlayProbes::AddValue("scene", []() -> std::optional<ProbeValue> {
        return engine::SceneManager::GetActiveScene().Name();
    }));
    handles_.emplace_back(PlayProbes::AddValue("playerXp", []() -> std::optional<ProbeValue> {
        SaveManager* sm = SaveManager::Instance();
        if (!sm || !sm->profile || !sm->profile->IsItFilled()) return std::nullopt;
        return static_cast<double>(sm->profile->PlayerXP());
    }));
    handles_.emplace_back(PlayProbes::AddValue("gold", []() -> std::optional<ProbeValue> {
        SaveManager* sm = SaveManager::Instance();
        if (!sm || !sm->profile || !sm->profile->IsItFilled()) return std::nullopt;
        return static_cast<double>(sm->profile->TotalGold());
    }));
    // The friends panel's shown rows, in their order: friends as [{"name", "status"}], received requests as
    // names (JSON text).
    handles_.emplace_back(PlayProbes::AddValue("friendRows", []() -> std::optional<ProbeValue> {
        FriendsMenuUIManager* panel = FriendsMenuUIManager::Instance();
        if (!panel) return std::nullopt;
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& r : panel->spawnedFriendItems)
            if (r && r->GetGameObject()->ActiveInHierarchy() && r->usernameText && r->statusText)
                rows.push_back({{"name", r->usernameText->Text()}, {"status", r->statusText->Text()}});
        return rows.dump();
    }));
    handles_.emplace_back(PlayProbes::AddValue("friendRequestRows", []() -> std::optional<ProbeValue> {
        FriendsMenuUIManager* panel = FriendsMenuUIManager::Instance();
        if (!panel) return std::nullopt;
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& r : panel->spawnedFriendRequestItems)
            if (r && r->GetGameObject()->ActiveInHierarchy() && r->usernameText) rows.push_back(r->usernameText->Text());
        return rows.dump();
    }));
    if (saved)
        handles_.emplace_back(PlayProbes::AddValue("storedProfile", [saved]() -> std::optional<ProbeValue> {
            if (saved->Saved().empty()) return std::nullopt;
            nlohmann::json obj = nlohmann::json::object();
            for (const auto& [k, v] : saved->Saved()) obj[k] = v;
            return obj.dump();
        }));
}
