#pragma once
// Hooks the client services into a running engine: the ad network advances once per frame on the engine's
// unscaled clock (a video goes on while the game is paused), addresses opened by game code go through the OS
// bridge, the OS bridge's focus changes reach the components, and the engine's internet reachability follows
// the backend's.
#include "platform/engine/Application.h"
#include "platform/engine/Runtime.h"
#include "platform/sdk/Services.h"

namespace sdk {

class EngineBridge final : public engine::EngineSystem {
public:
    EngineBridge(Services& services, engine::Runtime& runtime);
    ~EngineBridge() override;
    EngineBridge(const EngineBridge&) = delete;
    EngineBridge& operator=(const EngineBridge&) = delete;

    void OnAfterUpdate(engine::Runtime& rt) override;

private:
    Services& services_;
    engine::Runtime& runtime_;
    int focusSub_ = 0, reachSub_ = 0;
};

engine::Application::Reachability ToEngine(NetworkReachability r);

}  // namespace sdk
