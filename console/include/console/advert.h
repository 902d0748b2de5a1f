// The closing advertisement three of the games end with, and the body layout it shares with the
// oil game's exit screen.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace console {

struct AdvertOptions {
  char department = 'A';        // the department letter of the second address line
  bool bowling_extras = false;  // Caps Lock off first, back to 80 columns after the clearing
};

// Draws the advertisement and ends the program; never returns.
[[noreturn]] void show_catalogue_advert(const AdvertOptions& options);

// A word printed over a gap of a body line, in its own colour.
struct AdvertHighlight {
  int row = 0;
  int column = 0;
  int foreground = 7;
  bool foreground_only = false;  // the colour is set without a background (it stays 0)
  std::string_view text;
};

// The body of an advertisement screen, its first line on `first_row`: each line with a newline,
// then the words of its row at their own positions, each with a newline and the colour back to
// 7 on 0 after it, so the cursor stands at column 1 of the row after the line.
void print_advert_body(int first_row, std::span<const std::string_view> lines,
                       std::span<const AdvertHighlight> highlights);

// Whether every highlight lies on a body line, over blanks only (for the copies' own checks).
[[nodiscard]] constexpr bool highlights_fit_gaps(int first_row,
                                                 std::span<const std::string_view> lines,
                                                 std::span<const AdvertHighlight> highlights) {
  for (const AdvertHighlight& word : highlights) {
    if (word.row < first_row || word.column < 1) return false;
    const auto index = static_cast<std::size_t>(word.row - first_row);
    if (index >= lines.size()) return false;
    const std::string_view line = lines[index];
    const auto first = static_cast<std::size_t>(word.column - 1);
    if (first + word.text.size() > line.size()) return false;
    for (std::size_t i = 0; i < word.text.size(); ++i) {
      if (line[first + i] != ' ') return false;
    }
  }
  return true;
}

}  // namespace console
