// Argon2id hashing and checking of passwords, off the request threads' address space.
//
// libsodium maps, fills and unmaps the whole memory cost (64 MiB) for every hash. Threads of one process share
// one address space, and its lock serialises those maps and unmaps: fifteen hashing threads in one process get
// about a third of the rate fifteen one-thread processes get. So each hash runs in a small helper process (a fresh
// image of this program, started when first needed, at most one per usable core, each doing one hash at a time);
// if a helper cannot be started or dies, the hash runs on the calling thread instead.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

class PasswordHasher {
public:
    // `slots`: hashes at a time (more only costs memory).
    PasswordHasher(unsigned long long opsLimit, std::size_t memLimit, int slots);
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    // The encoded hash of `password` (salted); empty if there was not enough memory.
    std::string Hash(std::string_view password);
    // Whether `password` matches the encoded hash.
    bool Verify(const std::string& encoded, std::string_view password);

private:
    struct Helper {
        pid_t pid = -1;  // -1: none; the hash runs on the calling thread
        int fd = -1;
        bool answered = false;  // it has hashed at least once
    };
    Helper Take();
    void Give(Helper h);  // the slot back, and a live helper to the idle ones
    Helper Spawn() const;
    static void End(Helper& h);
    int Run(char op, std::string_view password, const std::string& encoded, std::string* out);

    unsigned long long opsLimit_;
    std::size_t memLimit_;
    int slots_;
    std::vector<std::string> env_;  // the helpers' environment
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Helper> idle_;
    int busy_ = 0;
    bool unstartable_ = false;  // a new helper died before its first answer: hash on the calling threads
};

}  // namespace backend
