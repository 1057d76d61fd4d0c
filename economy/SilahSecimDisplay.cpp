// SilahSecim, display side: stat panel and stars, rarity colours and tag, catalogue locks, equipped markers,
// the loadout strip and the skill icons.
#include <algorithm>
#include <string>

#include "economy/SilahSecim.h"
#include "foundation/Extension.h"
#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

// Fills the shop's widgets from the weapon catalogue, the current selection and the saved profile.
// The stat, skill and rarity panels look up one entry through the open class and currentGunIndex,
// and leave their widgets as they were when there is none, as in the armour section. The catalogue
// and loadout refreshes instead walk whole tables or the profile's equipped ids. Selection, level
// and playerLvl are only read here, so they must be set before a refresh is called. Most widgets
// are checked for null first, so a screen may leave some unassigned.
Profile* Prof() {
    SaveManager* sm = SM::sm();
    return sm && sm->profile ? sm->profile.get() : nullptr;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Indexed by the numeric value of a weapon's rarity, in the same order as the colour arrays built
// in RarityUpdate and UpdateShopUI. A new rarity needs an entry in all three and a wider range
// check in both methods.
const char* kRarityTags[] = {"COMMON", "UNCOMMON", "RARE", "EPIC", "LEGENDARY"};

}  // namespace

// Damage is the base value plus one step for each level reached. With base 30, steps {2, 3, 4} and
// level 2, it shows 35, a maximum of 39 and "+4" for the next level.
void SilahSecim::StatsPlusUpdate() {
    const int cls = OpenClassIndex();
    const WeaponStats* w = cls >= 0 ? Entry(ClassTable(cls), currentGunIndex) : nullptr;
    if (!w) return;
    const auto& steps = w->upgradeDamage;
    const int n = static_cast<int>(steps.size());
    float current = w->damage, max = w->damage;
    // Both sums are capped by the number of steps, so a level or maxUpgrade beyond the list adds
    // nothing and never reads past its end.
    for (int i = 0; i < std::min(currentGunLevel, n); ++i) current += steps[static_cast<std::size_t>(i)];
    for (int i = 0; i < std::min(maxUpgrade, n); ++i) max += steps[static_cast<std::size_t>(i)];
    if (damageText_Max) damageText_Max->SetText("MAX : " + Extension::ShortNumber(max));
    if (damageText) damageText->SetText(Extension::ShortNumber(current));
    // The step at index currentGunLevel is the one the next upgrade would add. The comparison also
    // guards that index: at the last level the text is emptied instead.
    if (damagePlusText)
        damagePlusText->SetText(currentGunLevel < std::min(maxUpgrade, n)
                                    ? "+" + Extension::ShortNumber(steps[static_cast<std::size_t>(currentGunLevel)])
                                    : "");
    // The bar is full at 1000 damage; anything higher is clamped, while the text still shows the
    // real figure.
    if (damageSlider) damageSlider->SetValue(Clamp01(current / 1000.0f));
    if (mobilityText) mobilityText->SetText(Extension::ShortNumber(w->moveSpeed));
    if (mobilityPlusText) mobilityPlusText->SetText("");
    if (mobilitySlider) mobilitySlider->SetValue(Clamp01(w->moveSpeed / 10.0f));
}

// Star i is lit while i is below the level, so level 3 lights stars 0 to 2. No catalogue entry is
// needed, only currentGunLevel.
void SilahSecim::StarDuzenle() {
    const std::string lvl = "+" + std::to_string(currentGunLevel);
    if (gunLvlText) gunLvlText->SetText(lvl);
    if (gunLvlText_Upgrade) gunLvlText_Upgrade->SetText(lvl);
    for (auto* row : {&stars, &starsUpgrade})
        for (std::size_t i = 0; i < row->size(); ++i)
            if ((*row)[i]) (*row)[i]->SetIsEnabled(static_cast<int>(i) < currentGunLevel);
}

