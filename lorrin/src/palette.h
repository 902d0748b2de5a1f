// The two colour sets of the viewer's screens, one chosen at start-up. Each role is an attribute
// byte (background * 16 + foreground) written into the cells as it is.
#pragma once

#include <cstdint>

namespace lorrin {

struct ViewerPalette {
  std::uint8_t bar_fill = 0;        // row-1 status bar of full blocks
  std::uint8_t bar_text = 0;        // texts and counters on the status bar
  std::uint8_t bar_hotkey = 0;      // highlighted letters on the status bar
  std::uint8_t bar_blank = 0;       // blanks that erase a field of the status bar
  std::uint8_t label_text = 0;      // labels, title, help texts, the path being opened
  std::uint8_t label_hotkey = 0;    // highlighted letters of labels and title
  std::uint8_t panel_fill = 0;      // interior of boxes, erased panel areas
  std::uint8_t frame = 0;           // box borders
  std::uint8_t field_text = 0;      // input field, path line, panel messages, directory entries
  std::uint8_t message = 0;         // error messages on the status bar
  std::uint8_t help_marker = 0;     // "F1=Help" while the help screen is up
  std::uint8_t list_text = 0;       // entries of the file list
  std::uint8_t list_highlight = 0;  // the selected entry of a list
};

// The two sets, role by role.
inline constexpr ViewerPalette colour_set{
    .bar_fill = 0x33,
    .bar_text = 0x30,
    .bar_hotkey = 0x34,
    .bar_blank = 0x33,
    .label_text = 0x70,
    .label_hotkey = 0x74,
    .panel_fill = 0x77,
    .frame = 0x70,
    .field_text = 0x71,
    .message = 0x3F,
    .help_marker = 0x4F,
    .list_text = 0x70,
    .list_highlight = 0x0F,
};
inline constexpr ViewerPalette monochrome_set{
    .bar_fill = 0x77,
    .bar_text = 0x70,
    .bar_hotkey = 0x70,
    .bar_blank = 0x70,
    .label_text = 0x07,
    .label_hotkey = 0x07,
    .panel_fill = 0x00,
    .frame = 0x07,
    .field_text = 0x07,
    .message = 0x07,
    .help_marker = 0x07,
    .list_text = 0x07,
    .list_highlight = 0x70,
};

// The colour set goes with the colour adapters; every other code, and "/B" (code 1), gets the
// monochrome set.
[[nodiscard]] constexpr bool uses_colour_set(int adapter_code) {
  switch (adapter_code) {
    case 3:
    case 5:
    case 7:
    case 9:
    case 10:
    case 11:
      return true;
    default:
      return false;
  }
}

}  // namespace lorrin
