/*
 * Runs a real backend inside the test process, with its database in the fixture's own folder. A
 * failed start or registration becomes an exception, so a test stops before it works with a
 * half-ready server.
 */
#include "tests/platform/sdk/BackendFixture.h"

#include <stdexcept>

#include "platform/backend/HttpClient.h"

namespace sdktest {

Backend::Backend(nlohmann::json remoteSettings) {
    backend::ServerConfig c;
    c.storageUrl = (dir_ / "backend.db").string();
    c.threads = 16;
    c.socialStandIn = true;
    c.passwordOpsLimit = 1;
    c.passwordMemLimit = 8192;
    c.remoteSettings = std::move(remoteSettings);
    c.logLevel = backend::LogLevel::Warning;
    server_ = std::make_unique<backend::Server>(c);
    std::string error;
    if (!server_->Start(&error)) throw std::runtime_error("backend did not start: " + error);
}

// The body runs before the members are destroyed, so the server stops while dir_ still exists.
Backend::~Backend() { server_->Stop(); }

std::string Backend::Register(const std::string& username) {
    auto r = backend::SendHttp(backend::MakeJsonPost(
        Url() + "/account/register", nlohmann::json{{"username", username}, {"password", "secret-pass-1"}}.dump()));
    // The last argument turns parse exceptions off: a reply that is not JSON becomes a discarded
    // value, which is_object() then rejects.
    auto doc = nlohmann::json::parse(r.body, nullptr, false);
    if (!r.Ok() || !doc.is_object() || !doc.contains("data")) throw std::runtime_error("register failed: " + r.body);
    return doc["data"]["entityToken"];
}

}  // namespace sdktest
