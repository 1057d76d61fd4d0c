/*
 * Counts connections per address and server-wide as they move from waiting to introduced to gone,
 * and refuses a step that would pass a configured limit. Introduce and Disconnect take back counts
 * that Connect added, so they may be called only for a connection that Connect admitted.
 */
#include "platform/realtime/ConnectionLimits.h"

namespace rt {

ConnectionLimits::Verdict ConnectionLimits::Connect(std::uint32_t address) {
    auto it = byAddress_.find(address);
    if (it != byAddress_.end()) {
        // The counts don't yet include the new connection, hence >=: with a limit of 64, the 64th
        // is admitted and the 65th refused.
        if (it->second.all >= cfg_.maxPerAddress) return Verdict::AddressFull;
        if (it->second.pending >= cfg_.maxPendingPerAddress) return Verdict::PendingFull;
    }
    if (pending_ >= cfg_.maxPending) return Verdict::PendingFull;
    // Every refusal returns before this insertion, so a refused address leaves no entry behind.
    PerAddress& a = byAddress_[address];
    ++a.all, ++a.pending, ++pending_;
    return Verdict::Admit;
}

ConnectionLimits::Verdict ConnectionLimits::Introduce(std::uint32_t address) {
    if (clients_ >= cfg_.maxClients) return Verdict::ServerFull;
    PerAddress& a = byAddress_[address];
    --a.pending, --pending_, ++clients_;
    return Verdict::Admit;
}

void ConnectionLimits::Disconnect(std::uint32_t address, bool introduced) {
    auto it = byAddress_.find(address);
    if (it == byAddress_.end()) return;
    --it->second.all;
    if (introduced) --clients_;
    else --it->second.pending, --pending_;
    if (it->second.all <= 0) byAddress_.erase(it);
}

const char* VerdictText(ConnectionLimits::Verdict v) {
    switch (v) {
    case ConnectionLimits::Verdict::Admit: return "admitted";
    case ConnectionLimits::Verdict::AddressFull: return "too many connections from this address";
    case ConnectionLimits::Verdict::PendingFull: return "too many connections waiting to introduce themselves";
    case ConnectionLimits::Verdict::ServerFull: return "server full";
    }
    return "refused";
}

}  // namespace rt
