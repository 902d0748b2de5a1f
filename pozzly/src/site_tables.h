// The county's constant tables: the row names of the map and the pay zone of each depth class.
#pragma once

#include <array>
#include <string_view>

namespace pozzly {

inline constexpr std::string_view row_letters = "ABCDEFGHIJ";

struct DepthClass {
  float zone_top = 0;     // feet
  float zone_bottom = 0;  // feet
};

// depth_classes[depth_class - 1]
inline constexpr std::array<DepthClass, 3> depth_classes{{
    {4000.0F, 7000.0F},    // 1 shallow
    {7500.0F, 10000.0F},   // 2 middle
    {10500.0F, 15000.0F},  // 3 deep
}};

// Site field draws: a site is offered when its first draw is not below offer_cut; an offered
// site is class 1 when its second draw is below class_1_cut, else class 2 when its third draw
// is below class_2_cut, else class 3.
inline constexpr float offer_cut = 0.6F;
inline constexpr float class_1_cut = 0.4F;
inline constexpr float class_2_cut = 0.6F;

}  // namespace pozzly
