#pragma once
// The embedded backend on 127.0.0.1 with a fresh SQLite file, and players registered on it.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/backend/Server.h"
#include "tests/platform/sdk/TestSupport.h"

namespace sdktest {

class Backend {
public:
    explicit Backend(nlohmann::json remoteSettings = {{"version", 1}, {"values", nlohmann::json::object()}});
    ~Backend();

    std::string Url() const { return server_->BaseUrl(); }
    const backend::ServerConfig& Config() const { return server_->Config(); }
    // Registers a player and returns its session token.
    std::string Register(const std::string& username);
    void Stop() { server_->Stop(); }

private:
    TempDir dir_;
    std::unique_ptr<backend::Server> server_;
};

}  // namespace sdktest
