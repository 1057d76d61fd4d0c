#pragma once
// A run of drovask --play: the script's runner with the client's own step kinds, the game's probes, and the
// report (what the client saw: the outcome, the room, the values the game publishes), written when the run
// ends and, with status "running", after every save the backend accepted, so a client killed mid-round
// leaves its last save behind.
// Report layout (JSON): {"status": "done" | "failed" | "stopped" | "running", "error": text, "stepsDone": n,
//   "room": null | {"name", "actor", "master", "players": [{"actor", "nickName", "userId"}], "properties": {...}},
//   "values": {published value name: bool, number or text}, "screenshots": [file names in the data folder]}
#include <filesystem>
#include <memory>
#include <string>

#include "apps/drovask/GameProbes.h"
#include "apps/drovask/PlayRoomEntry.h"
#include "apps/drovask/PlayScript.h"

class GameHost;

class PlaySession {
  public:
    // Null with `error` set when the script can't be read or is malformed.
    static std::unique_ptr<PlaySession> Load(const std::filesystem::path& script, std::filesystem::path report,
                                             GameHost& host, std::string& error);
    // Before each frame.
    void BeforeFrame();
    bool Running() const { return runner_.GetStatus() == play::Status::Running; }
    // Sends the script's fingers, keys and text through a window's event queue instead of straight
    // into the engine's input.
    void SetInputRoute(play::InputRoute route);
    // Writes the report (when one was asked for) and gives the exit code: 0 when the script ran to its end,
    // 3 when it failed or the client stopped first.
    int Finish();

  private:
    PlaySession(play::Script script, std::filesystem::path report, GameHost& host);
    bool WriteReport(const std::string& status, const std::string& error);
    GameHost& host_;
    int savesReported_ = 0;
    int playersReported_ = -1;
    play::Runner runner_;
    PlayRoomEntry entry_;
    GameProbes probes_;
    std::filesystem::path report_;
};
