// Feeds arbitrary bytes to the room-ticket check. The first byte picks the mode:
//   even: the rest is a token, checked as it stands;
//   odd:  the rest is a payload, signed with the fuzzer's key and checked (reaching the payload reader).
// A token that verifies must carry a future expiry.
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ticket/RoomTicket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ticket::Key key{};  // all zero: the seed corpus is signed with it
    constexpr std::int64_t now = 1'000'000;
    if (size == 0) {
        ticket::Verify({}, key, now);
        return 0;
    }
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string token = rest;
    if (data[0] & 1) {
        const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
        std::string b64(sodium_base64_encoded_len(rest.size(), variant), '\0');
        sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(rest.data()), rest.size(), variant);
        std::string head = "v1." + std::string(b64.c_str());
        unsigned char mac[crypto_auth_BYTES];
        crypto_auth(mac, reinterpret_cast<const unsigned char*>(head.data()), head.size(), key.data());
        std::string sig(sodium_base64_encoded_len(sizeof mac, variant), '\0');
        sodium_bin2base64(sig.data(), sig.size(), mac, sizeof mac, variant);
        token = head + "." + sig.c_str();
    }
    auto t = ticket::Verify(token, key, now);
    if (t && t->expiresAt <= now) std::abort();
    return 0;
}
