// Reals become whole numbers the way the game's numbers always do: a row, a column or a count to
// the nearest whole number, halves to the even one (the console's rule); "the whole part"
// truncated towards zero.
#pragma once

#include <cmath>

#include "console/whole_number.h"

namespace kestrum {

using console::round_half_even;

[[nodiscard]] inline int whole_part(float value) {
  return static_cast<int>(std::trunc(value));
}

}  // namespace kestrum
