#pragma once
// A weapon's clip and reserve: reload transfer, refill, reset and the shotgun's shell by shell.
struct Ammunition {
    int clipSize = 0;        // defaultBulletsPerClip
    int reserveCeiling = 0;  // defaultReserveBulelts
    int clip = 0;            // bulletsLeft
    int reserve = 0;         // reserveBulletsLeft
    int startClip = 0;       // startBulletsPerClip
    int startReserve = 0;    // startReserveBulelts

    // All six from one clip and reserve.
    void Fill(int clipRounds, int reserveRounds);
    // Back to the start counts.
    void Reset();
    // One clip's worth into the reserve, up to the ceiling; false when already at it.
    bool Refill();
    // A reload request is worth starting.
    bool CanReload() const { return clip < clipSize && reserve > 0; }
    // Moves rounds from the reserve into the clip (a clip below 0 counts as empty).
    void Transfer();
    // One shell from the reserve; true when the tube is now full or the reserve empty.
    bool ShellIn();
};
