#pragma once
// The backend's error codes: one table shared by the server and the client library.
#include <optional>
#include <string>
#include <string_view>

namespace backend {

enum class ErrorCode : int {
    UnknownError = 1,
    ConnectionError = 2,
    InternalServerError = 500,
    InvalidRequest = 1000,
    AccountNotFound = 1001,
    InvalidUsername = 1002,
    InvalidPassword = 1003,
    InvalidDisplayName = 1004,
    InvalidUsernameOrPassword = 1005,
    NotAuthenticated = 1006,
    SessionExpired = 1007,
    AccountLocked = 1008,
    UsernameNotAvailable = 1009,
    LoginThrottled = 1010,
    RequestTooLarge = 1011,
    TooManyKeys = 1012,
    DataValueTooLarge = 1013,
    InvalidKey = 1014,
    FunctionNotFound = 1015,
    RateLimited = 1016,
    InvalidSocialToken = 1017,
    NotFound = 1018,
    InvalidDeviceToken = 1019,
    StorageError = 1039,
    NameNotAvailable = 1058,
};

// The published name of a code ("AccountNotFound"); the code in decimal when it has none.
std::string ErrorName(int code);
inline std::string ErrorName(ErrorCode code) { return ErrorName(static_cast<int>(code)); }
// The code of a published name (exact, case-sensitive).
std::optional<int> ErrorCodeFromName(std::string_view name);
// The HTTP status the server answers with for a code.
int ErrorHttpStatus(int code);

}  // namespace backend
