/*
 * Shortens player-data JSON by swapping long quoted names for short ones after dumping, and swaps
 * them back before parsing. Both directions walk the same table, so text from SerializeObject can
 * be read by DeserializeObject.
 */
#include "foundation/JsonConverterForPlayerData.h"

namespace {

// The search resumes behind the inserted text, so a replacement is never scanned again and the
// loop ends even if `to` contains `from`.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// With the quotes included, only a whole string matches: "clanID" is replaced, "myclanID" is not.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// Each pair is long name, then short name. Short names must be unique, or lengthening could not
// tell them apart, and changing one leaves text already saved with the old one unmapped.
const std::vector<std::pair<std::string, std::string>>& JsonConverterForPlayerData::replaces() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"weaponID", "id"},
        {"weaponLevel", "lv"},
        {"isRented", "rnt"},
        {"remainingRentClaim", "rrc"},
        {"lastRentDate", "lrd"},
        {"attachments", "att"},
        {"usingScopeAttachmentID", "sc"},
        {"usingCompensatorAttachmentID", "co"},
        {"usingStockAttachmentID", "st"},
        {"usingClipAttachmentID", "cl"},
        {"usingSkinAttachmentID", "sk"},
        {"usingKeychainAttachmentID", "kc"},
        {"clanID", "cid"},
        {"clanName", "cn"},
        {"clanScore", "cs"},
    };
    return table;
}

std::string JsonConverterForPlayerData::SerializeObject(const nlohmann::ordered_json& obj) {
    std::string text = obj.dump();
    // For example, {"weaponID":7,"weaponLevel":2} becomes {"id":7,"lv":2}.
    for (const auto& [longName, shortName] : replaces()) ReplaceAll(text, Quoted(longName), Quoted(shortName));
    return text;
}

std::string JsonConverterForPlayerData::Lengthen(std::string_view jsonStr) {
    std::string text(jsonStr);
    for (const auto& [longName, shortName] : replaces()) ReplaceAll(text, Quoted(shortName), Quoted(longName));
    return text;
}
