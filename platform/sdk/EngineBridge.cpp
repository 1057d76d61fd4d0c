/*
 * Joins engine and services through hooks and subscriptions made in the constructor, after which
 * the runtime drives the services by calling OnAfterUpdate. The destructor takes back the URL
 * hook, both subscriptions and the system entry. Services and runtime are held by reference, so
 * both must outlive the bridge.
 */
#include "platform/sdk/EngineBridge.h"

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"

namespace sdk {

engine::Application::Reachability ToEngine(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return engine::Application::Reachability::ViaCarrierDataNetwork;
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return engine::Application::Reachability::ViaLocalAreaNetwork;
        case NetworkReachability::NotReachable: break;
    }
    return engine::Application::Reachability::NotReachable;
}

EngineBridge::EngineBridge(Services& services, engine::Runtime& runtime) : services_(services), runtime_(runtime) {
    services_.Ads().SetClock([] { return static_cast<double>(engine::Time::RealtimeSinceStartup()); });
    OsBridge* os = &services_.Os();
    engine::Application::SetOpenURLHook([os](const std::string& url) { os->OpenURL(url); });
    focusSub_ = services_.Os().OnApplicationFocus.Subscribe([](bool f) { engine::Application::SetFocus(f); });
    // The current state is handed over at once; the subscription below serves later changes.
    engine::Application::SetInternetReachability(ToEngine(services_.Network().Current()));
    reachSub_ = services_.Network().Changed.Subscribe(
        [](NetworkReachability r) { engine::Application::SetInternetReachability(ToEngine(r)); });
    runtime_.AddSystem(this);
}

EngineBridge::~EngineBridge() {
    runtime_.RemoveSystem(this);
    // The hook holds a raw pointer to the OS bridge, so it must not outlast the services.
    engine::Application::SetOpenURLHook({});
    services_.Os().OnApplicationFocus.Unsubscribe(focusSub_);
    services_.Network().Changed.Unsubscribe(reachSub_);
}

void EngineBridge::OnAfterUpdate(engine::Runtime&) { services_.Update(); }

}  // namespace sdk
