/*
 * Plays an input script against the running client and records the outcome as JSON. Load ties a
 * parsed script to the host's backend and rooms; each BeforeFrame then refreshes the probes,
 * advances the runner and rewrites the report when a save or the player count changed. Finish,
 * meant for after the frame loop, turns the runner's final state into the last report and the exit
 * code. Reports are put together in WriteReport from the runner, the room entry and the published
 * probe values.
 */
#include "apps/drovask/PlaySession.h"

#include <fstream>
#include <iostream>
#include <system_error>

#include "apps/drovask/GameHost.h"
#include "apps/drovask/SavedUserData.h"
#include "menu/ConnectMenu.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayProbes.h"
#include "platform/engine/render/RenderSettings.h"

std::unique_ptr<PlaySession> PlaySession::Load(const std::filesystem::path& script, std::filesystem::path report,
                                               GameHost& host, std::string& error) {
    // The constructor dereferences both pointers, so a host whose services are not up has to be
    // turned away here.
    if (!host.Backend() || !host.Rooms()) {
        error = "the game's services are not running";
        return nullptr;
    }
    auto s = play::LoadScript(script, error);
    if (!s) return nullptr;
    return std::unique_ptr<PlaySession>(new PlaySession(std::move(*s), std::move(report), host));
}

PlaySession::PlaySession(play::Script script, std::filesystem::path report, GameHost& host)
    : host_(host),
      runner_(std::move(script)),
      entry_(*host.Backend(), *host.Rooms()),
      probes_(*host.Rooms(), host.SavedData()),
      report_(std::move(report)) {
    SetInputRoute({});
    // This callback keeps `this`, which stays valid because Load puts the session on the heap, and
    // moving the unique_ptr does not move the object.
    runner_.AddStepKind("enterRoom", [this](const play::Step& step, bool first, std::string& error) {
        return entry_.Step(step, first, error);
    });
    // "returningPlayer": the device of a player who has played before (the step of the script's first frame,
    // before the start-up scene hands over to the menu).
    runner_.AddStepKind("returningPlayer", [](const play::Step&, bool, std::string&) {
        PlayRoomEntry::SetReturningPlayer();
        return play::Status::Done;
    });
    // "openMenu": a first start without an account goes on to the menu as the start-up scene hands over; the
    // step ends when the menu's controller runs (it starts the tutorial until that is done).
    runner_.AddStepKind("openMenu", [](const play::Step&, bool first, std::string& error) {
        // The load is asked for once, on the step's first call; later calls only poll for
        // ConnectMenu, and a menu that is already there finishes the step without a load.
        if (first && !engine::FindObjectOfType<ConnectMenu>() && !engine::SceneManager::LoadScene("Menu")) {
            error = "the menu scene \"Menu\" is missing";
            return play::Status::Failed;
        }
        return engine::FindObjectOfType<ConnectMenu>() ? play::Status::Done : play::Status::Running;
    });
}

void PlaySession::SetInputRoute(play::InputRoute route) {
    if (!route.screenshot)
        route.screenshot = [](const std::string& name, std::string& error) {
            return engine::ScreenCapture::CaptureScreenshot(name, &error);
        };
    runner_.SetInputRoute(std::move(route));
}

void PlaySession::BeforeFrame() {
    probes_.Update();
    runner_.BeforeFrame();
    const SavedUserData* saved = host_.SavedData();
    // Rewritten as saves land and as the room fills or empties, so a harness can follow the client.
    const int players = entry_.PlayersInRoom();
    // playersReported_ starts at -1, so a first count of 0 already writes a report. Later, going
    // from 2 accepted writes to 3 with the same players writes one, and the next frame, at 3 and
    // 3, writes none.
    if ((saved && saved->WritesAccepted() != savesReported_) || players != playersReported_) {
        if (saved) savesReported_ = saved->WritesAccepted();
        playersReported_ = players;
        WriteReport("running", "");
    }
}

int PlaySession::Finish() {
    play::Status st = runner_.GetStatus();
    std::string error = runner_.Error();
    if (st == play::Status::Running) error = "the client stopped before the script ended";
    if (!error.empty()) engine::LogError("Play script failed: " + error);
    bool written = WriteReport(st == play::Status::Done ? "done" : st == play::Status::Failed ? "failed" : "stopped", error);
    if (st != play::Status::Done) {
        std::cerr << "drovask: play script: " << error << "\n";
        return 3;
    }
    // A script that ran to its end still gives 3 when its report could not be written; with no
    // report path WriteReport returns true and the code is 0.
    return written ? 0 : 3;
}

bool PlaySession::WriteReport(const std::string& status, const std::string& error) {
    if (report_.empty()) return true;
    nlohmann::ordered_json r;
    r["status"] = status;
    r["error"] = error;
    r["stepsDone"] = runner_.StepsDone();
    r["room"] = entry_.Report();
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const std::string& name : engine::PlayProbes::ValueNames()) {
        // A name without a value at this moment is left out of the report, not written as null.
        auto v = engine::PlayProbes::Value(name);
        if (!v) continue;
        std::visit([&](const auto& x) { values[name] = x; }, *v);
    }
    r["values"] = values;
    r["screenshots"] = runner_.Screenshots();
    if (!runner_.ScreenshotWidgets().empty())
        r["screenshotWidgets"] = nlohmann::ordered_json::parse(runner_.ScreenshotWidgets().dump());
    // Written whole or not at all.
    std::filesystem::path tmp = report_;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << r.dump(2) << "\n";
        // A failed open leaves the stream in a failed state, so this one test covers opening,
        // writing and flushing. The block then closes the file before the rename.
        if (!out.flush()) {
            std::cerr << "drovask: can't write the play report " << report_ << "\n";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, report_, ec);
    if (ec) {
        std::cerr << "drovask: can't write the play report " << report_ << ": " << ec.message() << "\n";
        return false;
    }
    return true;
}
