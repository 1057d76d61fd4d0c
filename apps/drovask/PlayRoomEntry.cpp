/*
 * Runs one script step as a small state machine: each call to Step looks at the current phase,
 * does at most a little work and returns Running until the match has taken over. Answers from the
 * backend arrive in callbacks, which store the ticket or a failure in the shared Impl and move the
 * phase on; the next Step call acts on what they left. With no earlier login the phases run from
 * Login through Ticket and Connect to Menu, while an account that is already logged in starts at
 * Menu. From there both ways share Join and HandOff. The first call must carry first = true, since
 * it checks the arguments, fills the match setup and starts the clock that the timeout is measured
 * against.
 */
#include "apps/drovask/PlayRoomEntry.h"

#include <cstdlib>
#include <optional>

#include "foundation/Extension.h"
#include "foundation/SaveManager.h"
#include "hud/ButtonLayout.h"
#include "match/RoomController.h"
#include "online/PlayFabManager.h"
#include "menu/ConnectMenu.h"
#include "menu/MatchRoomSetup.h"
#include "platform/backend/Client.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/realtime/Client.h"

namespace {

using json = nlohmann::json;
// Seconds for the whole step, from its first call to the hand-over, not for each phase.
constexpr double kDefaultTimeout = 30;

// Keeps the six plain types as their JSON counterparts, so a number stays a number in the report.
// A value of another type is given as its text form, which means a reader of the report sees a
// string there.
nlohmann::ordered_json ValueJson(const rt::Value& v) {
    switch (v.type()) {
        case rt::Value::Type::Null: return nullptr;
        case rt::Value::Type::Bool: return v.AsBool();
        case rt::Value::Type::Int: return v.AsInt();
        case rt::Value::Type::Float: return v.AsFloat();
        case rt::Value::Type::Double: return v.AsDouble();
        case rt::Value::Type::String: return v.AsString();
        default: return v.ToString();
    }
}

// Why the step's arguments don't hold; "" when they do.
std::string CheckArgs(const json& a) {
    // The checks below index and search by key, so a list or a bare value has to be turned away
    // first.
    if (!a.is_object()) return "needs an object";
    // The contains test comes before a[k] because indexing a const json object with a missing key
    // is undefined.
    auto str = [&](const char* k, bool required) -> std::string {
        if (!a.contains(k)) return required ? std::string("needs \"") + k + "\"" : "";
        return a[k].is_string() ? "" : std::string("\"") + k + "\" must be a string";
    };
    // Only "map" is required here. "user" is optional at this point because a login through the
    // panel makes it needless; Step asks for it later, when it turns out that nobody is logged in.
    for (auto [k, req] : {std::pair{"user", false}, {"map", true}, {"passwordEnv", false}, {"region", false},
                          {"appVersion", false}, {"room", false}, {"mode", false}})
        if (auto why = str(k, req); !why.empty()) return why;
    // Refused whatever its type or value, so the mere presence of the key stops the step before it
    // does anything.
    if (a.contains("password")) return "passwords are not written in scripts: name an environment variable in \"passwordEnv\"";
    if (a.contains("roundSeconds") && (!a["roundSeconds"].is_number() || a["roundSeconds"].get<double>() <= 0))
        return "\"roundSeconds\" must be a number > 0";
    if (a.contains("tutorial") && !a["tutorial"].is_boolean()) return "\"tutorial\" must be true or false";
    // Type only, no range: a negative "killLimit" passes, and -1 is also what Step fills in when
    // the key is left out.
    for (const char* k : {"killLimit", "maxPlayers"})
        if (a.contains(k) && !a[k].is_number_integer()) return std::string("\"") + k + "\" must be an integer";
    // The loop above has already made sure that "mode" is a string. The comparison is exact, so
    // "tdm" is refused.
    if (a.contains("mode") && a["mode"] != "TDM" && a["mode"] != "FFA") return "\"mode\" must be \"TDM\" or \"FFA\"";
    return "";
}

}  // namespace

