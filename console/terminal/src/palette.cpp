/*
 * Chooses a colour mode from what is known of the terminal and turns the 16 PC colours into the
 * numbers and sequence parameters for it. The choice tries a forced mode first, then NO_COLOR,
 * then the modes from richest to poorest, testing candidates against the terminal's facts. The
 * 256-colour matches come from a table computed at compile time by comparing the PC values with
 * the palette's cube and grey ramp.
 */
#include "palette.h"

namespace console {

namespace {

constexpr std::array<Rgb, 16> pc_values{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The value of step 0-5 of the 256-colour palette's cube on one channel.
constexpr int cube_level(int step) {
  return step == 0 ? 0 : 55 + 40 * step;
}

// The 256-colour palette above its first 16 entries: a 6 x 6 x 6 cube, then 24 greys.
constexpr Rgb palette_256(int index) {
  // The greys run from 8 at entry 232 to 238 at entry 255, in steps of 10.
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  const auto level = [](int step) { return static_cast<std::uint8_t>(cube_level(step)); };
  // The index is a three-digit number in base 6, red first: entry 130 is 114 in the cube, digits
  // 3, 1, 0, which gives 175, 95, 0.
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

// The squared distance is enough, since it is just compared with others; leaving out the root
// keeps it in integers.
constexpr int distance(Rgb a, Rgb b) {
  const int r = a.red - b.red;
  const int g = a.green - b.green;
  const int bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

// Distances add up over the channels, so the nearest cube entry has each channel's nearest
// level, and the nearest grey is the one nearest to the channels' mean; of equal distances
// the lower entry wins.
constexpr int nearest_entry(Rgb colour) {
  const auto nearest_level = [](int value) {
    int best = 0;
    for (int step = 1; step < 6; ++step) {
      const int level = cube_level(step);
      const int best_level = cube_level(best);
      if ((value - level) * (value - level) < (value - best_level) * (value - best_level)) {
        best = step;
      }
    }
    return best;
  };
  const int cube = 16 + 36 * nearest_level(colour.red) + 6 * nearest_level(colour.green) +
                   nearest_level(colour.blue);
  int grey = 232;
  for (int index = 233; index < 256; ++index) {
    if (distance(palette_256(index), colour) < distance(palette_256(grey), colour)) grey = index;
  }
  // PC colour 7 (170, 170, 170) finds cube entry 145 at distance 75 and grey 248 (168) at distance
  // 12, so the grey wins. Brown (170, 85, 0) stays with cube entry 130. On a tie the cube entry is
  // kept, as it has the lower number.
  return distance(palette_256(grey), colour) < distance(palette_256(cube), colour) ? grey : cube;
}

constexpr std::array<int, 16> nearest_table() {
  std::array<int, 16> table{};
  for (int pc = 0; pc < 16; ++pc) {
    table[static_cast<std::size_t>(pc)] = nearest_entry(pc_values[static_cast<std::size_t>(pc)]);
  }
  return table;
}

bool can_show(ColourMode mode, const ColourFacts& facts) {
  switch (mode) {
    case ColourMode::monochrome:
      return true;
    case ColourMode::eight:
      return facts.has_colours && facts.colours >= 8;
    case ColourMode::sixteen:
      return facts.has_colours && facts.colours >= 16;
    case ColourMode::palette_256:
      return facts.has_colours && facts.colours >= 256;
    // The colour count has no say here: direct colour depends on the form of the terminal's style
    // sequences.
    case ColourMode::direct:
      return facts.has_colours && facts.ecma_sgr;
  }
  return false;
}

}  // namespace

std::optional<ColourMode> forced_colour_mode(std::string_view value) {
  if (value == "pc") return ColourMode::direct;
  if (value == "256") return ColourMode::palette_256;
  if (value == "16") return ColourMode::sixteen;
  if (value == "mono") return ColourMode::monochrome;
  return std::nullopt;
}

ColourMode choose_colour_mode(const ColourFacts& facts) {
  // Comes before the NO_COLOR test, so a forced mode the terminal can show overrides it. Forcing
  // direct colour does not need `shows_direct`; forcing "mono" works on every terminal.
  if (const auto forced = forced_colour_mode(facts.forced); forced && can_show(*forced, facts)) {
    return *forced;
  }
  if (facts.no_color) return ColourMode::monochrome;
  if (facts.shows_direct && can_show(ColourMode::direct, facts)) return ColourMode::direct;
  // The order is the preference: a terminal with 88 colours fails the first test and gets the
  // sixteen-colour mode.
  for (const ColourMode mode : {ColourMode::palette_256, ColourMode::sixteen, ColourMode::eight}) {
    if (can_show(mode, facts)) return mode;
  }
  return ColourMode::monochrome;
}

bool colorterm_says_direct(std::string_view colorterm) {
  return colorterm == "truecolor" || colorterm == "24bit";
}

int direct_colour(int pc_colour) {
  const Rgb rgb = pc_rgb(pc_colour);
  return (rgb.red << 16) | (rgb.green << 8) | rgb.blue;
}

std::string sgr_colour(int colour, bool background, ColourMode mode) {
  if (colour < 0) return background ? "49" : "39";
  // Must come before the range tests below: a direct number can be small too, and blue, 0x0000AA,
  // would otherwise be sent as palette entry 170.
  if (mode == ColourMode::direct) {
    return std::string(background ? "48;2;" : "38;2;") + std::to_string((colour >> 16) & 255) +
           ";" + std::to_string((colour >> 8) & 255) + ";" + std::to_string(colour & 255);
  }
  // Colour 4 gives "34" or "44", and colour 12 gives "94" or "104".
  if (colour < 8) return (background ? "4" : "3") + std::to_string(colour);
  if (colour < 16) return (background ? "10" : "9") + std::to_string(colour - 8);
  return (background ? "48;5;" : "38;5;") + std::to_string(colour);
}

Rgb pc_rgb(int pc_colour) {
  return pc_values[static_cast<std::size_t>(pc_colour & 15)];
}

int nearest_256(int pc_colour) {
  // Worked out by the compiler: the host asks for it at every start.
  static constexpr std::array<int, 16> table = nearest_table();
  return table[static_cast<std::size_t>(pc_colour & 15)];
}

}  // namespace console
