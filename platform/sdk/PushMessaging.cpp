/*
 * Registers the device token for the current player session and then long-polls the backend for
 * messages, all on one background thread. SetSession and the destructor steer that thread: they
 * change state under mutex_, cancel the request in flight and wake the loop. A serial number,
 * raised with each session change, lets the loop discard answers that belong to an earlier
 * session. Tokens, dependency results and messages reach their handlers through the main-thread
 * queue, not directly from the worker.
 */
#include "platform/sdk/PushMessaging.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/backend/HttpClient.h"

namespace sdk {

const char* DependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

namespace {
// Accepts 8 to 512 printable ASCII characters without spaces.
bool IsToken(const std::string& t) {
    if (t.size() < 8 || t.size() > 512) return false;
    for (unsigned char c : t)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

// The backend wraps answers as {"code":..,"data":{..}}; plain objects are taken as they are.
nlohmann::json Data(const std::string& body) {
    // With exceptions off, malformed text gives a discarded value, for which is_object() is false;
    // the caller has to test for an object before reading.
    auto doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_object() && doc.contains("data") && doc["data"].is_object()) return doc["data"];
    return doc;
}
}  // namespace

PushMessaging::PushMessaging(PushMessagingOptions options)
    : poster_(options.queue ? *options.queue : engine::MainThreadQueue::Default()),
      options_(std::move(options)),
      cancel_(std::make_shared<HttpCancel>()) {
    if (backend::ParsedUrl u; !options_.baseUrl.empty() && backend::ParseUrl(options_.baseUrl, u) && !backend::KeepsSecrets(u)) {
        engine::LogWarning("push delivery is off: the backend is reached over plain HTTP");
        insecure_ = true;
    }
    // Without a data folder the token stays empty: Start then raises nothing, the worker stays
    // asleep and the dependency check reports UnavailableMissing.
    if (!options_.dataFolder.empty())
        token_ = LoadOrCreateValue(options_.dataFolder / "push-token", [] { return RandomHex(32); }, IsToken, 0600);
    // Started last, because Run reads options_, token_ and insecure_, which are not written again
    // after this point.
    thread_ = std::thread([this] { Run(); });
}

PushMessaging::~PushMessaging() {
    std::shared_ptr<HttpCancel> cancel;
    {
        // Run tests stopping_ and installs its new cancel_ under one hold of this lock. So either
        // the loop sees stopping_, or the copy taken here belongs to the request in flight.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        cancel = cancel_;
    }
    cancel->Cancel();
    wake_.notify_all();
    // The worker uses the members until it returns, so they must outlive it.
    thread_.join();
}

void PushMessaging::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // The first failing test decides: no address, then an insecure or malformed one, then a
    // missing token.
    DependencyStatus s = DependencyStatus::Available;
    if (options_.baseUrl.empty())
        s = DependencyStatus::UnavailableDisabled;
    else if (backend::ParsedUrl u; insecure_ || !backend::ParseUrl(options_.baseUrl, u))
        s = DependencyStatus::UnavailableInvalid;
    else if (token_.empty())
        s = DependencyStatus::UnavailableMissing;
    poster_.Post([done = std::move(done), s] { done(s); });
}

void PushMessaging::Start() {
    if (token_.empty()) return;
    poster_.Post([this] { TokenReceived.Invoke(token_); });
}

void PushMessaging::SetSession(const std::string& entityToken) {
    std::shared_ptr<HttpCancel> cancel;
    {
        std::lock_guard lock(mutex_);
        // Setting the same token again leaves a running poll undisturbed.
        if (entityToken == session_) return;
        session_ = entityToken;
        // Comparing tokens would miss a switch from A to B and back to A; the serial goes 1, 2, 3
        // and shows it.
        ++sessionSerial_;
        cancel = cancel_;
    }
    // Break off a poll of the old session; the loop starts again with the new one.
    cancel->Cancel();
    wake_.notify_all();
}

bool PushMessaging::Registered() const {
    std::lock_guard lock(mutex_);
    return registered_;
}

bool PushMessaging::Polling() const {
    std::lock_guard lock(mutex_);
    return polling_;
}

