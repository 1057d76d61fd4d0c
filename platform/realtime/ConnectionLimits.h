#pragma once
// Admission of room-server connections: how many one address may hold, how many may wait without having
// introduced themselves (server-wide and per address), and how many introduced clients the server takes.
// Waiting connections never use up the introduced clients' room.
#include <cstdint>
#include <unordered_map>

namespace rt {

struct ConnectionLimitsConfig {
    int maxClients = 4000;           // introduced clients
    int maxPerAddress = 64;          // connections of one address, introduced or not
    int maxPending = 64;             // connections not yet introduced
    int maxPendingPerAddress = 8;
};

class ConnectionLimits {
public:
    enum class Verdict { Admit, AddressFull, PendingFull, ServerFull };

    explicit ConnectionLimits(ConnectionLimitsConfig cfg = {}) : cfg_(cfg) {}

    // A new connection; when admitted it counts as waiting.
    Verdict Connect(std::uint32_t address);
    // A waiting connection introduces itself; when admitted it counts as a client, else it stays waiting.
    Verdict Introduce(std::uint32_t address);
    // An admitted connection ends.
    void Disconnect(std::uint32_t address, bool introduced);

    int Clients() const { return clients_; }
    int Pending() const { return pending_; }

private:
    struct PerAddress {
        int all = 0, pending = 0;
    };
    ConnectionLimitsConfig cfg_;
    std::unordered_map<std::uint32_t, PerAddress> byAddress_;
    int clients_ = 0, pending_ = 0;
};

const char* VerdictText(ConnectionLimits::Verdict v);

}  // namespace rt
