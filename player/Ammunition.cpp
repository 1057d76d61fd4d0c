/*
 * Fill sets the sizes and start counts that the other methods measure against, so it comes first.
 */
#include "player/Ammunition.h"

#include <algorithm>

void Ammunition::Fill(int clipRounds, int reserveRounds) {
    startClip = clipSize = clip = clipRounds;
    startReserve = reserveCeiling = reserve = reserveRounds;
}

void Ammunition::Reset() {
    clip = clipSize = startClip;
    reserve = reserveCeiling = startReserve;
}

bool Ammunition::Refill() {
    if (reserve >= reserveCeiling) return false;
    reserve = std::min(reserveCeiling, reserve + clipSize);
    return true;
}

// With a clip size of 30 and 12 in the clip, a reserve of 40 gives up 18 and keeps 22; a reserve
// of 10 goes in whole, leaving 22 and 0.
void Ammunition::Transfer() {
    const int c = clipSize;
    if (clip <= 0) {
        if (reserve > c) {
            clip = c;
            reserve -= c;
        } else {
            clip = std::max(reserve, 0);
            reserve = 0;
        }
    } else if (reserve >= c - clip) {
        reserve -= c - clip;
        clip = c;
    } else {
        clip += reserve;
        reserve = 0;
    }
}

bool Ammunition::ShellIn() {
    if (reserve <= 0) return false;
    ++clip;
    --reserve;
    return clip >= clipSize || reserve <= 0;
}
