#pragma once
// Components that hear the realtime client's 29 callbacks (empty by default; override what is needed).
// While active and enabled, a NetworkCallbacks component is a callback target of the game's client.
#include "foundation/SingletonComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/realtime/Client.h"

class NetworkCallbacks : public engine::Behaviour, public rt::ClientCallbacks {
public:
    ~NetworkCallbacks() override;

    // The client whose callbacks reach these components (null: none). Moves every live target over.
    static void SetClient(rt::Client* client);
    static rt::Client* Client();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Attach();
    void Detach();
    bool attached_ = false;
};

template <class T>
class NetworkSingletonComponent : public SingletonRegistration<T, NetworkCallbacks> {};
