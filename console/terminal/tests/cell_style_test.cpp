#include "console/internal/cell_style.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"

namespace console {
namespace {

TEST(CellStyle, PcColoursMapToTerminalColours) {
  // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey, +8 bright.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // The two numberings swap the red and blue bits and agree on green and bright: 6 (binary 0110)
  // becomes 3 (0011), and 14 (1110) becomes 11 (1011).
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(terminal_colour(pc), expected[pc]);
  }
}

TEST(CellStyle, AttributesInEachColourMode) {
  struct Case {
    const char* name;
    std::uint8_t attribute;
    ColourMode mode;
    CellStyle expected;
  };
  // The low four bits are the foreground, the next three the background, the top one blink: 0xB4
  // is foreground 4, background 3 and blink, hence terminal colours 1 and 6. With eight colours,
  // brightness turns into bold: 0x1E has foreground 14, terminal 11, shown as 3 in bold.
  const Case cases[] = {
      {"grey on black, 16 colours", 0x07, ColourMode::sixteen, {.foreground = 7, .background = 0}},
      {"yellow on blue, 16 colours",
       0x1E,
       ColourMode::sixteen,
       {.foreground = 11, .background = 4}},
      {"blinking red on cyan",
       0xB4,
       ColourMode::sixteen,
       {.foreground = 1, .background = 6, .blink = true}},
      {"yellow on blue, 8 colours",
       0x1E,
       ColourMode::eight,
       {.foreground = 3, .background = 4, .bold = true}},
      {"dark grey, 8 colours",
       0x08,
       ColourMode::eight,
       {.foreground = 0, .background = 0, .bold = true}},
      {"grey on black, monochrome", 0x07, ColourMode::monochrome, {}},
      {"bright, monochrome", 0x0F, ColourMode::monochrome, {.bold = true}},
      {"reverse video, monochrome", 0x70, ColourMode::monochrome, {.reverse = true}},
      {"underline, monochrome", 0x01, ColourMode::monochrome, {.underline = true}},
      {"not shown, monochrome", 0x00, ColourMode::monochrome, {.hidden = true}},
      {"blink, monochrome", 0x87, ColourMode::monochrome, {.blink = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(style_of(c.attribute, c.mode), c.expected);
  }
}

// Without colours, each attribute as a monochrome adapter shows it: the viewer's monochrome set
// (0x77 the status bar's blocks, 0x70, 0x07, 0x00), what the core leaves of the bowling game's
// colours (0x0F, 0x07, 0x02-0x05), and cells written with colour attributes as they stand.
TEST(CellStyle, MonochromeShowsEachAttributeAsTheAdapterDoes) {
  struct Case {
    std::uint8_t attribute;
    CellStyle expected;
  };
  const Case cases[] = {
      {0x00, {.hidden = true}},
      {0x08, {.bold = true, .hidden = true}},
      {0x80, {.blink = true, .hidden = true}},
      {0x70, {.reverse = true}},
      {0x78, {.bold = true, .reverse = true}},
      {0xF0, {.blink = true, .reverse = true}},
      {0x77, {}},
      {0x7F, {.bold = true}},
      {0x07, {}},
      {0x0F, {.bold = true}},
      {0x03, {}},
      {0x05, {}},
      {0x01, {.underline = true}},
      {0x71, {}},
      {0x20, {}},
      {0x28, {.bold = true}},
      {0xA0, {.blink = true}},
      {0x1E, {.bold = true}},
      {0x47, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attribute));
    EXPECT_EQ(style_of(c.attribute, ColourMode::monochrome), c.expected);
  }
}

TEST(CellStyle, EveryCodeShowsTheTableGlyphAndNoControl) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t glyph = display_glyph(static_cast<std::uint8_t>(code));
    EXPECT_GE(glyph, U' ');
    // DEL and the C1 controls lie in this range; a terminal could act on them instead of drawing
    // them.
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0);
    EXPECT_EQ(glyph, cp437_to_unicode(static_cast<std::uint8_t>(code)));
  }
}

