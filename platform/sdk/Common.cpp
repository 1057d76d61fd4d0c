/*
 * Small helpers for the client services: reading and replacing files, random ids, form and query
 * encoding, and the shared HTTP client. The file helpers report trouble through their return
 * value, while a libsodium that fails to start throws. That exception can come out of
 * WriteFileAtomic too, since its temporary name comes from RandomHex, which starts libsodium
 * first.
 */
#include "platform/sdk/Common.h"

#include "platform/backend/HttpClient.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sdk {

// The function-local static runs sodium_init once, even when several threads arrive together. A
// negative result is remembered, so every later call throws as well.
void EnsureSodium() {
    static const int ok = sodium_init();
    if (ok < 0) throw std::runtime_error("libsodium could not start");
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, unsigned mode,
                     std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + " " + path.string() + ": " + std::strerror(errno);
        return false;
    };
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // The temporary file sits beside the target because rename replaces atomically only within one
    // file system; the random suffix and O_EXCL keep two writers from sharing it.
    std::string tmp = path.string() + ".tmp" + RandomHex(4);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return fail("cannot create");
    ::fchmod(fd, mode);  // the umask must not widen or narrow what was asked
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop advances by what was taken, and an
        // interrupted call is repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return fail("cannot flush");
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return fail("cannot replace");
    }
    return true;
}

std::string RandomHex(std::size_t bytes) {
    EnsureSodium();
    std::vector<unsigned char> buf(bytes);
    randombytes_buf(buf.data(), buf.size());
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), buf.data(), buf.size());
    hex.pop_back();
    return hex;
}

// A file whose text fails `valid` is replaced by a new value. Trailing blanks and line ends are
// cut before the check, because the stored form ends in a newline that is not part of the value.
std::string LoadOrCreateValue(const std::filesystem::path& path, const std::function<std::string()>& make,
                              const std::function<bool(const std::string&)>& valid, unsigned mode) {
    if (auto text = ReadFile(path)) {
        std::string v = *text;
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r' || v.back() == ' ')) v.pop_back();
        if (valid(v)) return v;
    }
    std::string v = make();
    WriteFileAtomic(path, v + "\n", mode);
    return v;
}

std::string FormEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '*') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            // High nibble, then low nibble: 0xC3 gives 12 and 3, so "%C3". The unsigned byte keeps
            // both indexes within 0 to 15.
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string QueryEncode(std::string_view text) {
    std::string out;
    // Here '+' can only mean a space, since a literal plus has already become %2B: "a+b c" goes
    // through "a%2Bb+c" to "a%2Bb%20c".
    for (char c : FormEncode(text)) {
        if (c == '+') out += "%20";
        else out.push_back(c);
    }
    return out;
}

std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [k, v] : fields) {
        if (!body.empty()) body.push_back('&');
        body += FormEncode(k);
        body.push_back('=');
        body += FormEncode(v);
    }
    return body;
}

// Wall-clock time, which can jump when the system clock is set.
double UtcNowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

backend::HttpClient& SharedHttpClient() {
    // The default main-thread queue must outlive the client that posts to it.
    engine::MainThreadQueue::Default();
    static backend::HttpClient client(engine::MainThreadQueue::Default(), 4);
    return client;
}

}  // namespace sdk