void SilahSecim::StatDuzenle() {
    const int cls = OpenClassIndex();
    const WeaponStats* w = cls >= 0 ? Entry(ClassTable(cls), currentGunIndex) : nullptr;
    if (!w) return;
    SkillInfoUpdate();
    if (gunName) gunName->SetText(w->name);
    if (capacityText) capacityText->SetText(std::to_string(w->bulletsPerClip) + "/" + std::to_string(w->reserveBullets));
    if (reloatTimeText) reloatTimeText->SetText(Extension::ShortNumber(w->reloadTime) + " s");
    // A smaller fireRate gives a fuller bar: 0.1 gives 0.8, and 0.5 or more gives an empty one.
    if (fireRateSlider) fireRateSlider->SetValue(Clamp01((0.5f - w->fireRate) * 2.0f));
    if (fireRateText) fireRateText->SetText(Extension::FixedTwoFormat(w->fireRate) + " s");
    // Also inverted: an accuracy value of 0 fills the bar, 6 gives 0.75, and 24 or more empties
    // it. The text beside it shows the raw value.
    if (accuracySlider) accuracySlider->SetValue(Clamp01((12.0f - w->accuracy / 2.0f) / 12.0f));
    if (accuracyText) accuracyText->SetText(Extension::ShortNumber(w->accuracy));
}

void SilahSecim::SkillInfoUpdate() {
    const int cls = OpenClassIndex();
    const WeaponStats* w = cls >= 0 ? Entry(ClassTable(cls), currentGunIndex) : nullptr;
    if (!w) return;
    Show(vampireHitGO, w->vampireHitSkill);
    Show(healthRegeneretionGO, w->healthRegenerationSkill);
    Show(criticalChanceGO, w->criticalStrikeChanceSkill);
    Show(criticalBulletGO, w->criticalBulletSkill);
    Show(armorVampireGO, w->armorHitSkill);
    Show(armoregenerationGO, w->armorRegenenerationSkill);
    Show(scopeGO, w->zoomSkill);
    Show(headHunterGO, w->headHunterSkill);
    Show(speedGO, w->speedMoveSkill);
    Show(healthKitGO, w->extraHeathKitSkill);
    // Runs after the icons have been switched, so that the grid lays out the new set.
    if (skillGrid) skillGrid->Reposition();
}

void SilahSecim::RarityUpdate() {
    const int cls = OpenClassIndex();
    const WeaponStats* w = cls >= 0 ? Entry(ClassTable(cls), currentGunIndex) : nullptr;
    if (!w) return;
    const int r = static_cast<int>(w->rarity);
    const engine::Color colours[] = {commonColor, uncommonColor, rareColor, epicColor, legendaryColor};
    // A rarity outside 0 to 4 keeps the previous tag text and colour.
    if (r >= 0 && r < 5) {
        if (rarityTag_Label) rarityTag_Label->SetText(kRarityTags[r]);
        if (raritySpriteRenderer) raritySpriteRenderer->color = colours[r];
    }
    // The sprite's own colour is the source for the tag and its label, so without that sprite
    // neither is recoloured.
    if (raritySpriteRenderer) {
        const engine::Color c = raritySpriteRenderer->color;
        if (rarityTag_Sprite) rarityTag_Sprite->color = c;
        if (rarityTag_Label) rarityTag_Label->color = c;
    }
}

