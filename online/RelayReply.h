#pragma once
// The relay's answers read as backend errors: the transport failure, a reply without either marker, and the
// code name a "([ERROR])" reply carries.
#include <optional>
#include <string>
#include <string_view>

#include "online/ServerError.h"

namespace relayreply {

constexpr std::string_view kSuccess = "([SUCCESSFUL])";
constexpr std::string_view kError = "([ERROR])";

ServerError ConnectionError();
ServerError ParseDataError();
// The error named by a text: one of the game's own code names, else a backend code name, else the text alone
// (logged as "UnknownType : " and the text).
ServerError FromText(const std::string& text);

// None for a reply holding the success marker; else the error it reports. The text after "([ERROR])" and one
// separator character is the code name ("" when the reply ends sooner).
std::optional<ServerError> ReadReply(std::string_view reply);

// Push tokens travel only over HTTPS, or plain HTTP to this machine (the embedded backend).
bool AddressAllowed(std::string_view url);

}  // namespace relayreply
