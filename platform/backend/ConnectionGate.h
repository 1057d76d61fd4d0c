#pragma once
// The request-thread pool of the HTTP server behind a gate: an accepted connection waits in one gate thread
// (no request thread) until its request headers are complete; one that does not complete them within the
// deadline is closed, and each client address may hold at most a set number of connections at once.
#include <httplib.h>

#include <chrono>
#include <memory>

namespace backend {

struct GateOptions {
    int port = 0;                       // the server's listening port (its accepted sockets carry it)
    std::size_t threads = 64;           // request threads behind the gate
    std::chrono::milliseconds headerDeadline{5000};
    int perAddress = 128;               // connections one address may hold (waiting or served)
    bool tls = false;                   // headers cannot be read before the handshake: wait for any bytes
};

// A task queue for httplib::Server::new_task_queue.
std::unique_ptr<httplib::TaskQueue> MakeGatedQueue(const GateOptions& options);

}  // namespace backend