void PushMessaging::Run() {
    // Serial of the session the token is registered for. A session that is set has a serial of at
    // least 1, so 0 means none.
    std::uint64_t registeredFor = 0;
    // Highest message id received so far, sent with the next poll: after ids 4 and 7 it is 7.
    std::int64_t ack = 0;
    double retry = options_.retrySeconds;
    std::unique_lock lock(mutex_);
    for (;;) {
        // An unusable configuration never satisfies the second half, so the thread sleeps here
        // until the destructor stops it.
        wake_.wait(lock, [this] { return stopping_ || (!session_.empty() && !options_.baseUrl.empty() && !insecure_ && !token_.empty());
        });
        if (stopping_) return;
        std::string session = session_;
        std::uint64_t serial = sessionSerial_;
        polling_ = true;
        // A fresh cancel for this round; SetSession and the destructor cancel the current one.
        cancel_ = std::make_shared<HttpCancel>();
        auto cancel = cancel_;
        // The request can take as long as a whole poll; holding the mutex would block SetSession,
        // the destructor and the state getters for that time.
        lock.unlock();

        backend::HttpRequest spec;
        spec.method = "POST";
        spec.contentType = "application/json";
        spec.headers = {{"X-Entity-Token", session}};
        spec.cancel = cancel;
        spec.connectTimeout = std::chrono::seconds(10);
        backend::HttpResponse r;
        bool registering = registeredFor != serial;
        if (registering) {
            spec.url = backend::JoinUrl(options_.baseUrl, "/push/register");
            spec.body = nlohmann::json{{"deviceToken", token_}}.dump();
            spec.timeout = std::chrono::seconds(10);
        } else {
            spec.url = backend::JoinUrl(options_.baseUrl, "/push/poll");
            spec.body = nlohmann::json{{"deviceToken", token_}, {"ack", ack}, {"waitSeconds", options_.waitSeconds}}.dump();
            // Outlasts the wait asked of the backend, 25 + 15 = 40 seconds by default, so a quiet
            // poll can end with an answer rather than a timeout.
            spec.timeout = std::chrono::seconds(options_.waitSeconds + 15);
        }
        r = backend::SendHttp(spec);
        const bool cancelled = cancel->Cancelled();
        // A cancelled request says nothing about the backend, so it is not reported. The mutex is
        // free here, so the callback may call back into this object.
        if (options_.onBackendAnswer && !cancelled) options_.onBackendAnswer(r.transportOk);

        lock.lock();
        if (stopping_) return;
        // The serial also catches a SetSession that came after the cancel flag was read.
        if (cancelled || serial != sessionSerial_) {
            // The session changed meanwhile: register again for the new one.
            polling_ = false;
            registered_ = false;
            registeredFor = 0;
            continue;
        }
        if (r.Ok()) {
            retry = options_.retrySeconds;
            if (registering) {
                registeredFor = serial;
                registered_ = true;
                // The next round finds registeredFor equal to the serial and polls at once.
                continue;
            }
            auto data = Data(r.body);
            std::vector<PushMessage> got;
            if (data.is_object() && data.contains("messages") && data["messages"].is_array()) {
                for (const auto& m : data["messages"]) {
                    if (!m.is_object()) continue;
                    PushMessage msg;
                    std::int64_t id = m.value("id", std::int64_t(0));
                    ack = std::max(ack, id);
                    msg.messageId = std::to_string(id);
                    msg.title = m.value("title", "");
                    msg.body = m.value("body", "");
                    msg.isOnlyInAppMessaging = m.value("isOnlyInAppMessaging", false);
                    msg.sentAt = m.value("sentAt", 0.0);
                    // Strings are stored without quotes, other values as their JSON text:
                    // {"a":"x","n":5} gives "x" and "5".
                    if (m.contains("data") && m["data"].is_object())
                        for (auto& [k, v] : m["data"].items())
                            msg.data[k] = v.is_string() ? v.get<std::string>() : v.dump();
                    got.push_back(std::move(msg));
                }
            }
            for (auto& msg : got) poster_.Post([this, msg = std::move(msg)] { MessageReceived.Invoke(msg); });
            continue;
        }
        if (r.transportOk && r.status == 401) {
            // The session is over; wait for the next one.
            engine::LogWarning("Push messaging: the player session is no longer valid; delivery paused");
            // An empty session parks the loop at the top. It also lets SetSession accept the same
            // token again, since that now differs from the stored one.
            session_.clear();
            polling_ = registered_ = false;
            registeredFor = 0;
            continue;
        }
        if (r.transportOk && r.status == 400 && registering) {
            engine::LogError("Push messaging: the backend refused the device token");
            session_.clear();
            polling_ = registered_ = false;
            continue;
        }
        if (r.transportOk && r.status == 400) registeredFor = 0, registered_ = false;  // the token moved to another player: claim it again
        // Backend down or busy: wait, then try again.
        wake_.wait_for(lock, std::chrono::duration<double>(retry), [&] { return stopping_ || serial != sessionSerial_; });
        // From the default of 2 the waits run 2, 4, 8, 16, 30 and stay at 30 until a request
        // succeeds.
        retry = std::min(retry * 2, 30.0);
    }
}

}  // namespace sdk
