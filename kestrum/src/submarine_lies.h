// Where the submarine's two ends lie from its centre cell, by the draw d = 0-7. Within a level
// +1 is the next quadrant to the right, +6 the one below, +7 below right, +5 below left. d only
// decides which end is stored first: the four lies come up with the same chance.
#pragma once

#include <array>

namespace kestrum {

struct SubmarineLie {
  int first_end = 0;   // a
  int second_end = 0;  // b
};

inline constexpr std::array<SubmarineLie, 8> submarine_lies{{
    {+1, -1},  // 0 horizontal
    {+7, -7},  // 1 diagonal, top left to bottom right
    {+6, -6},  // 2 vertical
    {+5, -5},  // 3 diagonal, top right to bottom left
    {-1, +1},  // 4 horizontal
    {-7, +7},  // 5 diagonal, top left to bottom right
    {-6, +6},  // 6 vertical
    {-5, +5},  // 7 diagonal, top right to bottom left
}};

// The quadrants a centre may take: off the outer ring of the 4 x 6 block (H, I, J, K, N, O, P,
// Q), so that both ends stay in the same level.
inline constexpr std::array<int, 8> inner_quadrants{7, 8, 9, 10, 13, 14, 15, 16};

}  // namespace kestrum
