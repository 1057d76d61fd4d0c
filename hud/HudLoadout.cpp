// HudControl: perk bonuses of the weapon class in hand.
#include "foundation/PerkData.h"
#include "hud/HudControl.h"
#include "platform/engine/PlayerPrefs.h"

using engine::PlayerPrefs;

void HudControl::PerkRefresh(int switchWeaponIndex) {
    extraPerkValue_Damage = 0;
    extraPerkValue_Accuracy = 1;
    extraPerkValue_ReloadSpeed = 0;
    extraPerkValue_FireRate = 1;
    extraPerkValue_MoveSpeed = 0;
    switch (switchWeaponIndex) {
        case 1: perk_Stats_Current = &perk_Stats_SMG; sectionTitle = smgTitle; break;
        case 2: perk_Stats_Current = &perk_Stats_Rifle; sectionTitle = rifleTitle; break;
        case 3: perk_Stats_Current = &perk_Stats_Shotgun; sectionTitle = shotgunTitle; break;
        case 4: perk_Stats_Current = &perk_Stats_Sniper; sectionTitle = sniperTitle; break;
        case 5: perk_Stats_Current = &perk_Stats_MachineGun; sectionTitle = machineGunTitle; break;
        case 6: perk_Stats_Current = &perk_Stats_Pistol; sectionTitle = pistolTitle; break;
        default: break;  // the knife keeps the last class's table
    }
    if (!perk_Stats_Current) return;
    for (std::size_t i = 0; i < perk_Stats_Current->size(); ++i) {
        const PerkData* perk = (*perk_Stats_Current)[i].get();
        if (!perk) continue;
        const std::string n = sectionTitle + std::to_string(i);
        if (PlayerPrefs::GetInt("Perk_Purchaced_" + n, 0) == 0) continue;
        // Levels past the perk's upgrade list count its whole list (ValueAt stops at its end).
        float v = perk->ValueAt(PlayerPrefs::GetInt("Perk_Level_" + n, 0));
        switch (perk->perkType) {
            case PerkData::PerkType::damage: extraPerkValue_Damage = v; break;
            case PerkData::PerkType::fireRate: extraPerkValue_FireRate = v; break;
            case PerkData::PerkType::Accuracy: extraPerkValue_Accuracy = v; break;
            case PerkData::PerkType::moveSpeed: extraPerkValue_MoveSpeed = v; break;
            case PerkData::PerkType::reloadSpeed: extraPerkValue_ReloadSpeed = v; break;
        }
    }
}
