/*
 * Flattens a message's data entries into one string, escaping the two marker characters and the
 * backslash on the way.
 */
#include "online/FirebaseMessagingModal.h"

#include <string_view>

namespace {

constexpr std::string_view kSeparator = "\xE2\x88\x80";  // ∀
constexpr std::string_view kEnd = "\xCE\xA3";            // Σ

void AppendEscaped(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view rest = text.substr(i);
        // One backslash precedes the marker's first byte; its remaining bytes match no marker
        // start and are copied plainly by the next passes.
        if (rest.starts_with(kSeparator) || rest.starts_with(kEnd) || rest[0] == '\\') out.push_back('\\');
        out.push_back(rest[0]);
    }
}

}  // namespace

std::string FirebaseMessagingModal::GetSerializedData() const {
    std::string out;
    if (!data) return out;
    for (const auto& [key, value] : *data) {
        AppendEscaped(out, key);
        out += kSeparator;
        AppendEscaped(out, value);
        out += kEnd;
    }
    return out;
}
