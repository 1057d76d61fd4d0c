#pragma once
// Records of the game's data vocabulary that no running path reads.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Extension.h"

class Score_Class {
public:
    int _rank = 0;
    std::string _username;
    int _score = 0;
    int _countryID = 0;
    Score_Class() = default;
    Score_Class(int rank, std::string username, int score, int countryID)
        : _rank(rank), _username(std::move(username)), _score(score), _countryID(countryID) {}
};

class Cost {
public:
    enum class CostType { Gold = 0, Cash = 1 };
    int Value = 0;
    CostType Type = CostType::Gold;
    Cost() = default;
    Cost(int value, CostType type) : Value(value), Type(type) {}
};

class AttachmentsGroup {
public:
    std::string scopeID, compensatorID, stockID, clipID, skinID, keychainID;
    std::vector<std::string> allUsingAttachments;
};

class PlayerWeaponData {
public:
    std::string weaponID;
    int weaponLevel = 0;
    bool isRented = false;
    int remainingRentClaim = 0;
    std::optional<Extension::DateTime> lastRentDate;

    int GetNextLevelUpgradeIndex() const { return weaponLevel; }
};
void to_json(nlohmann::ordered_json& j, const PlayerWeaponData& d);
void from_json(const nlohmann::ordered_json& j, PlayerWeaponData& d);

// Stores variants of the linear remap (value - a) / (b - a) * (d - c) + c with the four bounds in
// different assignments; f3 is the plain remap from min1..max1 onto min2..max2.
class RemapFinder {
public:
    float f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0, f6 = 0, f7 = 0, f8 = 0, f9 = 0, f10 = 0, f11 = 0, f12 = 0,
          f13 = 0, f14 = 0, f15 = 0, f16 = 0, f17 = 0, f18 = 0, f19 = 0, f20 = 0, f21 = 0, f22 = 0, f23 = 0, f24 = 0;
    void Remap(float value, float min1, float max1, float min2, float max2);
};
