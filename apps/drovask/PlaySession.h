#pragma once
// A run of drovask --play: the script's runner with the client's own step kinds, and the report written
// when the run ends (what the client saw: the outcome, the room, the values the game publishes).
// Report layout (JSON): {"status": "done" | "failed" | "stopped", "error": text, "stepsDone": n,
//   "room": null | {"name", "actor", "master", "players": [{"actor", "nickName", "userId"}], "properties": {...}},
//   "values": {published value name: bool, number or text}}
#include <filesystem>
#include <memory>
#include <string>

#include "apps/drovask/PlayRoomEntry.h"
#include "apps/drovask/PlayScript.h"

class GameHost;

class PlaySession {
  public:
    // Null with `error` set when the script can't be read or is malformed.
    static std::unique_ptr<PlaySession> Load(const std::filesystem::path& script, std::filesystem::path report,
                                             GameHost& host, std::string& error);
    // Before each frame.
    void BeforeFrame() { runner_.BeforeFrame(); }
    bool Running() const { return runner_.GetStatus() == play::Status::Running; }
    // Writes the report (when one was asked for) and gives the exit code: 0 when the script ran to its end,
    // 3 when it failed or the client stopped first.
    int Finish();

  private:
    PlaySession(play::Script script, std::filesystem::path report, GameHost& host);
    play::Runner runner_;
    PlayRoomEntry entry_;
    std::filesystem::path report_;
};
