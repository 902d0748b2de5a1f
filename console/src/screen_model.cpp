/*
 * Holds the console's grid of cells, addressed by row and column from 1, and reads it back as raw
 * codes, UTF-8 text or attributes. Rows lie back to back at the current width, so a new width
 * moves the cell positions, and reset blanks the whole store with it.
 */
#include <algorithm>
#include <cassert>

#include "console/screen.h"

namespace console {

Screen::Screen(int width) : width_(width) {
  reset(width);
}

void Screen::reset(int width, std::uint8_t attribute) {
  assert(width == 40 || width == 80);
  width_ = width;
  cells_.fill(Cell{32, attribute});
}

void Screen::fill_rows(int first_row, int last_row, Cell cell) {
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 1; column <= width_; ++column) at(row, column) = cell;
  }
}

void Screen::scroll_up(int first_row, int last_row, Cell blank) {
  const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(index(first_row, 1));
  const auto row_size = static_cast<std::ptrdiff_t>(width_);
  const auto end = cells_.begin() + static_cast<std::ptrdiff_t>(index(last_row, 1)) + row_size;
  // The ranges overlap, which a forward move allows because the target starts before the source.
  // When both rows are the same, nothing moves and the row is just blanked.
  std::move(begin + row_size, end, begin);
  fill_rows(last_row, last_row, blank);
}

std::string Screen::row_codes(int row) const {
  std::string codes;
  for (int column = 1; column <= width_; ++column) codes += static_cast<char>(at(row, column).code);
  return codes;
}

std::string Screen::row_utf8(int row) const {
  return cp437_to_utf8(row_codes(row));
}

std::vector<std::uint8_t> Screen::row_attributes(int row) const {
  std::vector<std::uint8_t> attributes;
  for (int column = 1; column <= width_; ++column) attributes.push_back(at(row, column).attribute);
  return attributes;
}

std::string Screen::to_utf8() const {
  std::string text;
  for (int row = 1; row <= screen_rows; ++row) {
    text += row_utf8(row);
    text += '\n';
  }
  return text;
}

}  // namespace console
