/*
 * Keeps a list of enabled components and registers them as callback targets of the current
 * realtime client. Components enter and leave the list through Attach and Detach, and SetClient
 * moves the list from the old client to the new one. Client and components may therefore appear in
 * either order.
 */
#include "foundation/NetworkCallbacks.h"

#include <algorithm>
#include <vector>

namespace {
rt::Client* g_client = nullptr;
std::vector<NetworkCallbacks*>& Targets() {
    static std::vector<NetworkCallbacks*> targets;
    return targets;
}
}  // namespace

NetworkCallbacks::~NetworkCallbacks() { Detach(); }

void NetworkCallbacks::SetClient(rt::Client* client) {
    // Setting the same client again changes nothing, so no target is added twice.
    if (g_client == client) return;
    if (g_client)
        for (auto* t : Targets()) g_client->RemoveCallbackTarget(t);
    g_client = client;
    if (g_client)
        for (auto* t : Targets()) g_client->AddCallbackTarget(t);
}

rt::Client* NetworkCallbacks::Client() { return g_client; }

void NetworkCallbacks::OnEnable() { Attach(); }
void NetworkCallbacks::OnDisable() { Detach(); }
void NetworkCallbacks::OnDestroy() { Detach(); }

void NetworkCallbacks::Attach() {
    if (attached_) return;
    attached_ = true;
    Targets().push_back(this);
    if (g_client) g_client->AddCallbackTarget(this);
}

void NetworkCallbacks::Detach() {
    // Disable, destroy and the destructor may all arrive for one component; the flag lets only the
    // first do the work.
    if (!attached_) return;
    attached_ = false;
    auto& t = Targets();
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
    if (g_client) g_client->RemoveCallbackTarget(this);
}
