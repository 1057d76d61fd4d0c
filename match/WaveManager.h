#pragma once
// The fixed table of monster waves (5, 10, 15 and 20 monsters).
#include <vector>

class Wave {
public:
    explicit Wave(int mobCount) : mobCount_(mobCount) {}
    int MobCount() const { return mobCount_; }

private:
    int mobCount_;
};

class WaveManager {
public:
    static const std::vector<Wave>& Wawes() {
        static const std::vector<Wave> waves{Wave(5), Wave(10), Wave(15), Wave(20)};
        return waves;
    }
};
