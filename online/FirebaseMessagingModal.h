#pragma once
// One outgoing push message between players, and its data entries as the relay's one text field.
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct FirebaseMessagingModal {
    // Entries in order, one per key.
    using Data = std::vector<std::pair<std::string, std::string>>;

    std::string title;
    std::string body;
    std::string clientID;  // push token of the receiving device; used only to address this message
    bool isOnlyInAppMessaging = false;
    std::optional<Data> data;

    // "" without entries; else key "∀" value "Σ" for each entry in order, with "∀", "Σ" and "\" inside a key or
    // value written behind a "\", so that names holding them arrive whole.
    std::string GetSerializedData() const;
};
