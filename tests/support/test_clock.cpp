/*
 * Supplies two tick sources over file-level state: one returns a set value, the other computes the
 * tick that yields a wanted seed.
 */
#include "tests/support/test_clock.h"

#include <optional>

namespace {
std::uint32_t stoppedAt = 0;
std::uint32_t stoppedTicks() { return stoppedAt; }
}  // namespace

StoppedClock::StoppedClock(std::uint32_t now) : previous_(replaceTickSource(stoppedTicks)) { stoppedAt = now; }
StoppedClock::~StoppedClock() { replaceTickSource(previous_); }
void StoppedClock::set(std::uint32_t now) { stoppedAt = now; }

namespace {
bool aimingInstalled = false;
std::uint32_t trackedCounter = 0;
std::optional<std::uint32_t> aimedSeed;

std::uint32_t aimingTicks() {
    // Unsigned wrap keeps this right when the aim is below the counter. Unaimed with counter 0:
    // tick 1000, seed 1000, low byte 232, counter moves to 332.
    const std::uint32_t tick = aimedSeed ? *aimedSeed - trackedCounter : 1000;
    aimedSeed.reset();
    const std::uint32_t seed = tick + trackedCounter;
    trackedCounter += (seed & 0xFF) + 100;
    return tick;
}
}  // namespace

void SeedAimingClock::install() {
    if (aimingInstalled) return;
    aimingInstalled = true;
    replaceTickSource(aimingTicks);
}

void SeedAimingClock::aimNextSeed(std::uint32_t seed) { aimedSeed = seed; }
