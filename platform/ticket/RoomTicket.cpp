/*
 * Issues and checks signed room tickets and manages the 32-byte key they depend on. Sign turns the
 * ticket into JSON, encodes it and appends a MAC; Verify goes the other way, checking the MAC
 * before it parses the payload and the expiry last. Both must be given the same key, which comes
 * from hex text, the random generator or a key file.
 */
#include "platform/ticket/RoomTicket.h"

#include <sodium.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

namespace ticket {
namespace {

// The static runs sodium_init once, even with several threads calling. A result of 1 means it was
// already initialised, so only negative values count as failure; after a failure each call throws.
void initSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium failed to initialise");
}

std::string b64(const unsigned char* data, std::size_t n) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string out(sodium_base64_encoded_len(n, variant), '\0');
    sodium_bin2base64(out.data(), out.size(), data, n, variant);
    // The encoded length includes the terminating NUL, which is cut off here: 32 bytes need a
    // buffer of 44 and leave 43 characters.
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

// Empty text decodes to nothing; the decoder is never handed a null buffer.
std::optional<std::vector<unsigned char>> unb64(std::string_view s) {
    if (s.empty()) return std::vector<unsigned char>{};
    // Decoded data is shorter than its base64 text, so the input length is always room enough.
    std::vector<unsigned char> out(s.size());
    std::size_t len = 0;
    // With no ignore list and no end pointer, a character outside the alphabet makes the whole
    // decode fail instead of ending it early.
    if (sodium_base642bin(out.data(), out.size(), s.data(), s.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    out.resize(len);
    return out;
}

std::array<unsigned char, crypto_auth_BYTES> mac(std::string_view signedPart, const Key& key) {
    std::array<unsigned char, crypto_auth_BYTES> m{};
    crypto_auth(m.data(), reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(),
                key.data());
    return m;
}

}  // namespace

std::optional<Key> KeyFromHex(std::string_view hex) {
    initSodium();
    Key k{};
    std::size_t len = 0;
    // The length must match exactly, so even a trailing newline is refused; LoadOrCreateKeyFile
    // trims the text before it calls this.
    if (hex.size() != 64) return std::nullopt;
    if (sodium_hex2bin(k.data(), k.size(), hex.data(), hex.size(), nullptr, &len, nullptr) != 0 ||
        len != k.size())
        return std::nullopt;
    return k;
}

std::string KeyToHex(const Key& key) {
    std::string out(key.size() * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), key.data(), key.size());
    // sodium_bin2hex also writes a NUL, hence 65 characters in the buffer and 64 returned.
    out.pop_back();
    return out;
}

Key RandomKey() {
    initSodium();
    Key k{};
    crypto_auth_keygen(k.data());
    return k;
}

std::optional<Key> LoadOrCreateKeyFile(const std::filesystem::path& file, std::string* error, bool* created) {
    auto fail = [&](std::string why) -> std::optional<Key> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (created) *created = false;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A failed open sets the fail bit without the end-of-file bit and is reported here, before
        // the empty text could be mistaken for a bad key.
        if (!in && !in.eof()) return fail("cannot read " + file.string());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
        auto key = KeyFromHex(text);
        if (!key) return fail(file.string() + " does not hold 64 hex digits");
        return key;
    }
    Key key = RandomKey();
    // The temporary file sits beside the target, so the rename stays within one directory and
    // readers never see a half-written key.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot write " + tmp.string());
    }
    ::chmod(tmp.c_str(), 0600);  // before the key goes in
    {
        // Truncating an existing file keeps its mode, so reopening doesn't undo the chmod.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << KeyToHex(key) << "\n";
        out.flush();
        if (!out) return fail("cannot write " + tmp.string());
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) return fail("cannot write " + file.string() + ": " + ec.message());
    if (created) *created = true;
    return key;
}

std::string Sign(const RoomTicket& t, const Key& key) {
    initSodium();
    nlohmann::ordered_json j;
    j["pid"] = t.playerId;
    j["name"] = t.displayName;
    j["region"] = t.region;
    j["exp"] = t.expiresAt;
    // dump throws when a string isn't valid UTF-8, so Sign can throw for such a name.
    std::string payload = j.dump();
    std::string head =
        "v1." + b64(reinterpret_cast<const unsigned char*>(payload.data()), payload.size());
    // The MAC covers the version prefix and the encoded text, not the JSON, so Verify needn't
    // reproduce the same serialisation.
    auto m = mac(head, key);
    return head + "." + b64(m.data(), m.size());
}

const char* VerifyErrorName(VerifyError e) {
    switch (e) {
        case VerifyError::None: return "none";
        case VerifyError::Malformed: return "malformed";
        case VerifyError::BadSignature: return "bad signature";
        case VerifyError::Expired: return "expired";
    }
    return "unknown";
}

std::optional<RoomTicket> Verify(std::string_view token, const Key& key, std::int64_t nowUnix,
                                 VerifyError* error) {
    initSodium();
    auto fail = [&](VerifyError e) -> std::optional<RoomTicket> {
        if (error) *error = e;
        return std::nullopt;
    };
    // substr clamps on short tokens, so an empty one fails the comparison instead of throwing.
    if (token.size() > 4096 || token.substr(0, 3) != "v1.") return fail(VerifyError::Malformed);
    auto dot = token.rfind('.');
    // In "v1.abc" the last dot is the prefix's own, at index 2; in "v1..abc" it is at 3 and the
    // payload is empty. Both are refused.
    if (dot == std::string_view::npos || dot <= 3) return fail(VerifyError::Malformed);
    std::string_view head = token.substr(0, dot);
    auto sig = unb64(token.substr(dot + 1));
    // crypto_auth_verify reads a fixed number of bytes, so the size has to be checked first.
    if (!sig || sig->size() != crypto_auth_BYTES) return fail(VerifyError::Malformed);
    if (crypto_auth_verify(sig->data(), reinterpret_cast<const unsigned char*>(head.data()), head.size(),
                           key.data()) != 0)
        return fail(VerifyError::BadSignature);
    auto payload = unb64(head.substr(3));
    if (!payload) return fail(VerifyError::Malformed);
    RoomTicket t;
    try {
        // A missing field, a wrong type or bad JSON throws, and the handler below turns that into
        // Malformed.
        auto j = nlohmann::json::parse(payload->begin(), payload->end());
        t.playerId = j.at("pid").get<std::string>();
        t.displayName = j.at("name").get<std::string>();
        t.region = j.at("region").get<std::string>();
        t.expiresAt = j.at("exp").get<std::int64_t>();
    } catch (const std::exception&) {
        return fail(VerifyError::Malformed);
    }
    // The expiry second itself is too late: a ticket with expiresAt 1000 passes at 999 and fails
    // at 1000.
    if (t.expiresAt <= nowUnix) return fail(VerifyError::Expired);
    if (error) *error = VerifyError::None;
    return t;
}

}  // namespace ticket
