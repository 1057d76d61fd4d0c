#include "platform/sdk/Reachability.h"

#include "platform/sdk/Http.h"

namespace sdk {

Reachability::Reachability(ReachabilityOptions options)
    : options_(std::move(options)), poster_(options_.queue ? *options_.queue : engine::MainThreadQueue::Default()) {}

void Reachability::Set(NetworkReachability r) {
    if (current_.exchange(r) == r) return;
    poster_.Post([this, r] { Changed.Invoke(r); });
}

void Reachability::Report(bool backendAnswered) {
    Set(backendAnswered ? options_.whenReachable : NetworkReachability::NotReachable);
}

namespace {
HttpRequestSpec ProbeSpec(const ReachabilityOptions& o) {
    HttpRequestSpec spec;
    spec.url = JoinUrl(o.baseUrl, o.path);
    spec.connectTimeoutSeconds = o.timeoutSeconds;
    spec.readTimeoutSeconds = o.timeoutSeconds;
    return spec;
}
}  // namespace

void Reachability::Probe() {
    if (options_.baseUrl.empty()) return Set(NetworkReachability::NotReachable);
    HttpAsync(poster_, ProbeSpec(options_), [this](HttpResponse r) { Report(r.transportOk); });
}

NetworkReachability Reachability::ProbeAndWait() {
    if (options_.baseUrl.empty()) {
        Set(NetworkReachability::NotReachable);
    } else {
        Report(HttpSend(ProbeSpec(options_)).transportOk);
    }
    return Current();
}

}  // namespace sdk