void SilahSecim::UpdateShopUI() {
    // These three arrays are indexed by class, so their order must follow the Cls enum.
    const std::vector<R<ui::UISprite>>* sprites[] = {&pistolSprites, &smgSprites, &rifleSprites,
                                                      &shotgunSprites, &sniperSprites, &machineSprites};
    const std::vector<R<ui::UILabel>>* names[] = {&pistolNames, &smgNames, &rifleNames,
                                                   &shotgunNames, &sniperNames, &machineGunNames};
    const std::vector<R<ui::UISprite>>* rarities[] = {&pistolRaritySprites, &smgRaritySprites, &rifleRaritySprites,
                                                       &shotgunRaritySprites, &sniperRaritySprites,
                                                       &machineGunRaritySprites};
    const engine::Color colours[] = {commonColor, uncommonColor, rareColor, epicColor, legendaryColor};
    const bool heroes = GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik;
    for (int cls = 0; cls < kClasses; ++cls) {
        const Table& table = ClassTable(cls);
        for (std::size_t i = 0; i < table.size(); ++i) {
            const WeaponStats* w = table[i].get();
            if (!w) continue;
            // In the Tessik project the icons and names stay as the content set them; the rarity
            // colours below still apply.
            if (!heroes) {
                // Each widget list is checked for its own length, so one shorter than the weapon
                // table just leaves the remaining weapons without that widget.
                if (i < sprites[cls]->size() && (*sprites[cls])[i]) (*sprites[cls])[i]->SetSpriteName(w->spriteName);
                if (i < names[cls]->size() && (*names[cls])[i]) (*names[cls])[i]->SetText(w->name);
            }
            const int r = static_cast<int>(w->rarity);
            if (r >= 0 && r < 5 && i < rarities[cls]->size() && (*rarities[cls])[i])
                (*rarities[cls])[i]->color = colours[r];
        }
    }
    RarityUpdate();
}

void SilahSecim::GunLvlTextUpdate() {
    struct Row {
        int cls;
        std::vector<R<ui::UILabel>>* labels;
        std::vector<GO>* locks;
    };
    // Each row carries its own class, so unlike the arrays in UpdateShopUI the order here is free.
    const Row rows[] = {{SMG, &gunLevelText_SMG, &gunLock_SMG}, {Rifle, &gunLevelText_RIFLE, &gunLock_RIFLE},
                        {Shotgun, &gunLevelText_SHOTGUN, &gunLock_SHOTGUN},
                        {Sniper, &gunLevelText_SNIPER, &gunLock_SNIPER},
                        {MachineGun, &gunLevelText_MACHINEGUN, &gunLock_MACHINEGUN},
                        {Pistol, &gunLevelText_PISTOL, &gunLock_PISTOL}};
    for (const Row& row : rows) {
        const Table& table = ClassTable(row.cls);
        for (std::size_t i = 0; i < row.labels->size() && i < table.size(); ++i) {
            const WeaponStats* w = table[i].get();
            auto& label = (*row.labels)[i];
            // An entry without a label is skipped whole, so its lock object is not updated either.
            if (!w || !label) continue;
            // Reaching the unlock level is enough: for a weapon unlocked at 5, player level 4
            // shows "LEVEL 5" and the lock, while level 5 clears both.
            const bool locked = playerLvl < w->GetUnLockLevel();
            label->SetText(locked ? "LEVEL " + std::to_string(w->GetUnLockLevel()) : "");
            if (i < row.locks->size()) Show((*row.locks)[i], locked);
        }
    }
}

// Refreshes only the open class's markers; the other classes keep theirs until their section is
// open and this runs again.
void SilahSecim::EquippedTextUpdate() {
    if (GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik) return;
    Profile* p = Prof();
    if (!p) return;
    int cls = OpenClassIndex();
    // The armour section has no class of its own, so the pistol markers are refreshed there.
    if (cls < 0) cls = Pistol;
    std::vector<GO>* markers[] = {&equippedPistolTexts, &equippedSmgTexts, &equippedRifleTexts,
                                  &equippedShotgunTexts, &equippedSniperTexts, &equippedMachineGunTexts};
    const int equipped[] = {p->Equiped_Pistol(), p->Equiped_SMG(), p->Equiped_Rifle(), p->Equiped_Shotgun(),
                            p->Equiped_Sniper(), p->Equiped_MachineGun()};
    auto& list = *markers[cls];
    // At most one marker is shown. An equipped id outside the list, such as -1, matches none and
    // hides them all.
    for (std::size_t i = 0; i < list.size(); ++i) Show(list[i], static_cast<int>(i) == equipped[cls]);
}

