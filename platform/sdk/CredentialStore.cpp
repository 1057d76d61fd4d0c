/*
 * Keeps named secrets in one encrypted file that is rewritten whole on each change. Set and Delete
 * decrypt all entries into a map, alter it and save it again; Get loads the map and copies one
 * value out. No decrypted entries are cached between calls. mutex_ is held for the whole cycle,
 * because two interleaved changes would otherwise each write back their own copy and lose one;
 * Load, Save and Key take no lock themselves and rely on the caller's.
 */
#include "platform/sdk/CredentialStore.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/sdk/Common.h"

namespace sdk {

namespace {
constexpr std::string_view kMagic = "DRVCRED1";

// A byte buffer zeroed when it goes out of scope, so its content does not stay behind in freed
// memory, whichever return is taken.
struct Wiped {
    std::vector<unsigned char> bytes;
    explicit Wiped(std::size_t n) : bytes(n) {}
    ~Wiped() { sodium_memzero(bytes.data(), bytes.size()); }
    unsigned char* data() { return bytes.data(); }
};
}  // namespace

CredentialStore::Options CredentialStore::DefaultOptions(const std::filesystem::path& dataFolder) {
    Options o;
    o.dataFile = dataFolder / "credentials.dat";
    std::filesystem::path keyDir;
    // An empty variable counts as unset. The last resort is a sibling of the data folder: for
    // /srv/app/data the key goes to /srv/app/.drovask-keys, so copying the data folder alone does
    // not take the key along.
    if (const char* d = std::getenv("DROVASK_KEY_DIR"); d && *d) {
        keyDir = d;
    } else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
        keyDir = std::filesystem::path(x) / "drovask" / "keys";
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        keyDir = std::filesystem::path(h) / ".config" / "drovask" / "keys";
    } else {
        keyDir = dataFolder.parent_path() / ".drovask-keys";
    }
    o.keyFile = keyDir / "credentials.key";
    return o;
}

CredentialStore::CredentialStore(Options options) : options_(std::move(options)) { EnsureSodium(); }

bool CredentialStore::ValidName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// Fills `key`, which must have room for crypto_secretbox_KEYBYTES bytes. Only Save asks for
// creation: when Load finds entries but no key, a new key could not open them. An existing key
// file that cannot be parsed is an error even with `create`, since replacing it would make the
// stored entries undecryptable.
bool CredentialStore::Key(unsigned char* key, bool create, std::string& error) const {
    const auto& path = options_.keyFile;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // Any group or other bit counts: 0644 & 077 is 044, so the file is narrowed, while 0600
        // gives 0.
        if ((st.st_mode & 077) != 0) {
            // Someone else could read it: narrow it before use.
            if (::chmod(path.c_str(), 0600) != 0) {
                error = "the credential key file is readable by others and cannot be restricted";
                return false;
            }
            engine::LogWarning("Credential key file permissions were too wide; restricted to the owner");
        }
        auto text = ReadFile(path);
        std::size_t len = 0;
        // sodium_hex2bin skips the listed blanks and refuses more bytes than the key holds; the
        // length check catches a file that is too short.
        if (!text || sodium_hex2bin(key, crypto_secretbox_KEYBYTES, text->data(), text->size(), " \r\n", &len,
                                    nullptr) != 0 ||
            len != crypto_secretbox_KEYBYTES) {
            if (text) sodium_memzero(text->data(), text->size());
            error = "the credential key file is unreadable";
            return false;
        }
        sodium_memzero(text->data(), text->size());
        return true;
    }
    if (!create) {
        error = "no credential key";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    ::chmod(path.parent_path().c_str(), 0700);
    crypto_secretbox_keygen(key);
    // 32 key bytes make 64 digits plus the terminator that sodium_bin2hex writes, whose place the
    // newline then takes.
    std::string hex(crypto_secretbox_KEYBYTES * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), key, crypto_secretbox_KEYBYTES);
    hex.back() = '\n';
    bool ok = WriteFileAtomic(path, hex, 0600, &error);
    sodium_memzero(hex.data(), hex.size());
    return ok;
}

