// A millisecond clock that stands still unless a test moves it.
#pragma once

#include <cstdint>

#include "runtime/values/random.h"

class StoppedClock {
public:
    explicit StoppedClock(std::uint32_t now);  // installs itself
    ~StoppedClock();                           // puts the previous clock back
    StoppedClock(const StoppedClock&) = delete;
    StoppedClock& operator=(const StoppedClock&) = delete;
    void set(std::uint32_t now);

private:
    TickSource previous_;
};

// A clock that lets a test choose the seed of the next clock-based seeding. The seed is the tick
// plus the seed counter, which only seedRandom() moves; this clock follows the counter from the
// start of the process, so it must be the clock of every clock-based seeding in its test program.
class SeedAimingClock {
public:
    static void install();  // once per process, before the first seeding; later calls do nothing
    static void aimNextSeed(std::uint32_t seed);
};
