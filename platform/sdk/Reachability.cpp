/*
 * Turns the outcome of backend requests, its own probes or those other services report, into one
 * reachability value. Any HTTP status counts as reachable, since only the transport result is
 * looked at.
 */
#include "platform/sdk/Reachability.h"

#include "platform/backend/HttpClient.h"

namespace sdk {

Reachability::Reachability(ReachabilityOptions options)
    : options_(std::move(options)), poster_(options_.queue ? *options_.queue : engine::MainThreadQueue::Default()) {}

void Reachability::Set(NetworkReachability r) {
    // The exchange stores and compares in one step, so when several threads report the same change
    // only one of them posts the event. The event carries the value of that change, even if a
    // newer one is stored before it runs.
    if (current_.exchange(r) == r) return;
    poster_.Post([this, r] { Changed.Invoke(r); });
}

void Reachability::Report(bool backendAnswered) {
    Set(backendAnswered ? options_.whenReachable : NetworkReachability::NotReachable);
}

namespace {
backend::HttpRequest ProbeSpec(const ReachabilityOptions& o) {
    auto spec = backend::MakeGet(backend::JoinUrl(o.baseUrl, o.path));
    spec.connectTimeout = std::chrono::seconds(o.timeoutSeconds);
    spec.timeout = std::chrono::seconds(o.timeoutSeconds);
    return spec;
}
}  // namespace

void Reachability::Probe() {
    if (options_.baseUrl.empty()) return Set(NetworkReachability::NotReachable);
    SharedHttpClient().Send(ProbeSpec(options_), [this](const backend::HttpResponse& r) { Report(r.transportOk); },
                            poster_.Bound());
}

NetworkReachability Reachability::ProbeAndWait() {
    if (options_.baseUrl.empty()) {
        Set(NetworkReachability::NotReachable);
    } else {
        Report(backend::SendHttp(ProbeSpec(options_)).transportOk);
    }
    return Current();
}

}  // namespace sdk
