#pragma once
// A UDP relay for tests: clients send to the relay's port, the relay forwards to one target address through a
// socket of its own per client (so the target sees each client as its own peer) and sends the answers back.
// Each datagram, either way, is dropped with the loss probability or held for the delay plus a uniform jitter
// of up to +-jitter (so datagrams may overtake one another). Decisions come from a seeded generator.
// Loopback only; needs no privileges.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace playmatch {

struct RelayOptions {
    std::string listenHost = "127.0.0.1";
    int listenPort = 0;  // 0: any free port
    std::string targetHost = "127.0.0.1";
    int targetPort = 0;
    double loss = 0;        // 0..1
    double delayMs = 0;
    double jitterMs = 0;
    std::uint32_t seed = 1;
};

struct RelayStats {
    std::uint64_t toTarget = 0, toClients = 0;  // datagrams forwarded
    std::uint64_t dropped = 0;
    std::uint64_t clients = 0;  // client addresses seen
};

class UdpRelay {
  public:
    explicit UdpRelay(RelayOptions options);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    // Binds and starts forwarding; false with `error` set when it can't.
    bool Start(std::string& error);
    void Stop();
    int Port() const { return port_; }
    RelayStats Stats() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace playmatch