bool CredentialStore::Load(std::map<std::string, std::string>& entries, std::string& error) const {
    entries.clear();
    auto blob = ReadFile(options_.dataFile);
    if (!blob) return true;  // nothing stored yet
    const std::size_t head = kMagic.size() + crypto_secretbox_NONCEBYTES;
    // The layout is mark, nonce, authentication tag, ciphertext: 8 + 24 + 16 bytes before the
    // text, so an empty map ("{}") gives 50 bytes. The minimum size also keeps the subtraction for
    // `plain` from wrapping below zero.
    if (blob->size() < head + crypto_secretbox_MACBYTES || blob->compare(0, kMagic.size(), kMagic) != 0) {
        error = "the credential file is not in the expected format";
        return false;
    }
    Wiped key(crypto_secretbox_KEYBYTES);
    if (!Key(key.data(), false, error)) return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(blob->data() + kMagic.size());
    const auto* cipher = reinterpret_cast<const unsigned char*>(blob->data() + head);
    std::size_t cipherLen = blob->size() - head;
    Wiped plain(cipherLen - crypto_secretbox_MACBYTES);
    // The tag is checked before anything is decrypted, so a wrong key and an altered file give the
    // same error.
    if (crypto_secretbox_open_easy(plain.data(), cipher, cipherLen, nonce, key.data()) != 0) {
        error = "the credential file cannot be opened with this key";
        return false;
    }
    try {
        auto doc = nlohmann::json::parse(plain.bytes.begin(), plain.bytes.end());
        for (auto& [k, v] : doc.items()) entries[k] = v.get<std::string>();
    } catch (const std::exception&) {
        entries.clear();
        error = "the credential file content is damaged";
        return false;
    }
    return true;
}

bool CredentialStore::Save(const std::map<std::string, std::string>& entries, std::string& error) {
    Wiped key(crypto_secretbox_KEYBYTES);
    if (!Key(key.data(), true, error)) return false;
    std::string plain = nlohmann::json(entries).dump();
    std::string blob(kMagic);
    blob.resize(kMagic.size() + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    auto* nonce = reinterpret_cast<unsigned char*>(blob.data() + kMagic.size());
    // Each write takes a new nonce, because the same key serves every save and secretbox must not
    // use one nonce twice with it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), nonce, key.data());
    sodium_memzero(plain.data(), plain.size());
    return WriteFileAtomic(options_.dataFile, blob, 0600, &error);
}

bool CredentialStore::Set(std::string_view name, std::string_view value, std::string* error) {
    std::lock_guard lock(mutex_);
    std::string err;
    // Every exit goes through here, so lastError_ mirrors the outcome, and the log names the entry
    // but not its value.
    auto finish = [&](bool ok) {
        lastError_ = ok ? "" : err;
        if (!ok) {
            engine::LogError("Credential store: cannot store entry \"" + std::string(name) + "\": " + err);
            if (error) *error = err;
        }
        return ok;
    };
    if (!ValidName(name)) {
        err = "entry names are 1 to 128 printable characters";
        return finish(false);
    }
    std::map<std::string, std::string> entries;
    if (!Load(entries, err)) {
        // Keep what cannot be read instead of writing over it.
        std::filesystem::path aside = options_.dataFile;
        aside += ".unreadable";
        std::error_code ec;
        std::filesystem::rename(options_.dataFile, aside, ec);
        // If the move fails, nothing is written and `err` still holds the reason given by Load.
        if (ec) return finish(false);
        engine::LogWarning("Credential store: " + err + "; kept it as " + aside.filename().string() +
                           " and started a new one");
        entries.clear();
        err.clear();
    }
    entries[std::string(name)] = std::string(value);
    bool ok = Save(entries, err);
    for (auto& [k, v] : entries) sodium_memzero(v.data(), v.size());
    return finish(ok);
}

// nullopt means either no such entry or a failed load; LastError tells them apart, being empty in
// the first case.
std::optional<std::string> CredentialStore::Get(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> entries;
    std::string err;
    if (!Load(entries, err)) {
        lastError_ = err;
        engine::LogError("Credential store: " + err);
        return std::nullopt;
    }
    lastError_.clear();
    std::optional<std::string> out;
    if (auto it = entries.find(std::string(name)); it != entries.end()) out = it->second;
    for (auto& [k, v] : entries) sodium_memzero(v.data(), v.size());
    return out;
}

bool CredentialStore::Delete(std::string_view name, std::string* error) {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> entries;
    std::string err;
    // Unlike in Set, a failed load leaves the file where it is. Deleting a name that is not there
    // succeeds without a write.
    bool ok = Load(entries, err);
    if (ok && entries.erase(std::string(name)) > 0) ok = Save(entries, err);
    for (auto& [k, v] : entries) sodium_memzero(v.data(), v.size());
    lastError_ = ok ? "" : err;
    if (!ok) {
        engine::LogError("Credential store: cannot delete entry \"" + std::string(name) + "\": " + err);
        if (error) *error = err;
    }
    return ok;
}

std::string CredentialStore::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

}  // namespace sdk
