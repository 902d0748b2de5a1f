// The help screen's lines, drawn in this order, and the title and notice of the main screen.
// The advertisement's wording is the viewer's own (a made-up maker); the lengths and places of
// its lines are fixed and checked below.
#pragma once

#include <array>
#include <string_view>

namespace lorrin {

struct HelpLine {
  int row = 0;
  int column = 0;
  std::string_view text;
};

inline constexpr std::array<HelpLine, 18> help_lines{{
    {3, 35, "Help Screen"},
    {4, 14, "Help            F1               Next   ENTER or PGDN"},
    {5, 14, "Color           F2               Previous        PGUP"},
    {6, 14, "Exit help-Dos   ESC              First page      HOME"},
    {7, 14, "Previous line   UP ARROW         Next line DOWN ARROW"},
    {8, 14, "Last page       END          Move sideways L+R ARROWS"},
    {10, 24, "THE LANTERNBY DISK GUIDE IS HERE!!"},
    {12, 2, "The LANTERNBY DISK GUIDE is a catalogue on disk of 400 tested programs for the"},
    {13, 2, "PC, each with a page of notes on what it does, what it needs and how to start."},
    {14, 2, "Look through it by subject, or search it by its name, by keywords or by maker."},
    {15, 2, "The guide costs $4.50 by post. Every program in it may be ordered from us on a"},
    {16, 2, "disk of its own, and the $4.50 paid for the guide is credited in full against "},
    {17, 2, "your first order of three disks or more.  New editions come free for one year."},
    {18, 2, "To order, send your name and address with $4.50 by post, to:"},
    {20, 12, "Wrenfield Micro Works, Post Box 4417, Tarnwick, ZQ  99000"},
    {22, 14, "Disks are 5 1/4 inch, 360K. Abroad please add $1.00"},
    {23, 10, "                                                              "},
    {24, 8, "Lorrin and the LANTERNBY DISK GUIDE are (c) Wrenfield Micro Works."},
}};

// Row 22 of the main screen: the title, then ", " and this notice.
inline constexpr std::string_view program_title = "Lorrin";
inline constexpr std::string_view rights_notice = "(c) Wrenfield Micro Works. All rights reserved.";

inline constexpr std::string_view version_text = "Version 2.0";

// The length each line must have: the key lines line up at 53, the advertisement fills its rows.
inline constexpr std::array<std::size_t, 18> help_line_lengths = {
    11, 53, 53, 53, 53, 53, 34, 78, 78, 78, 78, 78, 78, 60, 57, 51, 62, 66};

consteval bool help_lines_have_their_lengths() {
  for (std::size_t i = 0; i < help_lines.size(); ++i) {
    if (help_lines[i].text.size() != help_line_lengths[i]) return false;
  }
  return help_lines[13].text.back() == ':';
}
static_assert(help_lines_have_their_lengths());
// The notice ends inside the main screen's frame (columns 16 to 79).
static_assert(program_title.size() + 2 + rights_notice.size() <= 79 - 8 + 1);

}  // namespace lorrin
