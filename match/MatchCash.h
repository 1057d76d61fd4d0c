#pragma once
// In-match cash, local to each client: kills and round wins earn, ammunition refills and purchases spend.
// Kept in negated form: cash = GameSettings::cnst - totalCash. The change text and the two indicator colours are
// state for the HUD to draw.
#include <string>

#include "platform/engine/Math.h"

class MatchCash {
public:
    enum class Sound { None, Buy, CashRegister };
    static constexpr int kRefillPrice = 100;
    static constexpr int kRoundWinBodyPart = -1;

    int totalCash = 0;
    std::string scoreToAddTmp = "+ 100";
    engine::Color currentAddingCashColor;
    engine::Color currentTotalCashColor;
    engine::Color addingColor{0, 1, 0, 0.75f};
    engine::Color substractingColor{1, 0.71f, 0.109f, 0.75f};
    engine::Color addingColorFadeTo{0, 0, 0, 0};
    bool addingKillCash = false;

    // Start of a map scene: cash 0, colours at rest.
    void ResetCash();
    int GetCash() const;
    // Pays for a kill by the victim's last body part (0 head 150, -1 round win 500, other 100; below -1 nothing).
    // True when the colour animation should start.
    bool AddKillCash(int bodyPart);
    // Spends for an ammunition refill (type -1, 100 when affordable) or a weapon class at `price` (0 or more).
    // Returns the sound to play; the colours change in every case.
    Sound SubstractCash(int type, int price);
    // Starts the colour animation's state; false when it already runs.
    bool BeginCashColors();
    // One frame of the colour animation; false once it has finished.
    bool StepCashColors(float dt);
};
