/*
 * Picks the shared client on every call, so an override set beforehand keeps the built-in one from
 * being constructed.
 */
#include "platform/realtime/Network.h"

namespace rt {
namespace {
Client* g_override = nullptr;
}

Client& Network::Instance() {
    if (g_override) return *g_override;
    static Client builtIn;
    return builtIn;
}

void Network::SetInstance(Client* client) { g_override = client; }

}  // namespace rt
