/*
 * Translates error codes to names and HTTP statuses, and names back to codes, by searching one
 * constant table from the top. Nothing is modified after start-up, so the lookups need no lock.
 */
#include "platform/backend/Errors.h"

#include <array>

namespace backend {

namespace {

struct Entry {
    int code;
    const char* name;
    // Zero marks a code without a status of its own; ErrorHttpStatus answers 500 for it, as it
    // does for code 2.
    int http;
};

// Repeats the numbers and names of the ErrorCode enum, so a new code has to be added in both
// places.
constexpr std::array kTable = {
    Entry{1, "UnknownError", 500},
    Entry{2, "ConnectionError", 0},
    Entry{500, "InternalServerError", 500},
    Entry{1000, "InvalidRequest", 400},
    Entry{1001, "AccountNotFound", 404},
    Entry{1002, "InvalidUsername", 400},
    Entry{1003, "InvalidPassword", 400},
    Entry{1004, "InvalidDisplayName", 400},
    Entry{1005, "InvalidUsernameOrPassword", 401},
    Entry{1006, "NotAuthenticated", 401},
    Entry{1007, "SessionExpired", 401},
    Entry{1008, "AccountLocked", 403},
    Entry{1009, "UsernameNotAvailable", 409},
    Entry{1010, "LoginThrottled", 429},
    Entry{1011, "RequestTooLarge", 413},
    Entry{1012, "TooManyKeys", 400},
    Entry{1013, "DataValueTooLarge", 400},
    Entry{1014, "InvalidKey", 400},
    Entry{1015, "FunctionNotFound", 404},
    Entry{1016, "RateLimited", 429},
    Entry{1017, "InvalidSocialToken", 401},
    Entry{1018, "NotFound", 404},
    Entry{1019, "InvalidDeviceToken", 400},
    Entry{1039, "StorageError", 503},
    Entry{1058, "NameNotAvailable", 409},
};

}  // namespace

std::string ErrorName(int code) {
    for (const auto& e : kTable)
        if (e.code == code) return e.name;
    // This form does not convert back: 1234 gives "1234", for which ErrorCodeFromName finds
    // nothing.
    return std::to_string(code);
}

std::optional<int> ErrorCodeFromName(std::string_view name) {
    for (const auto& e : kTable)
        if (name == e.name) return e.code;
    return std::nullopt;
}

int ErrorHttpStatus(int code) {
    for (const auto& e : kTable)
        if (e.code == code) return e.http == 0 ? 500 : e.http;
    return 500;
}

}  // namespace backend
