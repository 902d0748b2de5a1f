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
  bool has_colours = false;  // the terminal library can show colours at all
  int colours = 0;           // terminfo's colour count
  int pairs = 0;             // colour pairs the terminal library offers
  bool direct = false;       // its terminfo entry sends colours as red, green and blue (RGB)
};

// The mode for these facts: the richest the terminal has. A forced mode the terminal library
// cannot set up (too few colours or pairs, or no direct form) gives way to the one the terminal
// was found to have.
[[nodiscard]] ColourMode choose_colour_mode(const ColourFacts& facts);

// The mode PCC_COLORS asks for, when it holds one of its four words ("pc" the PC's own values,
// "256" the palette's entries nearest to them); anything else asks for nothing.
[[nodiscard]] std::optional<ColourMode> forced_colour_mode(std::string_view value);

// Whether to look for a terminfo entry with direct colour: PCC_COLORS asks for the PC's values,
// or it forces nothing, NO_COLOR is not set, and the terminal says it shows direct colour
// (COLORTERM "truecolor" or "24bit", or its entry's RGB or Tc).
[[nodiscard]] bool wants_direct_colour(std::string_view forced, bool no_color,
                                       std::string_view colorterm, bool entry_says_direct);

// The terminal library sends colours only in the form its terminfo entry gives, and a
// 256-colour entry (xterm-256color) has none for direct colour: the entry of the same terminal
// that has it, its name's -256color, -88color, -16color or -color replaced by -direct
// (tmux-256color: tmux-direct). Empty for a name that is already one of those.
[[nodiscard]] std::string direct_entry_name(std::string_view term);

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The PC's own value of colour 0-15 (PC order: 1 is blue).
[[nodiscard]] Rgb pc_rgb(int pc_colour);

// The direct colour number (0xRRGGBB) of the PC colour 0-15. The direct entries send the numbers
// below 8 (256 in some) as the palette's numbered colours, which terminals theme: black is sent
// as 0x000100, the nearest number that is sent as red, green and blue.
[[nodiscard]] int direct_colour(int pc_colour);

// The entry of the 256-colour palette's cube (16-231) or grey ramp (232-255) nearest to the PC
// colour 0-15; the first 16 entries are left out, since terminals theme them.
[[nodiscard]] int nearest_256(int pc_colour);

}  // namespace console
