#pragma once
// Push messaging: the device's registration token (made once, kept in the data folder), token-received and
// message-received events on the main thread, and delivery of the backend's queued messages by long poll
// on a background thread while a player session is set.
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sdk/Common.h"

namespace backend {
class HttpCancel;
}

namespace sdk {

using backend::HttpCancel;

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };
const char* DependencyStatusName(DependencyStatus s);

struct PushMessage {
    std::string messageId;
    std::string title;
    std::string body;
    bool isOnlyInAppMessaging = false;
    StringMap data;
    double sentAt = 0;  // Unix seconds
};

struct PushMessagingOptions {
    std::string baseUrl;                       // the backend; "" (or plain HTTP to another machine) leaves the service unavailable
    std::filesystem::path dataFolder;          // holds "push-token"
    engine::MainThreadQueue* queue = nullptr;  // where events are raised
    int waitSeconds = 25;                      // how long one poll may wait on the backend
    double retrySeconds = 2;                   // first wait after a failed poll (doubles up to 30 s)
    std::function<void(bool reached)> onBackendAnswer;  // called on the poll thread
};

class PushMessaging {
public:
    explicit PushMessaging(PushMessagingOptions options);
    ~PushMessaging();
    PushMessaging(const PushMessaging&) = delete;
    PushMessaging& operator=(const PushMessaging&) = delete;

    // Whether the service can run here; the answer arrives on the main thread.
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done);
    // Hands out the registration token through TokenReceived (on the next drain of the main-thread queue).
    void Start();
    // The player's backend session: registers the token for it and polls for its messages. "" stops polling.
    void SetSession(const std::string& entityToken);

    const std::string& Token() const { return token_; }
    bool Polling() const;
    // The token is registered with the backend for the current session.
    bool Registered() const;

    Event<const std::string&> TokenReceived;
    Event<const PushMessage&> MessageReceived;

private:
    void Run();
    MainThreadPoster poster_;
    PushMessagingOptions options_;
    std::string token_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::string session_;
    std::uint64_t sessionSerial_ = 0;
    bool polling_ = false, registered_ = false, stopping_ = false;
    bool insecure_ = false;  // plain HTTP to another machine: the token is never sent
    std::shared_ptr<HttpCancel> cancel_;
    std::thread thread_;
};

}  // namespace sdk
