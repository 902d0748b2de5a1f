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

// The 256-colour palette above its first 16 entries: a 6 x 6 x 6 cube, then 24 greys.
Rgb palette_256(int index) {
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  const auto level = [](int step) {
    return static_cast<std::uint8_t>(step == 0 ? 0 : 55 + 40 * step);
  };
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

int distance(Rgb a, Rgb b) {
  const int r = a.red - b.red;
  const int g = a.green - b.green;
  const int bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

std::array<int, 16> nearest_table() {
  std::array<int, 16> table{};
  for (int pc = 0; pc < 16; ++pc) {
    int best = 16;
    for (int index = 16; index < 256; ++index) {
      if (distance(palette_256(index), pc_values[static_cast<std::size_t>(pc)]) <
          distance(palette_256(best), pc_values[static_cast<std::size_t>(pc)])) {
        best = index;
      }
    }
    table[static_cast<std::size_t>(pc)] = best;
  }
  return table;
}

bool can_show(ColourMode mode, const ColourFacts& facts) {
  switch (mode) {
    case ColourMode::monochrome:
      return true;
    case ColourMode::eight:
      return facts.has_colours && facts.colours >= 8 && facts.pairs >= 64;
    case ColourMode::sixteen:
      // One pair for each attribute's colours. A direct entry sends the numbers from 8 up as red,
      // green and blue, not as the palette's.
      return facts.has_colours && !facts.direct && facts.colours >= 16 && facts.pairs > 128;
    case ColourMode::palette_256:
      return facts.has_colours && !facts.direct && facts.colours >= 256 && facts.pairs > 128;
    case ColourMode::direct:
      return facts.has_colours && facts.direct && facts.colours > 256 && facts.pairs > 128;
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
  if (const auto forced = forced_colour_mode(facts.forced); forced && can_show(*forced, facts)) {
    return *forced;
  }
  if (facts.no_color) return ColourMode::monochrome;
  for (const ColourMode mode :
       {ColourMode::direct, ColourMode::palette_256, ColourMode::sixteen, ColourMode::eight}) {
    if (can_show(mode, facts)) return mode;
  }
  return ColourMode::monochrome;
}

bool wants_direct_colour(std::string_view forced, bool no_color, std::string_view colorterm,
                         bool entry_says_direct) {
  if (const auto mode = forced_colour_mode(forced)) return mode == ColourMode::direct;
  if (no_color) return false;
  return colorterm == "truecolor" || colorterm == "24bit" || entry_says_direct;
}

std::string direct_entry_name(std::string_view term) {
  constexpr std::string_view direct = "-direct";
  if (term.ends_with(direct)) return {};
  for (const std::string_view suffix : {"-256color", "-88color", "-16color", "-color"}) {
    if (term.ends_with(suffix)) {
      term.remove_suffix(suffix.size());
      break;
    }
  }
  if (term.empty()) return {};
  return std::string(term) + std::string(direct);
}

int direct_colour(int pc_colour) {
  const Rgb rgb = pc_rgb(pc_colour);
  const int value = (rgb.red << 16) | (rgb.green << 8) | rgb.blue;
  return value == 0 ? 0x000100 : value;
}

Rgb pc_rgb(int pc_colour) {
  return pc_values[static_cast<std::size_t>(pc_colour & 15)];
}

int nearest_256(int pc_colour) {
  static const std::array<int, 16> table = nearest_table();
  return table[static_cast<std::size_t>(pc_colour & 15)];
}

}  // namespace console
