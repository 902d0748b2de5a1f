// Which colours the terminal host uses, and the colour numbers it sends for the 16 PC colours.
// Pure: the caller reads the environment and terminfo and hands in what it found.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/internal/cell_style.h"

namespace console {

// What the terminal told about itself, and what the user asked for.
struct ColourFacts {
  std::string_view forced;   // PCC_COLORS: "pc", "256", "16", "mono", or other
  bool no_color = false;     // NO_COLOR set and not empty
  bool has_colours = false;  // terminfo has a way to set the foreground colour
  int colours = 0;           // terminfo's colour count
  // The terminal says it shows direct colour: COLORTERM "truecolor" or "24bit", or its entry's
  // RGB or Tc.
  bool shows_direct = false;
  // Its styles are ECMA-48 select-graphic-rendition sequences, so direct colour can be sent.
  bool ecma_sgr = false;
};

// The mode for these facts: direct colour where the terminal says it shows it, else the richest
// palette it has. A forced mode the terminal cannot take (too few colours, or no way to send
// direct colour) gives way to the one the terminal was found to have.
[[nodiscard]] ColourMode choose_colour_mode(const ColourFacts& facts);

// The mode PCC_COLORS asks for, when it holds one of its four words ("pc" the PC's own values,
// "256" the palette's entries nearest to them); anything else asks for nothing.
[[nodiscard]] std::optional<ColourMode> forced_colour_mode(std::string_view value);

// Whether COLORTERM says the terminal shows direct colour ("truecolor" or "24bit").
[[nodiscard]] bool colorterm_says_direct(std::string_view colorterm);

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The PC's own value of colour 0-15 (PC order: 1 is blue).
[[nodiscard]] Rgb pc_rgb(int pc_colour);

// The direct colour number (0xRRGGBB) of the PC colour 0-15.
[[nodiscard]] int direct_colour(int pc_colour);

// The parameters of the select-graphic-rendition sequence that set a style's colour (a
// CellStyle colour: -1 the terminal's own, 0-255 a palette entry, 0xRRGGBB in direct mode) as
// the foreground or the background: "39", "31", "97", "38;5;248", "48;2;170;85;0".
[[nodiscard]] std::string sgr_colour(int colour, bool background, ColourMode mode);

// The entry of the 256-colour palette's cube (16-231) or grey ramp (232-255) nearest to the PC
// colour 0-15; the first 16 entries are left out, since terminals theme them.
[[nodiscard]] int nearest_256(int pc_colour);

}  // namespace console
