// Reals made whole the way every program of the console does it: to the nearest whole number,
// halves to the even one (1.5 gives 2, 2.5 gives 2, 10.5 gives 10), whatever the floating-point
// environment's rounding mode says.
#pragma once

namespace console {

// `value` must be finite and within the range of int.
[[nodiscard]] inline int round_half_even(float value) {
  // The floor from the conversion, which drops the fraction (so one less below zero), not from
  // std::floor: the compiler leaves that a call to the maths library where the code is rarely
  // run, and a program calling it must load the library at every start. `below` is exact: below
  // 2^24 every whole number is a float, above it the value is whole already.
  int whole = static_cast<int>(value);
  if (static_cast<float>(whole) > value) --whole;
  const auto below = static_cast<float>(whole);
  const float fraction = value - below;  // exact: both share the value's binary exponent range
  if (fraction > 0.5f || (fraction == 0.5f && whole % 2 != 0)) ++whole;
  return whole;
}

}  // namespace console