// The state that outlives a single Step call. It sits on the heap behind impl_, so its address
// stays the same for the callback registration and for the lambdas that refer to it.
struct PlayRoomEntry::Impl : rt::ClientCallbacks {
    // The order matters: Step turns the phase into an index for its table of timeout texts, so a
    // phase added here needs a text at the same place there.
    enum class Phase { Login, Ticket, Connect, Menu, Join, HandOff, Done };
    backend::Client& backend;
    rt::Client& rooms;
    Phase phase = Phase::Login;
    double started = 0;
    // While set, Step goes no further than its failure and timeout checks, so the request of a
    // phase is not sent a second time.
    bool waiting = false;  // an answer is on its way
    // Splits the Connect phase in two: before the request a disconnected client is what the step
    // waits for, after it the same state means failure.
    bool connectAsked = false;
    bool byPanel = false;  // the login panel logged in: the menu connects and joins with that account
    // A callback has no way to return a status, so it leaves its reason here and the next Step
    // call reports it.
    std::optional<std::string> failure;
    std::string ticket, roomName, region, map;
    MatchRoomSetup setup;

    // The registration is undone in the destructor, so the client does not keep a pointer to an
    // object that is gone.
    Impl(backend::Client& b, rt::Client& r) : backend(b), rooms(r) { rooms.AddCallbackTarget(this); }
    ~Impl() override { rooms.RemoveCallbackTarget(this); }

    void OnJoinRoomFailed(std::int16_t code, const std::string& message) override { JoinFailed(code, message); }
    void OnCreateRoomFailed(std::int16_t code, const std::string& message) override { JoinFailed(code, message); }
    // Joining and creating are one action for the script, so both callbacks end here. A failure
    // that comes in outside the Join phase is ignored.
    void JoinFailed(std::int16_t code, const std::string& message) {
        if (phase == Phase::Join)
            failure = "joining or creating room \"" + roomName + "\" failed: " + std::to_string(code) + " " + message;
    }
    static std::string Describe(const backend::Error& e) { return e.name + ": " + e.message; }
};

void PlayRoomEntry::SetReturningPlayer() {
    // The tutorial is behind them, so the match shows its full controls,
    engine::PlayerPrefs::SetInt("Tutor", 1);
    // with manual fire chosen in the settings, so the fire button shows (automatic fire hides it),
    engine::PlayerPrefs::SetInt("FireOption", 1);
    // and the button layout the menu's control settings save on the first run: their defaults.
    if (engine::PlayerPrefs::GetInt("Kayitli", 0) != 1) {
        // Reads each button's stored place, or its default, and writes it back. The "Kayitli" flag
        // guards this, so a layout that was saved before is not written again.
        for (const layout::ButtonKey* k : {&layout::kFire, &layout::kAim, &layout::kReload, &layout::kWeapon,
                                           &layout::kJump})
            layout::Store(*k, layout::StoredOrDefault(*k));
        engine::PlayerPrefs::SetInt("Kayitli", 1);
    }
    // Today's daily reward is collected already, so the menu opens on its main screen, not the calendar.
    if (engine::PlayerPrefs::GetString("PlayDateOld", "").empty())
        engine::PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());
}

// Both clients are kept by reference and stay the caller's; they must outlive this object, whose
// destructor still calls the realtime client.
PlayRoomEntry::PlayRoomEntry(backend::Client& backend, rt::Client& rooms)
    : impl_(std::make_unique<Impl>(backend, rooms)) {}
// Defined here because Impl is complete only in this file, and unique_ptr needs the complete type
// to delete it.
PlayRoomEntry::~PlayRoomEntry() = default;

