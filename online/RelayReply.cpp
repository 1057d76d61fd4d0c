/*
 * Sorts a relay reply into success, a named error or a parse error, and decides which URLs may be
 * used. The success marker is looked for first, so a reply holding both markers counts as success.
 */
#include "online/RelayReply.h"

#include <algorithm>

#include "platform/backend/HttpClient.h"

namespace relayreply {

ServerError ConnectionError() { return ServerError::Create(ServerErrorCode::ConnectionError); }
ServerError ParseDataError() { return ServerError::Create(ServerErrorCode::ParseDataError); }

ServerError FromText(const std::string& text) { return ServerError::Create(text); }

std::optional<ServerError> ReadReply(std::string_view reply) {
    if (reply.find(kSuccess) != std::string_view::npos) return std::nullopt;
    auto at = reply.find(kError);
    if (at == std::string_view::npos) return ParseDataError();
    std::string_view rest = reply.substr(at + kError.size());
    if (!rest.empty()) {
        // One separator character, a whole UTF-8 sequence.
        auto lead = static_cast<unsigned char>(rest[0]);
        // The lead byte gives the separator's length: ':' (0x3A) is below 0xC0, so one byte goes,
        // while 0xE2 means three. The min below keeps a sequence cut short from removing more than
        // is left.
        std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        rest.remove_prefix(std::min(n, rest.size()));
    }
    return FromText(std::string(rest));
}

bool AddressAllowed(std::string_view url) {
    backend::ParsedUrl u;
    return backend::ParseUrl(std::string(url), u) && backend::KeepsSecrets(u);
}

}  // namespace relayreply
