// The two screen layouts: 40 columns on colour displays, 80 columns on monochrome ones (where
// the bowlers are asked for their initials only).
#pragma once

#include <string_view>

namespace tembrel {

struct Layout {
  int screen_width = 0;        // text width set with set_text_width
  int rack_column = 0;         // column of the back row of pins; also the length of the lane lines
  int title_column = 0;        // column of the title
  int prompt_column = 0;       // column of the bowler-count question
  int sheet_column = 0;        // first column of the frame numbers and of the sheet's lines
  int bar_column = 0;          // column of the first frame separator on a bowler's sheet row
  int mark_base = 0;           // ball b of frame f is marked in column 3 * f + mark_base + b
  int name_column = 0;         // column of the name on the sheet row
  int name_length = 0;         // characters of a name kept
  int status_column = 0;       // column of the first name on the total rows 12 and 14
  int total_column = 0;        // totals of bowlers 1 and 3; bowlers 0 and 2 print 20 columns left
  std::string_view name_word;  // what the name question asks for
};

inline constexpr Layout colour_layout{
    .screen_width = 40,
    .rack_column = 39,
    .title_column = 12,
    .prompt_column = 7,
    .sheet_column = 10,
    .bar_column = 12,
    .mark_base = 7,
    .name_column = 1,
    .name_length = 8,
    .status_column = 1,
    .total_column = 31,
    .name_word = " name",
};

inline constexpr Layout monochrome_layout{
    .screen_width = 80,
    .rack_column = 79,
    .title_column = 34,
    .prompt_column = 29,
    .sheet_column = 29,
    .bar_column = 31,
    .mark_base = 26,
    .name_column = 26,
    .name_length = 2,
    .status_column = 10,
    .total_column = 33,
    .name_word = " initals",
};

// Display adapter codes of colour displays; every other code is a monochrome display.
[[nodiscard]] constexpr const Layout& layout_for_adapter(int adapter) {
  switch (adapter) {
    case 3:
    case 5:
    case 7:
    case 9:
    case 10:
    case 11:
      return colour_layout;
    default:
      return monochrome_layout;
  }
}

}  // namespace tembrel