void SilahSecim::InvertoryUpdate() {
    Profile* p = Prof();
    if (!p) return;
    struct Slot {
        int cls, id;
        // Points at the level list held by the profile rather than copying it, so a slot is valid
        // only while the profile lives.
        const std::optional<PairList>* levels;
        R<ui::UISprite> sprite;
        R<ui::UILabel> name, level;
    };
    const Slot slots[] = {
        {Pistol, p->Equiped_Pistol(), &p->SilahSeviye_Pistol(), usedPistol, invertoryPistol_text, pistolLevel_text},
        {SMG, p->Equiped_SMG(), &p->SilahSeviye_SMG(), usedSMG, invertoryPrimary_text, primaryLevel_text},
        {Rifle, p->Equiped_Rifle(), &p->SilahSeviye_Rifle(), usedRifle, usedRifleText, UsedRifleLevelText},
        {Shotgun, p->Equiped_Shotgun(), &p->SilahSeviye_Shotgun(), usedShotgun, usedShotgunText, UsedShotgunLevelText},
        {Sniper, p->Equiped_Sniper(), &p->SilahSeviye_Sniper(), usedSniper, usedSniperText, UsedSniperLevelText},
        {MachineGun, p->Equiped_MachineGun(), &p->SilahSeviye_MachineGun(), usedMachineGun, usedMachineGUNText,
         UsedMachineGunLevelText},
    };
    for (const Slot& s : slots) {
        const Table& table = ClassTable(s.cls);
        // The order of the tests matters: the id is checked against both ends before it is used as
        // an index, and only then is the entry tested for null.
        const bool none = s.id < 0 || s.id >= static_cast<int>(table.size()) || !table[static_cast<std::size_t>(s.id)];
        if (none) {
            if (s.sprite) s.sprite->SetSpriteName("");
            if (s.name) s.name->SetText("---");
            if (s.level) s.level->SetText("---");
            // An empty slot is blanked explicitly, so the weapon shown there before does not
            // linger.
            continue;
        }
        const WeaponStats* w = table[static_cast<std::size_t>(s.id)].get();
        if (s.sprite) s.sprite->SetSpriteName(w->spriteName);
        if (s.name) s.name->SetText(w->name);
        if (s.level) s.level->SetText(std::to_string(Profile::GetSilahSeviye(*s.levels, s.id)));
    }
}

void SilahSecim::SkillUpdate() {
    if (skillGrid) skillGrid->Reposition();
    // The match reads the skills of the equipped SMG-class weapon from these preferences.
    Profile* p = Prof();
    if (!p) return;
    // Uses the equipped SMG, not the weapon on display, so browsing other weapons does not change
    // what is written.
    const WeaponStats* w = Entry(weaopanStats_SMG, p->Equiped_SMG());
    // Without an entry the preferences keep the values of the last write.
    if (!w) return;
    const std::pair<const char*, bool> skills[] = {
        {"vampireHitSkill", w->vampireHitSkill},
        {"healthRegenerationSkill", w->healthRegenerationSkill},
        {"criticalStrikeChanceSkill", w->criticalStrikeChanceSkill},
        {"criticalBulletSkill", w->criticalBulletSkill},
        {"armorHitSkill", w->armorHitSkill},
        {"armorRegenenerationSkill", w->armorRegenenerationSkill},
        {"zoomSkill", w->zoomSkill},
        {"headHunterSkill", w->headHunterSkill},
        {"speedMoveSkill", w->speedMoveSkill},
        {"chargeShotSkill", w->chargeShotSkill},
        {"extraHeathKitSkill", w->extraHeathKitSkill},
    };
    // Skills the weapon lacks are written as 0, which clears those left by the previously equipped
    // one.
    for (const auto& [key, on] : skills) engine::PlayerPrefs::SetInt(key, on ? 1 : 0);
}
