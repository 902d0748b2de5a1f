// Reals made whole the way every program of the console does it: to the nearest whole number,
// halves to the even one (1.5 gives 2, 2.5 gives 2, 10.5 gives 10), whatever the floating-point
// environment's rounding mode says.
#pragma once

#include <cmath>

namespace console {

// `value` must be finite and within the range of int.
[[nodiscard]] inline int round_half_even(float value) {
  const float below = std::floor(value);
  const float fraction = value - below;  // exact: both share the value's binary exponent range
  int whole = static_cast<int>(below);
  if (fraction > 0.5f || (fraction == 0.5f && whole % 2 != 0)) ++whole;
  return whole;
}

}  // namespace console
