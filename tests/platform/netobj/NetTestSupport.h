#pragma once
// Components and content shared by the networked-object tests and their peer program.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/netobj/NetObjects.h"

namespace nettest {

// Where a peer program prints what its components hear (null in tests that read `events`).
inline void (*g_echo)(const std::string& line) = nullptr;

// Records calls, instantiation and stream state as short lines.
class Target : public rt::NetBehaviour, public rt::InstantiateHandler, public rt::StreamObserver {
public:
    std::vector<std::string> events;
    int hp = 0;
    int writes = 0;
    engine::Vector3 aim;
    std::vector<rt::NetInfo> infos;
    bool mineAtAwake = false;
    std::vector<rt::Value> dataAtAwake;

    void Awake() override {
        if (rt::NetworkView* v = View()) mineAtAwake = v->IsMine(), dataAtAwake = v->InstantiationData();
    }

    void Note(std::string e) {
        if (g_echo) g_echo("view " + std::to_string(View() ? View()->ViewID() : 0) + " " + e);
        events.push_back(std::move(e));
    }
    void Tag(std::string text, const rt::NetInfo& info) {
        infos.push_back(info);
        Note("Tag " + text + " from " + std::to_string(info.sender) + " " + info.senderPlayer.nickName);
    }
    void Damage(std::array<int, 4> values, int killer, engine::Vector3 from, const rt::NetInfo& info) {
        infos.push_back(info);
        Note("Damage " + std::to_string(values[0] + values[1] + values[2] + values[3]) + " " +
             std::to_string(killer) + " " + std::to_string(from.x));
    }
    void Ping() { Note("Ping"); }
    void Relay() {  // sends "Ping" from inside the call, before the object's later receivers of "Relay" run
        Note("Relay");
        View()->RPC("Ping", rt::RpcTarget::All);
    }
    void OnNetworkInstantiate(const rt::NetInfo& info) override {
        infos.push_back(info);
        std::string data;
        for (auto& v : info.view ? info.view->InstantiationData() : std::vector<rt::Value>{}) data += " " + v.ToString();
        Note("instantiated by " + std::to_string(info.sender) + (data.empty() ? "" : " data" + data));
    }
    void OnSerializeView(rt::NetStream& s, const rt::NetInfo& info) override {
        int before = hp;
        s.Serialize(hp);
        s.Serialize(aim);
        if (s.IsWriting()) {
            ++writes;
            return;
        }
        infos.push_back(info);
        if (hp != before)
            Note("state hp=" + std::to_string(hp) + " from " + std::to_string(info.sender) +
                 (info.timestamp > 0 ? " timed" : " untimed"));
    }
    static void Describe(engine::TypeBuilder& t) {
        rt::Remote(t, "Tag", &Target::Tag);
        rt::Remote(t, "Damage", &Target::Damage);
        rt::Remote(t, "Ping", &Target::Ping);
        rt::Remote(t, "Relay", &Target::Relay);
    }
};

// A second receiver of "Ping" and "Relay" on the same object, and one that declares nothing.
class Echo : public rt::NetBehaviour {
public:
    int pings = 0, relays = 0;
    void Ping() { ++pings; }
    void Relay() { ++relays; }
    static void Describe(engine::TypeBuilder& t) {
        rt::Remote(t, "Ping", &Echo::Ping);
        rt::Remote(t, "Relay", &Echo::Relay);
    }
};
class Bystander : public engine::Behaviour {};
ENGINE_COMPONENT(Target)
ENGINE_COMPONENT(Echo)
ENGINE_COMPONENT(Bystander)

// Content: templates "Avatar" (one view observing its Target, each player's own), "Crate" (the same, the master's),
// "Pair" (two views), "Trio" (three, one inactive) and "Fixture" (not network-instantiable), scenes "Match" (the
// fixed view 100) and "Lobby".
inline void WriteContent(const std::filesystem::path& root) {
    auto write = [&](const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("build.json", R"({"scenes": ["Lobby", "Match"]})");
    write("templates/Avatar.json", R"({"components": [
        {"type": "NetworkView", "fields": {"observed": [{"component": 2}], "instantiation": "owner"}},
        {"type": "Target", "id": 2}, {"type": "Echo"}, {"type": "Bystander"}]})");
    write("templates/Crate.json", R"({"components": [
        {"type": "NetworkView", "fields": {"observed": [{"component": 2}], "instantiation": "master"}},
        {"type": "Target", "id": 2}, {"type": "Echo"}, {"type": "Bystander"}]})");
    write("templates/Fixture.json", R"({"components": [
        {"type": "NetworkView", "fields": {"viewID": 100}}, {"type": "Target"}]})");
    write("templates/Pair.json", R"({"components": [{"type": "NetworkView", "fields": {"instantiation": "owner"}},
        {"type": "Target"}],
        "children": [{"name": "Turret", "components": [{"type": "NetworkView"}, {"type": "Target"}]}]})");
    write("templates/Trio.json", R"({"components": [{"type": "NetworkView", "fields": {"instantiation": "owner"}}],
        "children": [
        {"name": "Off", "active": false, "components": [{"type": "NetworkView"}]},
        {"name": "On", "components": [{"type": "NetworkView"}]}]})");
    write("scenes/Lobby.json", R"({"objects": [{"name": "LobbyThing",
        "components": [{"type": "NetworkView", "fields": {"viewID": 7}}, {"type": "Target"}]}]})");
    write("scenes/Match.json", R"({"objects": [{"name": "MatchController",
        "components": [{"type": "NetworkView", "fields": {"viewID": 100}}, {"type": "Target"}]}]})");
}

inline std::filesystem::path MakeContent() {
    char tmpl[] = "/tmp/netobj-content-XXXXXX";
    std::filesystem::path root = mkdtemp(tmpl);
    WriteContent(root);
    return root;
}

}  // namespace nettest
