/*
 * Reads, replaces, checks and deletes whole files, passing each path through Resolve before
 * touching the disk. Failures go through Fail, which logs the message and keeps it in one string
 * shared by all callers. Only a successful write clears that string, so LastError() says something
 * about a call only right after that call has failed.
 */
#include "platform/engine/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {
std::string g_lastError;

// The result is false so that bool methods can report and leave in one statement; ReadAllText
// ignores it and returns nullopt.
bool Fail(const std::string& what) {
    g_lastError = what;
    LogError(what);
    return false;
}
}  // namespace

std::optional<std::filesystem::path> Files::Resolve(const std::filesystem::path& path) {
    if (path.is_absolute()) return path;
    std::filesystem::path clean = path.lexically_normal();
    // After normalising, a relative path can keep ".." only at its front, so the first part is
    // enough to check: "a/../b" becomes "b" and passes, "a/../../b" becomes "../b" and is refused.
    if (clean.empty() || *clean.begin() == "..") return std::nullopt;
    return Application::PersistentDataPath() / clean;
}

std::optional<std::string> Files::ReadAllText(const std::filesystem::path& path) {
    auto p = Resolve(path);
    if (!p) {
        Fail("Files: '" + path.string() + "' lies outside the data folder");
        return std::nullopt;
    }
    std::ifstream in(*p, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // A missing file gives nullopt with no log entry and leaves LastError() as it was.
        if (std::filesystem::exists(*p, ec)) Fail("Files: can't read '" + p->string() + "'");
        return std::nullopt;
    }
    std::ostringstream ss;
    // An empty file inserts nothing, which sets only the failbit of ss, so the result is an empty
    // string and not nullopt.
    ss << in.rdbuf();
    if (in.bad()) {
        Fail("Files: error reading '" + p->string() + "'");
        return std::nullopt;
    }
    return ss.str();
}

bool Files::WriteAllText(const std::filesystem::path& path, const std::string& text) {
    auto p = Resolve(path);
    if (!p) return Fail("Files: '" + path.string() + "' lies outside the data folder");
    std::error_code ec;
    // The error code is not looked at here: without the folder, the open below fails and reports
    // it.
    if (p->has_parent_path()) std::filesystem::create_directories(p->parent_path(), ec);
    // The temporary file sits beside the target, so the rename stays within one folder. The
    // process id keeps two processes apart: "a.txt" in process 412 uses "a.txt.tmp412".
    std::string tmp = p->string() + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail("Files: can't write '" + p->string() + "': " + std::strerror(errno));
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // One write may take only part of the data, so the loop moves on by the count written and
        // tries again after a signal.
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The text is fetched first because close and unlink may change errno.
            std::string err = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return Fail("Files: can't write '" + p->string() + "': " + err);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data has to reach the disk before the rename, or a crash could leave the target's name
    // on incomplete content.
    if (::fsync(fd) != 0) {
        std::string err = std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return Fail("Files: can't flush '" + p->string() + "': " + err);
    }
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return Fail("Files: can't close '" + p->string() + "'");
    }
    if (::rename(tmp.c_str(), p->c_str()) != 0) {
        std::string err = std::strerror(errno);
        ::unlink(tmp.c_str());
        return Fail("Files: can't replace '" + p->string() + "': " + err);
    }
    // Make the rename itself durable.
    if (p->has_parent_path()) {
        // The new content is already in place here, so failing to open the folder doesn't fail the
        // write.
        int dir = ::open(p->parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    g_lastError.clear();
    return true;
}

bool Files::Exists(const std::filesystem::path& path) {
    auto p = Resolve(path);
    std::error_code ec;
    // Folders give false, and so does a failed query, since the error code overload doesn't throw.
    return p && std::filesystem::is_regular_file(*p, ec);
}

bool Files::Delete(const std::filesystem::path& path) {
    auto p = Resolve(path);
    if (!p) return Fail("Files: '" + path.string() + "' lies outside the data folder");
    std::error_code ec;
    std::filesystem::remove(*p, ec);
    if (ec) return Fail("Files: can't delete '" + p->string() + "': " + ec.message());
    return true;
}

const std::string& Files::LastError() {
    return g_lastError;
}

}  // namespace engine