// Returns without waiting in every phase. The order of the checks counts: a stored failure first,
// then the timeout, then a pending answer, then the phase itself.
play::Status PlayRoomEntry::Step(const play::Step& step, bool first, std::string& error) {
    Impl& m = *impl_;
    const json& a = step.arg;
    const double now = engine::Time::UnscaledElapsed();
    if (first) {
        // Bad arguments end the step before preferences are written or a login is sent.
        if (std::string why = CheckArgs(a); !why.empty()) {
            error = why;
            return play::Status::Failed;
        }
        // Impl lives as long as the entry, so a second "enterRoom" step in the same script starts
        // from these values and not from the end of the first.
        m.phase = Impl::Phase::Login;
        m.started = now;
        m.failure.reset();
        m.connectAsked = false;
        m.region = a.value("region", "eu");
        m.setup.roomName = a.value("room", "");
        m.setup.mapName = a["map"].get<std::string>();
        m.setup.gameMode = a.value("mode", "TDM");
        m.setup.roundDuration = a.value("roundSeconds", 210.0f);
        m.setup.killLimit = a.value("killLimit", -1);
        m.setup.maxPlayers = a.value("maxPlayers", 10);
        // The master fills a room with bots unless it is private: scripted matches are among players only.
        engine::PlayerPrefs::SetInt("PrivateRoom", a.value("bots", false) ? 0 : 1);
        if (!a.value("tutorial", false)) SetReturningPlayer();
        // Logged in already (through the start-up scene's login panel): that scene loads the menu, whose own
        // connection takes the account's room ticket; the step only waits for it and has it join.
        m.byPanel = m.backend.IsLoggedIn();
        // Skips Login, Ticket and Connect, so neither "user" nor a password is read on this path.
        if (m.byPanel) {
            engine::Log("Play script: entering a room as the logged-in player");
            m.phase = Impl::Phase::Menu;
            return play::Status::Running;
        }
        if (!a.contains("user")) {
            error = "needs \"user\" (or a login through the login panel before it)";
            return play::Status::Failed;
        }
        std::string user = a["user"].get<std::string>();
        std::string env = a.value("passwordEnv", "DROVASK_PLAY_PASSWORD");
        const char* password = std::getenv(env.c_str());
        // An unset variable and an empty one count alike. The message names the variable, which is
        // enough to find the mistake.
        if (!password || !*password) {
            error = "no password in $" + env;
            return play::Status::Failed;
        }
        // Set before the call, because an answer delivered from inside it would clear the flag
        // first, and setting it afterwards would leave the step waiting until its timeout.
        m.waiting = true;
        m.backend.LoginWithUsername(user, password, [&m, user](bool ok, const backend::Error& e, const json& r) {
            m.waiting = false;
            if (!ok) {
                m.failure = "logging in as \"" + user + "\" failed: " + Impl::Describe(e);
                return;
            }
            // What the login scene records, so the game's saves go to this account. The password stays
            // with the backend client's session; it is not kept.
            PlayFabManager::playfabID = r.value("playerId", "");
            if (SM::sm() && SM::LoginInfo()) {
                SM::LoginInfo()->loginMethod = ::LoginInfo::LoginMethod::Quarnel;
                SM::LoginInfo()->usernameForQuarnelLoginMethod = user;
            }
            m.phase = Impl::Phase::Ticket;
        });
        engine::Log("Play script: logging in as " + user);
        return play::Status::Running;
    }
    // Looked at before the timeout, so a failure that arrives late is reported with its own
    // reason.
    if (m.failure) {
        error = *m.failure;
        return play::Status::Failed;
    }
    double timeout = step.options.value("timeout", kDefaultTimeout);
    if (now - m.started > timeout) {
        // Indexed by Phase. In phase Ticket, index 1, with the default limit, the message reads
        // "timed out taking a room ticket after 30 s". The seconds lose their fraction, so 2.5 is
        // shown as 2.
        static const char* names[] = {"logging in", "taking a room ticket", "connecting", "opening the menu",
                                      "joining the room", "loading the map and handing over to the match", ""};
        error = std::string("timed out ") + names[static_cast<int>(m.phase)] + " after " +
                std::to_string(static_cast<int>(timeout)) + " s";
        return play::Status::Failed;
    }
    // Stands after the timeout check, so an answer that never comes still ends the step.
    if (m.waiting) return play::Status::Running;
    switch (m.phase) {
        case Impl::Phase::Login: return play::Status::Running;
        case Impl::Phase::Ticket:
            m.waiting = true;
            m.backend.GetRoomTicket(m.region, [&m](bool ok, const backend::Error& e, const json& r) {
                m.waiting = false;
                // An answer that reports success but carries no ticket string is a failure too,
                // since Connect has nothing to log in with.
                if (!ok || !r.contains("ticket") || !r["ticket"].is_string()) {
                    m.failure = "the backend gave no room ticket: " + Impl::Describe(e);
                    return;
                }
                m.ticket = r["ticket"].get<std::string>();
                m.phase = Impl::Phase::Connect;
            });
            return play::Status::Running;
        case Impl::Phase::Connect: {
            rt::ClientState st = m.rooms.State();
            if (!m.connectAsked) {
                if (st != rt::ClientState::Disconnected) return play::Status::Running;  // another connection ends first
                m.connectAsked = true;
                m.rooms.SetAuthTicket(m.ticket);
                // "user" is certain to be there: this phase is reached only through the login
                // above, which needed it.
                m.rooms.SetNickName(a["user"].get<std::string>());
                m.rooms.Settings().appVersion = a.value("appVersion", "1.45");
                if (!m.rooms.ConnectToRegion(m.region)) {
                    error = "no room server is set for region \"" + m.region + "\"";
                    return play::Status::Failed;
                }
                return play::Status::Running;
            }
            // The request has been made by now, so being disconnected means that the attempt has
            // ended, and the client's last cause says why.
            if (st == rt::ClientState::Disconnected) {
                error = std::string("the room server connection failed: ") +
                        rt::DisconnectCauseName(m.rooms.LastDisconnectCause());
                return play::Status::Failed;
            }
            // Either state will do, but the client must also report itself ready before the menu
            // is asked to join.
            if ((st == rt::ClientState::ConnectedToMaster || st == rt::ClientState::JoinedLobby) &&
                m.rooms.IsConnectedAndReady()) {
                m.phase = Impl::Phase::Menu;
                // The menu scene's controller makes the join; the start-up scene has none.
                if (!engine::FindObjectOfType<ConnectMenu>() && !engine::SceneManager::LoadScene("Menu")) {
                    error = "the menu scene \"Menu\" is missing";
                    return play::Status::Failed;
                }
            }
            return play::Status::Running;
        }
        case Impl::Phase::Menu: {
            ConnectMenu* menu = engine::FindObjectOfType<ConnectMenu>();
            if (!menu) return play::Status::Running;  // the scene loads at the end of the frame
            // The settled name goes back into the setup, so the menu's join, the log line and the
            // error texts all speak of the same room.
            m.roomName = MatchRoomName(m.setup);
            m.setup.roomName = m.roomName;
            // The menu may still be busy with its first connection; it takes the join once it is ready.
            if (!menu->JoinOrCreateMatch(m.setup)) {
                // After a panel login the menu makes its own connection, so a refusal is tried
                // again each frame until the timeout. On the other path the connection was ready
                // before this phase, and a refusal is final.
                if (m.byPanel) return play::Status::Running;
                error = "the menu refused to join or create room \"" + m.roomName + "\"";
                return play::Status::Failed;
            }
            m.phase = Impl::Phase::Join;
            return play::Status::Running;
        }
        case Impl::Phase::Join: {
            // A refused join doesn't show up here; it comes through JoinFailed and is picked up at
            // the top of the next call.
            if (!m.rooms.InRoom()) return play::Status::Running;
            const rt::Room* room = m.rooms.CurrentRoom();
            m.map = m.setup.mapName;
            if (room) {
                // The room's own property outranks the script's map: when the step joins a room
                // that exists already, that room may be playing another map.
                auto it = room->options.customRoomProperties.find("MapName");
                if (it != room->options.customRoomProperties.end() && it->second.IsString()) m.map = it->second.AsString();
            }
            engine::Log("Play script: in room " + m.roomName + " as actor " +
                        std::to_string(m.rooms.LocalActorNumber()) + ", the menu loads " + m.map);
            // The step doesn't load the map itself. This check turns a scene that is not in the
            // build list into a clear error instead of a timeout in HandOff.
            if (engine::SceneManager::BuildIndexByName(m.map) < 0) {
                error = "the map scene \"" + m.map + "\" could not be loaded (is it in the build list?)";
                return play::Status::Failed;
            }
            m.phase = Impl::Phase::HandOff;
            return play::Status::Running;
        }
        case Impl::Phase::HandOff:
            // The menu's hand-off has made the match controller, and its start-up resumed the queue.
            if (!RoomController::Static || !m.rooms.IsMessageQueueRunning()) return play::Status::Running;
            m.phase = Impl::Phase::Done;
            return play::Status::Done;
        case Impl::Phase::Done: return play::Status::Done;
    }
    return play::Status::Running;
}

int PlayRoomEntry::PlayersInRoom() const {
    // Tells "in no room" apart from a count, so a caller can't take the missing room for an empty
    // one.
    if (!impl_->rooms.CurrentRoom()) return -1;
    return static_cast<int>(impl_->rooms.PlayerList().size());
}

// Reads the client's present state, not something recorded by Step, so it also returns null once
// the room has been left.
nlohmann::ordered_json PlayRoomEntry::Report() const {
    const Impl& m = *impl_;
    const rt::Room* room = m.rooms.CurrentRoom();
    if (!room) return nullptr;
    nlohmann::ordered_json r;
    r["name"] = room->name;
    r["actor"] = m.rooms.LocalActorNumber();
    r["master"] = m.rooms.MasterClientActor();
    r["players"] = nlohmann::ordered_json::array();
    for (const rt::PlayerInfo& p : m.rooms.PlayerList())
        r["players"].push_back({{"actor", p.actorNumber}, {"nickName", p.nickName}, {"userId", p.userId}});
    nlohmann::ordered_json props = nlohmann::ordered_json::object();
    for (const auto& [k, v] : room->options.customRoomProperties) props[k] = ValueJson(v);
    r["properties"] = props;
    return r;
}
