/*
 * Runs a round as a small state machine over the room's shared properties: status 0 is play, 1 to
 * 3 an end screen. FixedStep advances the clock on every client, but only the master goes on to
 * write a new status through the writeRoom hook. A status written by ResetGameStatus reaches the
 * local fields through OnRoomProperties, which compares it with previousGameStatus to report a
 * change once. At start-up, StartAsMaster or TakeRoundState has to come before ReadMatchSettings,
 * which copies the status they set.
 */
#include "match/RoundCycle.h"

#include <algorithm>
#include <cmath>

#include "match/MatchProtocol.h"
#include "platform/engine/Math.h"

using match::BotRoomProperties;
using match::MatchRoomProperties;
using match::RoundStateProperties;

namespace {
// A key holding null counts as missing, which is how a cleared WinningPlayer reads as no winner.
const rt::Value* Find(const rt::Properties& props, const char* key) {
    auto it = props.find(key);
    return it == props.end() || it->second.IsNull() ? nullptr : &it->second;
}
}  // namespace

int PropertyInt(const rt::Properties& props, const std::string& key, int fallback) {
    auto it = props.find(key);
    if (it == props.end() || !it->second.IsNumber()) return fallback;
    return engine::Mathf::CheckedInt(it->second.AsNumber());
}

std::vector<rt::PlayerInfo> TeamPlayers(const std::vector<rt::PlayerInfo>& players, int team) {
    std::vector<rt::PlayerInfo> out;
    // The fallback of -1 keeps players without a team out of team 0.
    for (const auto& p : players)
        if (PropertyInt(p.customProperties, "Team", -1) == team) out.push_back(p);
    std::stable_sort(out.begin(), out.end(), [](const rt::PlayerInfo& a, const rt::PlayerInfo& b) {
        return PropertyInt(a.customProperties, "Kills") > PropertyInt(b.customProperties, "Kills");
    });
    return out;
}

void RoundCycle::StartAsMaster(float now, const Hooks& hooks) {
    referenceTime = now;
    currentGameStatus = 0;
    if (hooks.writeRoom)
        hooks.writeRoom({{RoundStateProperties::ReferenceTime, now},
                         {RoundStateProperties::RT, match::kRoomListRoundTime},
                         {RoundStateProperties::GameStatus, 0},
                         {RoundStateProperties::TeamAScore, 0},
                         {RoundStateProperties::TeamBScore, 0},
                         {RoundStateProperties::AIspawn, 0}});
}

void RoundCycle::TakeRoundState(const rt::Properties& room) {
    if (auto* v = Find(room, RoundStateProperties::ReferenceTime); v && v->IsNumber())
        referenceTime = static_cast<float>(v->AsNumber());
    currentGameStatus = PropertyInt(room, RoundStateProperties::GameStatus, currentGameStatus);
}

void RoundCycle::ReadMatchSettings(const rt::Properties& room) {
    auto* mode = Find(room, MatchRoomProperties::GameMode);
    currentGameMode = mode ? mode->AsString() : "";
    if (auto* d = Find(room, MatchRoomProperties::RoundDuration); d && d->IsNumber())
        roundDuration = static_cast<float>(d->AsNumber());
    GetTeamScores(room);
    // Marks the status found at start-up as handled: a client that joins during status 2 gets no
    // EndScreenBegins from the next update.
    previousGameStatus = currentGameStatus;
    currentKillLimit = PropertyInt(room, MatchRoomProperties::KillLimit, -1);
    auto* wp = Find(room, RoundStateProperties::WinningPlayer);
    winningPlayer = wp && wp->type() == rt::Value::Type::Player ? std::optional<int>(wp->AsPlayer().actorNumber)
                                                                 : std::nullopt;
}

void RoundCycle::GetTeamScores(const rt::Properties& room) {
    teamAScore = PropertyInt(room, RoundStateProperties::TeamAScore, teamAScore);
    teamBScore = PropertyInt(room, RoundStateProperties::TeamBScore, teamBScore);
}

void RoundCycle::ResetGameStatus(int statusIndex, std::optional<int> wp, float now, const Hooks& hooks) {
    // Set here without waiting for the room, since currentGameStatus stays as it was until
    // OnRoomProperties runs. With the new time the clock starts afresh and the kill-limit grace
    // applies, so the next step or check does not end the round a second time.
    referenceTime = now;
    rt::Properties write{{RoundStateProperties::ReferenceTime, now},
                         {RoundStateProperties::RT, match::kRoomListRoundTime},
                         {RoundStateProperties::GameStatus, statusIndex}};
    // Scores and bot counts are zeroed on the way into a new round, not at its end, so they stay
    // in the room during the end screen.
    if (statusIndex == 0) {
        write[RoundStateProperties::TeamAScore] = 0;
        write[RoundStateProperties::TeamBScore] = 0;
        for (int n = 0; n < match::kBotSlots; ++n) {
            write[BotRoomProperties::Key(BotRoomProperties::AIKillCount, n)] = 0;
            write[BotRoomProperties::Key(BotRoomProperties::AIDeathCount, n)] = 0;
        }
    }
    write[RoundStateProperties::WinningPlayer] = wp ? rt::Value(rt::PlayerRef{*wp}) : rt::Value();
    resetledi = false;
    if (hooks.writeRoom) hooks.writeRoom(write);
}

