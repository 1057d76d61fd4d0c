#include "online/RelayReply.h"

#include <array>

#include "platform/backend/Errors.h"
#include "platform/engine/Log.h"

namespace relayreply {

namespace {

// The game's own server error codes by value.
constexpr std::array<std::string_view, 24> kOwnCodes = {
    "ConnectionError",       "PlayerAlreadyHaveClan",   "NotDeleted",          "PlayerNoClan",
    "NotUpdated",            "ParseDataError",          "PlayerNotFounded",    "GuestsUninvitableToClan",
    "AlreadyInvitedToClan",  "PlayerMaxInvitations",    "ClanFull",            "NoClanFound",
    "ClanRequestsFull",      "ClanAlreadyRequested",    "ClanAlreadyMember",   "AlreadyClan",
    "NotGetted",             "AlreadyMyFriend",         "AlreadyFriendRequest", "NotSentNotification",
    "NotSentFriendRequestToMe", "PlayerIsNotFriend",    "MaxFriendsReached",   "PlayerMaxFriendsReached"};

ServerError Own(int code, const char* text) { return ServerError{code, std::string(kOwnCodes[code]), text}; }

}  // namespace

ServerError ConnectionError() { return Own(0, "Connection error"); }
ServerError ParseDataError() { return Own(5, "Parse data error"); }

ServerError FromText(const std::string& text) {
    for (std::size_t i = 0; i < kOwnCodes.size(); ++i)
        if (kOwnCodes[i] == text) return ServerError{static_cast<int>(i), text, text};
    if (auto code = backend::ErrorCodeFromName(text)) return ServerError{*code, text, text};
    engine::LogWarning("UnknownType : " + text);
    return ServerError{-1, text, text};
}

std::optional<ServerError> ReadReply(std::string_view reply) {
    if (reply.find(kSuccess) != std::string_view::npos) return std::nullopt;
    auto at = reply.find(kError);
    if (at == std::string_view::npos) return ParseDataError();
    std::string_view rest = reply.substr(at + kError.size());
    if (!rest.empty()) {
        // One separator character, a whole UTF-8 sequence.
        auto lead = static_cast<unsigned char>(rest[0]);
        std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        rest.remove_prefix(std::min(n, rest.size()));
    }
    return FromText(std::string(rest));
}

bool AddressAllowed(std::string_view url) {
    if (url.starts_with("https://")) return url.size() > 8;
    if (!url.starts_with("http://")) return false;
    std::string_view host = url.substr(7);
    host = host.substr(0, host.find('/'));
    if (host.starts_with("[")) {
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace relayreply
