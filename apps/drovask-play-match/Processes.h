#pragma once
// Child processes of a play-match run: started with extra environment and output to a log file, optionally
// with the first line of their output read back (the servers print where they listen), and always stopped.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace playmatch {

class Child {
  public:
    Child() = default;
    Child(Child&& o) noexcept;
    Child& operator=(Child&& o) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // Stops it (SIGTERM, then SIGKILL after 5 s) if it still runs.
    ~Child();

    // Starts argv[0] with `env` added to this process's environment; stdout and stderr go to `log`. With
    // `firstLine`, the first line the child prints is also handed back (empty when it exits first or after
    // `seconds`).
    static std::optional<Child> Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                                      const std::filesystem::path& log, std::string* firstLine, double seconds,
                                      std::string& error);

    pid_t Pid() const { return pid_; }
    // The exit code once it has exited (128 + signal when killed by one); nullopt while it runs.
    std::optional<int> Poll();
    void Signal(int sig);
    // SIGTERM, waits up to `seconds`, then SIGKILL; the exit code.
    int Stop(double seconds = 5);

  private:
    pid_t pid_ = -1;
    std::optional<int> exit_;
};

}  // namespace playmatch
