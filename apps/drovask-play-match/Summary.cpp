#include "apps/drovask-play-match/Summary.h"

#include <map>

namespace playmatch {

namespace {

const ojson kNull;

const ojson& At(const ojson& j, const char* key) {
    if (!j.is_object()) return kNull;
    auto it = j.find(key);
    return it == j.end() ? kNull : *it;
}

// A published value; text holding a JSON list or object (values are numbers, flags or text) is read as JSON.
ojson Value(const ClientResult& c, const std::string& key) {
    const ojson& v = At(At(c.report, "values"), key.c_str());
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        if (!text.empty() && (text.front() == '[' || text.front() == '{')) {
            ojson parsed = ojson::parse(text, nullptr, false);
            if (!parsed.is_discarded()) return parsed;
        }
    }
    return v;
}

struct Check {
    std::string name;
    bool ok = true;
    std::string detail;
    void Fail(std::string why) {
        if (ok) detail = std::move(why);
        ok = false;
    }
};

// The match is missing when a client could not load the map it was sent to.
bool MatchMissing(const std::string& error) {
    return error.find("could not be loaded") != std::string::npos;
}

}  // namespace

ojson Summarize(const ojson& settings, const std::vector<ClientResult>& clients) {
    ojson out;
    std::vector<Check> checks;
    const int players = At(settings, "players").is_number_integer() ? At(settings, "players").get<int>() : 0;

    Check entered{"every client entered the room"};
    std::string roomName;
    std::size_t mostSeen = 0;
    for (const ClientResult& c : clients) {
        const ojson& room = At(c.report, "room");
        if (!room.is_object()) {
            if (c.left == "killed") continue;  // killed before it wrote a report: the others' lists show it
            entered.Fail(c.name + " never entered a room");
            continue;
        }
        std::string name = At(room, "name").is_string() ? At(room, "name").get<std::string>() : "";
        if (roomName.empty()) roomName = name;
        if (name != roomName) entered.Fail(c.name + " is in \"" + name + "\", not \"" + roomName + "\"");
        if (At(room, "players").is_array()) mostSeen = std::max(mostSeen, At(room, "players").size());
    }
    // Those who left may be gone from every list written after they went.
    int stayed = players;
    for (const ClientResult& c : clients)
        if (!c.left.empty()) --stayed;
    if (entered.ok && static_cast<int>(mostSeen) < stayed)
        entered.Fail("no client saw all " + std::to_string(stayed) + " players in the room");
    checks.push_back(entered);

    Check finished{"every client played its script to the end"};
    std::string missing;
    for (const ClientResult& c : clients) {
        std::string status = At(c.report, "status").is_string() ? At(c.report, "status").get<std::string>() : "";
        std::string error = At(c.report, "error").is_string() ? At(c.report, "error").get<std::string>() : "";
        if (MatchMissing(error) && missing.empty()) missing = c.name + ": " + error;
        if (c.left == "killed") continue;  // it never ends its script
        if (c.report.is_null()) finished.Fail(c.name + " wrote no report (exit " + std::to_string(c.exitCode) + ")");
        else if (status != "done" || c.exitCode != 0)
            finished.Fail(c.name + " ended " + (status.empty() ? "?" : status) + " (exit " +
                          std::to_string(c.exitCode) + ")" + (error.empty() ? "" : ": " + error));
    }
    checks.push_back(finished);

    Check agree{"every client agrees on the final scoreboard"};
    ojson first;
    for (const ClientResult& c : clients) {
        if (!c.left.empty()) continue;
        ojson board = Value(c, "scoreboard");
        if (board.is_null()) {
            agree.Fail(c.name + " published no scoreboard");
            continue;
        }
        if (first.is_null()) first = board;
        else if (board != first) agree.Fail(c.name + "'s scoreboard differs: " + board.dump() + " vs " + first.dump());
    }
    checks.push_back(agree);

    // The master's scoreboard names every player's kills and deaths; each client's own counts must match it.
    Check counts{"the master's counts match every client's"};
    const ClientResult* master = nullptr;
    for (const ClientResult& c : clients) {
        const ojson& room = At(c.report, "room");
        if (c.left.empty() && room.is_object() && At(room, "actor") == At(room, "master") && !At(room, "actor").is_null())
            master = &c;
    }
    if (!master) {
        counts.Fail("no client was the master at the end");
    } else {
        ojson board = Value(*master, "scoreboard");
        if (!board.is_array()) counts.Fail("the master published no scoreboard");
        for (const ClientResult& c : clients) {
            if (!counts.ok) break;
            if (!c.left.empty()) continue;
            const ojson* row = nullptr;
            for (const ojson& r : board)
                if (At(r, "name") == c.name) row = &r;
            if (!row) {
                counts.Fail("the master's scoreboard has no row for " + c.name);
                break;
            }
            for (const char* k : {"kills", "deaths"})
                if (At(*row, k) != Value(c, k))
                    counts.Fail(c.name + " shows " + std::string(k) + " " + Value(c, k).dump() + ", the master " +
                                At(*row, k).dump());
        }
    }
    checks.push_back(counts);

    // Each client publishes the user data its saves wrote; the backend must hold the same. A killed client's
    // last report (rewritten after every accepted save) holds its last save, which must be there whole.
    Check stored{"every stored profile holds the rewards that client showed"};
    for (const ClientResult& c : clients) {
        if (At(c.stored, "error").is_string()) {
            stored.Fail(c.name + ": the backend's data could not be read: " + At(c.stored, "error").get<std::string>());
            continue;
        }
        ojson shown = Value(c, "storedProfile");
        if (shown.is_null() && !c.left.empty()) continue;  // left before its first save: nothing to hold
        // A round that paid nothing and changed nothing saves nothing.
        if (shown.is_null() && c.left.empty() && Value(c, "coinsEarned") == ojson(0.0)) continue;
        if (shown.is_null()) {
            stored.Fail(c.name + " published no stored profile to compare");
            continue;
        }
        for (const auto& [key, value] : shown.items())
            if (At(c.stored, key.c_str()) != value) {
                stored.Fail(c.name + "'s stored \"" + key + "\" is " + At(c.stored, key.c_str()).dump() + ", it showed " +
                            value.dump());
                break;
            }
    }
    checks.push_back(stored);

    // A team round counts one win towards the box prize for each player of the winning team, none for the others
    // (nor for anyone in a draw).
    if (At(settings, "mode") == ojson("TDM")) {
        Check prize{"each winner's box-prize count rose by one, nobody else's"};
        for (const ClientResult& c : clients) {
            if (!c.left.empty() || At(c.report, "status") != ojson("done")) continue;
            const ojson state = Value(c, "roundState"), team = Value(c, "team");
            if (!state.is_number() || state.get<double>() < 1 || !team.is_number()) continue;  // no result
            const ojson before = Value(c, "prizeAtEntry"), after = Value(c, "prize");
            if (!before.is_number() || !after.is_number()) {
                prize.Fail(c.name + " published no box-prize count");
                continue;
            }
            const bool won = state.get<double>() == team.get<double>();
            const double want = before.get<double>() + (won ? 1 : 0);
            if (after.get<double>() != want)
                prize.Fail(c.name + (won ? " won" : " did not win") + " and counts " + after.dump() + " wins, not " +
                           ojson(want).dump());
        }
        checks.push_back(prize);
    }

    bool ok = true;
    out["ok"] = false;
    out["verdict"] = "";
    out["settings"] = settings;
    out["clients"] = ojson::array();
    for (const ClientResult& c : clients) {
        ojson entry;
        entry["name"] = c.name;
        entry["exitCode"] = c.exitCode;
        entry["left"] = c.left;
        entry["status"] = At(c.report, "status");
        entry["error"] = At(c.report, "error");
        entry["room"] = At(c.report, "room");
        ojson saw = ojson::object();
        for (const std::string& k : kSawKeys) saw[k] = Value(c, k);
        entry["saw"] = saw;
        entry["stored"] = c.stored;
        out["clients"].push_back(entry);
    }
    out["checks"] = ojson::array();
    std::string firstFailure;
    for (const Check& c : checks) {
        out["checks"].push_back({{"check", c.name}, {"ok", c.ok}, {"detail", c.detail}});
        if (!c.ok && firstFailure.empty()) firstFailure = c.name + ": " + c.detail;
        ok = ok && c.ok;
    }
    out["ok"] = ok;
    if (ok) out["verdict"] = "every client agrees and every stored profile holds its rewards";
    else if (!missing.empty()) out["verdict"] = "the match is not there yet (" + missing + ")";
    else out["verdict"] = "failed: " + firstFailure;
    return out;
}

}  // namespace playmatch
