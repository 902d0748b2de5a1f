// The column step of the thrown charge towards each quadrant, the same for all three levels.
// Thirteen steps from column 42 end on the quadrant's column on the board.
#pragma once

#include <array>

#include "depth_charge_game.h"

namespace kestrum {

inline constexpr std::array<float, quadrant_count> drift_values{
    -1.85f, -1.1f,  -0.3f, 0.45f, 1.2f, 2.0f,   // A-F
    -2.00f, -1.2f,  -0.5f, 0.3f,  1.1f, 1.85f,  // G-L
    -2.15f, -1.4f,  -0.6f, 0.15f, 0.9f, 1.7f,   // M-R
    -2.3f,  -1.55f, -0.8f, 0.0f,  0.8f, 1.55f,  // S-X
};

}  // namespace kestrum
