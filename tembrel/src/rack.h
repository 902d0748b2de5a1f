// The rack of ten pins, printed from (17, rack_column) as pins and cursor moves.
#pragma once

#include <array>
#include <cstdint>

namespace tembrel {

inline constexpr int pin_code = 234;

// 234 a pin; 31 cursor down, 29 cursor left, 28 cursor right.
inline constexpr std::array<std::uint8_t, 31> rack_sequence{
    234, 31, 29,  29, 234, 31, 29,  29, 234, 28, 234, 31, 29,  29, 29,  29,
    234, 28, 234, 31, 29,  29, 234, 28, 234, 31, 29,  29, 234, 31, 234,
};

// The lane: rows between the lines of rows 15 and 25.
inline constexpr int lane_top_row = 16;
inline constexpr int lane_bottom_row = 24;
inline constexpr int rack_top_row = 17;

}  // namespace tembrel
