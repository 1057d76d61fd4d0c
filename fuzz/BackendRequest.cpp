// Feeds arbitrary requests to the backend's route table, in process, on a throw-away SQLite store.
// Input layout: "METHOD TARGET\n", then header lines "Name: value\n" up to an empty line, then the body.
// The text "$TOKEN" in a header value is replaced by the session token of a registered player, so that
// authenticated routes are reached too.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/backend/Server.h"
#include "platform/engine/Log.h"

namespace {

struct Harness {
    std::filesystem::path dir;
    std::unique_ptr<backend::Server> server;
    std::string token;

    Harness() {
        engine::SetLogToStderr(false);
        // In memory where the system offers it: each write is synced, and the store is thrown away anyway.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
        dir = base / ("drovask-fuzz-backend-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        backend::ServerConfig cfg;
        cfg.storageUrl = (dir / "backend.db").string();
        cfg.storageConnections = 1;
        cfg.passwordOpsLimit = 1;
        cfg.passwordMemLimit = 8192;
        cfg.socialStandIn = true;
        cfg.logLevel = backend::LogLevel::Error;
        server = std::make_unique<backend::Server>(cfg);
        std::string error;
        if (!server->Open(&error)) std::abort();
        auto r = server->Handle("POST", "/account/register", {{"Content-Type", "application/json"}},
                                R"({"username":"fuzzer","password":"fuzz-pass-1"})");
        auto j = nlohmann::json::parse(r.body, nullptr, false);
        if (j.is_object() && j.contains("data")) token = j["data"].value("entityToken", "");
        server->Handle("POST", "/account/display-name", {{"X-Entity-Token", token}}, R"({"displayName":"Fuzzer"})");
        server->Handle("POST", "/push/register", {{"X-Entity-Token", token}}, R"({"deviceToken":"fuzz-device-1"})");
    }
    ~Harness() {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    auto line = [&in]() {
        auto e = in.find('\n');
        std::string_view l = in.substr(0, e);
        in = e == std::string_view::npos ? std::string_view() : in.substr(e + 1);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        return l;
    };
    std::string_view first = line();
    auto sp = first.find(' ');
    if (sp == std::string_view::npos) return 0;
    std::string method(first.substr(0, sp)), target(first.substr(sp + 1));
    if (target.empty() || target[0] != '/') return 0;
    backend::Server::HeaderList headers;
    for (std::string_view l = line(); !l.empty(); l = line()) {
        auto colon = l.find(':');
        if (colon == std::string_view::npos) continue;
        std::string value(l.substr(colon + 1));
        while (!value.empty() && value.front() == ' ') value.erase(value.begin());
        if (auto t = value.find("$TOKEN"); t != std::string::npos) value.replace(t, 6, h.token);
        headers.emplace_back(std::string(l.substr(0, colon)), value);
    }
    // Long polls would wait: the fuzzer asks for none.
    if (target.rfind("/push/poll", 0) == 0) return 0;
    h.server->Handle(method, target, headers, std::string(in));
    return 0;
}
