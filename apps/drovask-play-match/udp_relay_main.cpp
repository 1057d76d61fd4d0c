// drovask-udp-relay: the lossy relay as a program, for scripts. Prints "port N" once it listens, then relays
// until SIGINT or SIGTERM and prints its figures to stderr.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "apps/drovask-play-match/UdpRelay.h"

namespace {
// Shared by the signal handler and main: the handler only stores to it, and the polling loop in
// main does the actual shutdown on the main thread.
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"UDP relay adding loss, delay and jitter (loopback tests)"};
    playmatch::RelayOptions o;
    std::string target;
    app.add_option("--listen-port", o.listenPort, "Port to listen on (0: any free one)");
    app.add_option("--to", target, "The target as 127.0.0.1:PORT")->required();
    app.add_option("--loss", o.loss, "Probability of dropping a datagram")->check(CLI::Range(0.0, 1.0));
    app.add_option("--delay-ms", o.delayMs, "Delay of every datagram")->check(CLI::NonNegativeNumber);
    app.add_option("--jitter-ms", o.jitterMs, "Uniform jitter around the delay")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", o.seed, "Seed of the drop and delay draws");
    CLI11_PARSE(app, argc, argv);
    auto colon = target.rfind(':');
    if (colon == std::string::npos) {
        std::cerr << "drovask-udp-relay: --to must be HOST:PORT\n";
        return 2;
    }
    o.targetHost = target.substr(0, colon);
    try {
        // stoi throws on text that does not start with a number and on a value too large for an
        // int; both end in the same usage error as a missing colon.
        o.targetPort = std::stoi(target.substr(colon + 1));
    } catch (...) {
        std::cerr << "drovask-udp-relay: --to must be HOST:PORT\n";
        return 2;
    }
    // Installed before Start, so a signal that arrives during start-up is remembered and the loop
    // below ends at its first check.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    playmatch::UdpRelay relay(o);
    std::string error;
    if (!relay.Start(error)) {
        std::cerr << "drovask-udp-relay: " << error << "\n";
        return 1;
    }
    // Port() is printed rather than the option, because with 0 the number is known only after
    // Start. std::endl flushes, so a script reading through a pipe gets the line at once.
    std::cout << "port " << relay.Port() << std::endl;
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    relay.Stop();
    auto s = relay.Stats();
    std::cerr << "drovask-udp-relay: " << s.toTarget << " to the target, " << s.toClients << " to clients, "
              << s.dropped << " dropped, " << s.clients << " clients\n";
    return 0;
}