RoundCycle::RoomUpdate RoundCycle::OnRoomProperties(const rt::Properties& room) {
    GetTeamScores(room);
    TakeRoundState(room);
    if (auto* mode = Find(room, MatchRoomProperties::GameMode)) currentGameMode = mode->AsString();
    currentKillLimit = PropertyInt(room, MatchRoomProperties::KillLimit, currentKillLimit);
    // Unlike the fields above, the winner is cleared when its key is absent, so `room` has to be
    // the full property set, not just the changed keys.
    auto* wp = Find(room, RoundStateProperties::WinningPlayer);
    winningPlayer = wp && wp->type() == rt::Value::Type::Player ? std::optional<int>(wp->AsPlayer().actorNumber)
                                                                 : std::nullopt;
    RoomUpdate u;
    if (currentGameStatus >= 1 && currentGameStatus <= 3) {
        u.stopRespawn = true;
        // A move from 1 straight to 2 also counts as a new end screen, while a repeated 2 reports
        // no change.
        if (currentGameStatus != previousGameStatus) {
            u.change = Change::EndScreenBegins;
            previousGameStatus = currentGameStatus;
        }
    } else if (currentGameStatus == 0 && previousGameStatus != 0) {
        u.change = Change::NextRoundBegins;
        previousGameStatus = 0;
    }
    return u;
}

void RoundCycle::FixedStep(float now, bool isMaster, const Hooks& hooks) {
    if (currentGameStatus != 0) {
        roundTimeSound = false;
        if (hooks.endScreenStep) hooks.endScreenStep();
        currentRoundTime = match::EndScreenTimeLeft(now, referenceTime);
        roundTimeString = "00:00";
        if (hooks.closeSpawnButtons) hooks.closeSpawnButtons();
        // The clock can stay below 0.2 over several steps; the flag lets handOver run on the first
        // of them. It also runs before the master's reset below, which clears the flag.
        if (currentRoundTime < 0.2f && !resetledi) {
            resetledi = true;
            if (hooks.handOver) hooks.handOver();
        }
        if (isMaster && currentRoundTime < 0.1f) ResetGameStatus(0, std::nullopt, now, hooks);
        return;
    }
    roundTimeSound = true;
    currentRoundTime = match::RoundTimeLeft(roundDuration, now, referenceTime);
    const int c = engine::Mathf::CheckedInt(std::ceil(currentRoundTime));
    seconds = static_cast<float>(c % 60);
    minutes = static_cast<float>((c / 60) % 60);
    roundTimeString = match::ClockText(currentRoundTime);
    if (!isMaster) return;
    // With a reference time of 0, a network time past roundDuration would end the round at once;
    // this test sends that case to the repair below.
    if (currentRoundTime < 0.1f && now > 0 && referenceTime > 0) {
        // The hook's mode and scores are overwritten next, so what counts from it are the ghost
        // fields and ffaLeader.
        match::RoundEndInput in = hooks.endInput ? hooks.endInput() : match::RoundEndInput{};
        in.gameMode = currentGameMode;
        in.teamAScore = teamAScore;
        in.teamBScore = teamBScore;
        const match::RoundResult r = match::DecideRoundEnd(in);
        ResetGameStatus(r.status, r.winner, now, hooks);
    } else if (referenceTime < 1) {
        referenceTime = now;
        if (hooks.writeRoom)
            hooks.writeRoom({{RoundStateProperties::ReferenceTime, now}, {RoundStateProperties::RT, match::kRoomListRoundTime}});
        if (hooks.log) hooks.log("Reference time missing, setting it again");
    }
}

std::optional<int> RoundCycle::MvpTeam(float now) const {
    if (!(currentRoundTime < 0.1f && now > 0 && referenceTime > 0)) return std::nullopt;
    if (teamAScore > teamBScore) return 1;
    if (teamBScore > teamAScore) return 2;
    return std::nullopt;
}

void RoundCycle::CheckKillLimit(float now, bool isMaster, std::optional<rt::PlayerInfo> leader, const Hooks& hooks) {
    if (!isMaster) return;
    std::optional<int> kills;
    if (leader) kills = PropertyInt(leader->customProperties, "Kills");
    // A reached limit implies that kills was set, and so that leader holds a player. Status 3 with
    // a winner is the same result a free-for-all gets when its time runs out with a known leader.
    if (match::FfaKillLimitReached(currentGameMode, currentGameStatus, kills, currentKillLimit, now - referenceTime))
        ResetGameStatus(3, leader->actorNumber, now, hooks);
}
