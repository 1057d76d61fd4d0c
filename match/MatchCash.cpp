/*
 * Tracks cash as a distance below GameSettings::cnst and runs the colour fade that follows each
 * change. AddKillCash and SubstractCash set the text and jump both colours to the change's colour;
 * BeginCashColors then fixes the fade target, and StepCashColors moves towards rest until it
 * returns false.
 */
#include "match/MatchCash.h"

#include <algorithm>
#include <cmath>

#include "match/GameSettings.h"

namespace {
engine::Color Toward(engine::Color from, engine::Color to, float f) {
    return {from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
            from.a + (to.a - from.a) * f};
}
float Length(engine::Color c) { return std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a); }
}  // namespace

void MatchCash::ResetCash() {
    totalCash = GameSettings::cnst;
    currentAddingCashColor = addingColorFadeTo;
    currentTotalCashColor = engine::Color::White();
}

// Earning lowers totalCash and spending raises it: after a reset and one 150 head kill, totalCash
// is cnst - 150 and this gives 150.
int MatchCash::GetCash() const { return GameSettings::cnst - totalCash; }

bool MatchCash::AddKillCash(int bodyPart) {
    if (bodyPart < -1) return false;
    const int amount = bodyPart == kRoundWinBodyPart ? 500 : bodyPart == 0 ? 150 : 100;
    scoreToAddTmp = std::to_string(amount);
    totalCash -= amount;
    currentAddingCashColor = currentTotalCashColor = addingColor;
    // While a fade runs the answer is false, as the running steps carry on from the colours just
    // set.
    return !addingKillCash;
}

MatchCash::Sound MatchCash::SubstractCash(int type, int price) {
    scoreToAddTmp = "";
    Sound sound = Sound::None;
    if (type == -1) {
        if (GetCash() >= kRefillPrice) {
            scoreToAddTmp = std::to_string(kRefillPrice);
            totalCash += kRefillPrice;
            sound = Sound::Buy;
        }
    } else if (price >= 0) {
        scoreToAddTmp = std::to_string(price);
        totalCash += price;
        sound = Sound::CashRegister;
    }
    currentAddingCashColor = currentTotalCashColor = substractingColor;
    return sound;
}

bool MatchCash::BeginCashColors() {
    if (addingKillCash) return false;
    addingKillCash = true;
    // Must follow the colour change: the target copies that colour with alpha 0, so the text fades
    // out without shifting hue.
    addingColorFadeTo = currentAddingCashColor;
    addingColorFadeTo.a = 0;
    return true;
}

bool MatchCash::StepCashColors(float dt) {
    // White has length 2 over its four channels, while the adding colour has 1.25 and the
    // subtracting one about 1.44, so the length tells how far the fade is.
    if (std::fabs(Length(currentTotalCashColor) - 2.0f) > 0.01f) {
        // Each step closes a share of the remaining gap: dt 0.02 gives 1 percent. The approach
        // never quite lands by itself, hence the tolerance above and the exact values set at the
        // end.
        const float f = std::clamp(dt * 0.5f, 0.0f, 1.0f);
        currentTotalCashColor = Toward(currentTotalCashColor, engine::Color::White(), f);
        currentAddingCashColor = Toward(currentAddingCashColor, addingColorFadeTo, f);
        return true;
    }
    currentAddingCashColor = addingColorFadeTo;
    currentTotalCashColor = engine::Color::White();
    addingKillCash = false;
    return false;
}
