/*
 * Checks how rows of PC cells, each a code page 437 byte and an attribute byte, turn into terminal
 * cells under different colour modes and glyph sets. Each test builds a converter, runs one row
 * through it with converted, and compares the result with cells built by shown. Both sides are
 * compared in normalised form, so styles that look alike on the screen count as equal.
 */
#include "cell_conversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace console {
namespace {

TermCell shown(char32_t glyph, CellStyle style, bool line_drawing = false) {
  TermCell cell;
  cell.glyph = glyph;
  cell.line_drawing = line_drawing;
  cell.style = style;
  return normalised(cell);
}

// The output is sized before the call because convert_row writes through a bare pointer: one
// terminal cell for each input cell, or two when spaced, so 3 cells fill 6.
std::vector<TermCell> converted(const CellConverter& converter, std::vector<Cell> cells,
                                bool spaced = false) {
  std::vector<TermCell> out(cells.size() * (spaced ? 2 : 1));
  converter.convert_row(cells.data(), static_cast<int>(cells.size()), spaced, out.data());
  return out;
}

// Indexed by line-drawing letter, giving the character to send for it. Here each letter stands for
// itself, and the entries left at zero mean the terminal has no such letter.
std::array<char, 128> vt100_line_drawing() {
  std::array<char, 128> letters{};
  for (const char letter : {'q', 'x', 'l', 'k', 'm', 'j', 't', 'u', 'v', 'w', 'n'}) {
    letters[static_cast<unsigned char>(letter)] = letter;
  }
  return letters;
}

TEST(CellConversion, GlyphsInTheirAttributesColours) {
  const CellConverter converter(ColourMode::sixteen, GlyphSet::utf8, {});
  const std::vector<TermCell> expected{
      shown(U'H', {.foreground = 11, .background = 4}),
      shown(U' ', {.foreground = 11, .background = 4}),
      shown(U'\u2500', {.foreground = 7, .background = 0}),
      shown(U'\u2588', {.foreground = 1, .background = 6, .blink = true}),
      shown(U'\u00e9', {.foreground = 15, .background = 0}),
  };
  // Attribute 0xB4 splits into the blink bit 0x80, background 3 (cyan, terminal colour 6) and
  // foreground 4 (red, terminal colour 1).
  EXPECT_EQ(converted(converter, {{'H', 0x1E}, {' ', 0x1E}, {196, 0x07}, {219, 0xB4}, {130, 0x0F}}),
            expected);
}

// A blank shows only its background: whatever the foreground, the same cell.
TEST(CellConversion, BlanksOfOneBackgroundAreOneCell) {
  const CellConverter converter(ColourMode::sixteen, GlyphSet::utf8, {});
  const std::vector<TermCell> cells = converted(converter, {{' ', 0x1E}, {' ', 0x17}, {' ', 0x10}});
  EXPECT_EQ(cells[0], cells[1]);
  EXPECT_EQ(cells[0], cells[2]);
  // The foreground 0 is arbitrary: shown normalises this blank too, so any other value would
  // compare equal.
  EXPECT_EQ(cells[0], shown(U' ', {.foreground = 0, .background = 4}));
}

TEST(CellConversion, MonochromeBlackOnBlackShowsNothing) {
  const CellConverter converter(ColourMode::monochrome, GlyphSet::utf8, {});
  // 0x00 hides its glyph, so the X becomes a plain blank with no hidden flag left; 0x70 keeps the
  // X in reverse video.
  EXPECT_EQ(converted(converter, {{'X', 0x00}, {'X', 0x70}}),
            (std::vector<TermCell>{shown(U' ', {}), shown(U'X', {.reverse = true})}));
}

TEST(CellConversion, AsciiTerminalsGetTheirLineDrawingSetOrStandIns) {
  const std::vector<Cell> cells{{196, 7}, {179, 7}, {218, 7}, {130, 7}, {'a', 7}};
  const CellStyle grey{.foreground = 7, .background = 0};
  const CellConverter with_set(ColourMode::sixteen, GlyphSet::ascii, vt100_line_drawing());
  // Code 130 (é) is neither ASCII nor a line, so it becomes a question mark outside the
  // line-drawing set.
  EXPECT_EQ(converted(with_set, cells),
            (std::vector<TermCell>{shown(U'q', grey, true), shown(U'x', grey, true),
                                   shown(U'l', grey, true), shown(U'?', grey), shown(U'a', grey)}));
  const CellConverter without_set(ColourMode::sixteen, GlyphSet::ascii, {});
  EXPECT_EQ(converted(without_set, cells),
            (std::vector<TermCell>{shown(U'-', grey), shown(U'|', grey), shown(U'+', grey),
                                   shown(U'?', grey), shown(U'a', grey)}));
}

// At width 40 a cell is two terminal cells: a glyph and a blank, or a line or block in both.
TEST(CellConversion, FortyColumnCellsInTwoHalves) {
  const CellConverter converter(ColourMode::sixteen, GlyphSet::utf8, {});
  const CellStyle yellow_on_blue{.foreground = 11, .background = 4};
  EXPECT_EQ(
      converted(converter, {{'A', 0x1E}, {196, 0x1E}, {219, 0x1E}}, true),
      (std::vector<TermCell>{shown(U'A', yellow_on_blue), shown(U' ', yellow_on_blue),
                             shown(U'\u2500', yellow_on_blue), shown(U'\u2500', yellow_on_blue),
                             shown(U'\u2588', yellow_on_blue), shown(U'\u2588', yellow_on_blue)}));
}

}  // namespace
}  // namespace console
