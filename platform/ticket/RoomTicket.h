#pragma once
// Room tickets: the backend signs one for a logged-in player, the room server checks it.
// Format: "v1." + base64url(JSON payload) + "." + base64url(HMAC-SHA-512/256 of the first two parts).
// Payload: {"pid": player id, "name": display name, "region": region code, "exp": Unix seconds}.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ticket {

using Key = std::array<unsigned char, 32>;

struct RoomTicket {
    std::string playerId;
    std::string displayName;
    std::string region;          // the only region whose room servers accept it
    std::int64_t expiresAt = 0;  // Unix seconds
};

// A key from 64 hex digits; nullopt when the text is not one.
std::optional<Key> KeyFromHex(std::string_view hex);
std::string KeyToHex(const Key& key);
Key RandomKey();
// The key of 64 hex digits kept in `file`; when the file is missing, a new random key written there atomically
// with mode 0600 (`created` is then set). nullopt with `error` set when the file can't be read, holds something
// else, or can't be written.
std::optional<Key> LoadOrCreateKeyFile(const std::filesystem::path& file, std::string* error, bool* created = nullptr);

std::string Sign(const RoomTicket& t, const Key& key);

enum class VerifyError { None, Malformed, BadSignature, Expired };
const char* VerifyErrorName(VerifyError e);

// Checks the signature and the expiry against nowUnix. Any bytes are accepted as input (empty and truncated
// tokens are Malformed).
std::optional<RoomTicket> Verify(std::string_view token, const Key& key, std::int64_t nowUnix,
                                 VerifyError* error = nullptr);

}  // namespace ticket
