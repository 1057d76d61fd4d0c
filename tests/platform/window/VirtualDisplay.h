#pragma once
// A private X display (Xvfb) for a test: started on a display number of its own choosing, stopped at the end.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace wintest {

// Starts Xvfb on a display number of its own choosing (-displayfd) and stops it.
class VirtualDisplay {
  public:
    // `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
    bool Start(std::string* error, const char* screen = "640x480x24") {
        int fds[2];
        if (pipe(fds) != 0) return Fail(error, "pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return Fail(error, "Xvfb did not start");
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        return true;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

  private:
    static bool Fail(std::string* error, const char* why) {
        *error = why;
        return false;
    }
    pid_t pid_ = -1;
};

}  // namespace wintest