TEST(CellStyle, WideCellsKeepLinesJoined) {
  struct Case {
    int code;
    WideGlyph expected;
  };
  // The second column continues a line only where the glyph has an arm to the right: 201 does, 187
  // does not. Half blocks are redrawn over two columns, so the left half, 221, becomes a full
  // block and a blank.
  const Case cases[] = {
      {196, {U'─', U'─'}}, {205, {U'═', U'═'}}, {201, {U'╔', U'═'}}, {218, {U'┌', U'─'}},
      {199, {U'╟', U'─'}}, {216, {U'╪', U'═'}}, {187, {U'╗', U' '}}, {179, {U'│', U' '}},
      {186, {U'║', U' '}}, {217, {U'┘', U' '}}, {219, {U'█', U'█'}}, {176, {U'░', U'░'}},
      {220, {U'▄', U'▄'}}, {223, {U'▀', U'▀'}}, {221, {U'█', U' '}}, {222, {U' ', U'█'}},
      {'A', {U'A', U' '}}, {1, {U'☺', U' '}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(wide_glyph(static_cast<std::uint8_t>(c.code)), c.expected);
  }
  // Whatever the code, the second column is a blank, a line or the glyph itself.
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const WideGlyph g = wide_glyph(static_cast<std::uint8_t>(code));
    // The separate full-block alternative is for 222, the right half block, whose left column is
    // blank.
    EXPECT_TRUE(g.right == U' ' || g.right == U'─' || g.right == U'═' || g.right == g.left ||
                g.right == U'█');
  }
}

TEST(CellStyle, WithoutUtf8BoxesUseTheLineDrawingSetAndTheRestIsAscii) {
  struct Case {
    std::uint8_t code;
    AsciiGlyph shown;
  };
  // Code page 437 codes, and what a VT100 line-drawing set or plain ASCII shows for them.
  for (const Case& c : {
           Case{'A', {'A', false}}, Case{'~', {'~', false}}, Case{201, {'l', true}},  // ╔
           Case{205, {'q', true}},  Case{186, {'x', true}},  Case{188, {'j', true}},  // ═ ║ ╝
           Case{218, {'l', true}},  Case{191, {'k', true}},  Case{192, {'m', true}},  // ┌ ┐ └
           Case{195, {'t', true}},  Case{180, {'u', true}},  Case{194, {'w', true}},  // ├ ┤ ┬
           Case{193, {'v', true}},  Case{197, {'n', true}},  Case{216, {'n', true}},  // ┴ ┼ ╪
           Case{181, {'u', true}},  Case{214, {'l', true}},  Case{219, {'#', false}},  // ╡ ╓ █
           Case{178, {'#', false}}, Case{177, {':', false}}, Case{176, {'.', false}},  // ▓ ▒ ░
           Case{223, {'"', false}}, Case{220, {'_', false}}, Case{221, {'[', false}},  // ▀ ▄ ▌
           Case{222, {']', false}}, Case{254, {'#', false}}, Case{130, {'?', false}},  // ▐ ■ é
           Case{1, {'?', false}},   Case{127, {'?', false}}, Case{227, {'?', false}},  // ☺ ⌂ π
           Case{255, {' ', false}},                                                    // blank
       }) {
    SCOPED_TRACE(int{c.code});
    EXPECT_EQ(ascii_glyph(display_glyph(c.code)), c.shown);
  }
  // Every box and line character of the table (codes 179 to 218) is drawn from the set, and
  // nothing shows as a byte beyond ASCII or a control.
  for (int code = 0; code < 256; ++code) {
    const AsciiGlyph shown = ascii_glyph(display_glyph(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(shown.line_drawing, code >= 179 && code <= 218) << code;
    EXPECT_TRUE(shown.character >= 0x20 && shown.character < 0x7F) << code;
  }
  // The second column of a wide line cell continues its stroke.
  EXPECT_EQ(ascii_glyph(wide_glyph(201).right), (AsciiGlyph{'q', true}));
}

}  // namespace
}  // namespace console
