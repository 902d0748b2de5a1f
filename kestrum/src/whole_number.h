// Reals become whole numbers the way the game's numbers always do: a row, a column or a count to
// the nearest whole number, halves to the even one; "the whole part" truncated towards zero.
#pragma once

#include <cmath>

namespace kestrum {

// `value` must be finite and within the range of int.
[[nodiscard]] inline int round_half_even(float value) {
  const float below = std::floor(value);
  const float fraction = value - below;
  int whole = static_cast<int>(below);
  if (fraction > 0.5f || (fraction == 0.5f && whole % 2 != 0)) ++whole;
  return whole;
}

[[nodiscard]] inline int whole_part(float value) {
  return static_cast<int>(std::trunc(value));
}

}  // namespace kestrum
