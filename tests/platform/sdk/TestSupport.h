#pragma once
// Fixtures shared by the client-service tests: a fresh folder per test and main-thread pumping.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/MainThread.h"

namespace sdktest {

// A fresh temporary folder removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Drains the queue until `done` holds; false if it never does within a generous limit (a hang guard, not a
// timing check).
bool PumpUntil(const std::function<bool()>& done, engine::MainThreadQueue& queue = engine::MainThreadQueue::Default(),
               double limitSeconds = 20.0);

// A loopback port that nothing listens on (bound once, then released).
int UnusedPort();

std::string ReadAll(const std::filesystem::path& path);

}  // namespace sdktest
