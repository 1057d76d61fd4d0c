#pragma once
// The summary of a play-match run: per client what it saw (from its play report) and what the backend stores
// for its account, and the agreement checks. The run passes only when every check does.
//
// Summary layout:
//   {"ok": bool, "verdict": text,
//    "settings": {"players", "mode", "map", "roundSeconds", "killLimit", "seed", "relay", "bots"},
//    "clients": [{"name", "exitCode", "left", "status", "error", "room", "saw": {"bots", "team", "kills", "deaths",
//                 "scoreboard", "coinsEarned", "xpEarned"}, "stored": {key: value} or {"error": text}}],
//    "checks": [{"check": text, "ok": bool, "detail": text}]}
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace playmatch {

using ojson = nlohmann::ordered_json;

struct ClientResult {
    std::string name;
    int exitCode = -1;
    std::string left;  // "killed" (SIGKILL), "quit" (its script left mid-round) or "" (stayed to the end)
    ojson report;  // the client's play report; null when it wrote none
    ojson stored;  // the account's stored data, or {"error": text}
};

// The values a client publishes that the summary reads (docs/play-script.md lists them).
inline const std::vector<std::string> kSawKeys = {"bots",         "team",        "kills",       "deaths",
                                                  "scoreboard",   "killFeed",    "roundTime",   "coinsAtEntry",
                                                  "coinsEarned",  "xpEarned",    "prizeAtEntry", "prize",
                                                  "handOff",      "listedRoom"};

ojson Summarize(const ojson& settings, const std::vector<ClientResult>& clients);

}  // namespace playmatch
