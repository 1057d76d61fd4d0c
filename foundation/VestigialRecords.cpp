/*
 * Converts PlayerWeaponData to and from JSON, and fills RemapFinder's fields with one value
 * remapped in 24 ways.
 */
#include "foundation/VestigialRecords.h"

void to_json(nlohmann::ordered_json& j, const PlayerWeaponData& d) {
    j = nlohmann::ordered_json::object();
    j["weaponID"] = d.weaponID;
    j["weaponLevel"] = d.weaponLevel;
    j["isRented"] = d.isRented;
    j["remainingRentClaim"] = d.remainingRentClaim;
    // An absent date is written as null, so the key is there in either case and from_json reads it
    // back as no date.
    if (d.lastRentDate)
        j["lastRentDate"] = Extension::ConvertDateTimeToString(*d.lastRentDate);
    else
        j["lastRentDate"] = nullptr;
}

void from_json(const nlohmann::ordered_json& j, PlayerWeaponData& d) {
    // Resetting first means a missing key yields the default, not what d held before.
    d = PlayerWeaponData{};
    if (auto it = j.find("weaponID"); it != j.end() && !it->is_null()) d.weaponID = it->get<std::string>();
    if (auto it = j.find("weaponLevel"); it != j.end()) d.weaponLevel = it->get<int>();
    if (auto it = j.find("isRented"); it != j.end()) d.isRented = it->get<bool>();
    if (auto it = j.find("remainingRentClaim"); it != j.end()) d.remainingRentClaim = it->get<int>();
    if (auto it = j.find("lastRentDate"); it != j.end() && !it->is_null())
        d.lastRentDate = Extension::ConvertStringToDateTime(it->get<std::string>());
}

void RemapFinder::Remap(float value, float min1, float max1, float min2, float max2) {
    using R = Extension::RemapType;
    // The order matters: index i receives RemapType i + 1, so f3, at index 2, gets type 3.
    float* out[] = {&f1, &f2, &f3, &f4, &f5, &f6, &f7, &f8, &f9, &f10, &f11, &f12,
                    &f13, &f14, &f15, &f16, &f17, &f18, &f19, &f20, &f21, &f22, &f23, &f24};
    for (int i = 0; i < 24; ++i) *out[i] = Extension::Remap(static_cast<R>(i + 1), value, min1, max1, min2, max2);
}
