// Which colours the terminal host uses, and the colour numbers it sends for the 16 PC colours.
// Pure: the caller reads the environment and terminfo and hands in what it found.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/internal/cell_style.h"

namespace console {

// What the terminal told about itself, and what the user asked for.
struct ColourFacts {
  std::string_view forced;   // PCC_COLORS: "pc", "256", "16", "mono", or other
  bool no_color = false;     // NO_COLOR set and not empty
  bool has_colours = false;  // the terminal library can show colours at all
  int colours = 0;           // terminfo's colour count
  int pairs = 0;             // colour pairs the terminal library offers
};

// The mode for these facts: the richest the terminal has. (A terminal that takes direct colour
// gets the palette's fixed entries too: the terminal library sends colours only in the form its
// terminfo entry gives, and a 256-colour entry has no direct form.) A forced mode the terminal
// library cannot set up (too few colours or pairs) gives way to the one the terminal was found to
// have.
[[nodiscard]] ColourMode choose_colour_mode(const ColourFacts& facts);

// The mode PCC_COLORS asks for, when it holds one of its four words ("pc" and "256" both ask for
// the palette's entries nearest to the PC's values); anything else asks for nothing.
[[nodiscard]] std::optional<ColourMode> forced_colour_mode(std::string_view value);

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The PC's own value of colour 0-15 (PC order: 1 is blue).
[[nodiscard]] Rgb pc_rgb(int pc_colour);

// The entry of the 256-colour palette's cube (16-231) or grey ramp (232-255) nearest to the PC
// colour 0-15; the first 16 entries are left out, since terminals theme them.
[[nodiscard]] int nearest_256(int pc_colour);

}  // namespace console
