#pragma once
// Network reachability judged by whether the backend answers: none, or reachable (reported as the carrier's
// data network or a local area network, as configured for this device).
#include <atomic>
#include <functional>
#include <string>

#include "platform/sdk/Common.h"

namespace sdk {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

struct ReachabilityOptions {
    std::string baseUrl;                       // the backend; "" is never reachable
    std::string path = "/health";              // any answer from it counts
    engine::MainThreadQueue* queue = nullptr;  // where Changed is raised
    NetworkReachability whenReachable = NetworkReachability::ReachableViaLocalAreaNetwork;
    int timeoutSeconds = 3;
};

class Reachability {
public:
    explicit Reachability(ReachabilityOptions options);

    NetworkReachability Current() const { return current_.load(); }
    bool IsReachable() const { return Current() != NetworkReachability::NotReachable; }

    // Whether the backend just answered a request of any service; safe from any thread.
    void Report(bool backendAnswered);
    // Asks the backend in the background.
    void Probe();
    // Asks the backend and waits for the answer (for the start of the game, before the first frame).
    NetworkReachability ProbeAndWait();

    // Raised on the main thread when the value changes.
    Event<NetworkReachability> Changed;

private:
    void Set(NetworkReachability r);
    ReachabilityOptions options_;
    MainThreadPoster poster_;
    std::atomic<NetworkReachability> current_{NetworkReachability::NotReachable};
};

}  // namespace sdk
