// The random source of the drill: a linear congruential generator with 15-bit draws, reseeded
// from the millisecond clock.
#pragma once

#include <cstdint>
#include <optional>

// With a seed the state becomes that seed. Without one it comes from the tick count plus a
// program-wide counter, so two seedings within one millisecond still differ.
void seedRandom(std::optional<std::int32_t> seed = std::nullopt) noexcept;

// A number between the bounds, inclusive; either order; negative bounds count as 0. Equal bounds
// make no draw. A draw is at most 32767 above the lower bound.
std::int32_t randomInRange(std::int32_t low, std::int32_t high) noexcept;
// The same with bounds that may be left out: low then counts as 0, high as 2147483647.
std::int32_t randomInRange(std::optional<std::int32_t> low, std::optional<std::int32_t> high) noexcept;

// The millisecond clock behind seedRandom, wrapping at 32 bits. Replaceable for tests.
using TickSource = std::uint32_t (*)();
TickSource replaceTickSource(TickSource source) noexcept;  // returns the source in use before
std::uint32_t tickCount() noexcept;
