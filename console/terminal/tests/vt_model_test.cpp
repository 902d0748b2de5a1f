// The test terminal against screens worked out by hand from how xterm treats each sequence.
#include "console/vt_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console::testing {
namespace {

struct Place {
  int row = 0;
  int column = 0;
};

void expect_cursor(const VtModel& vt, Place place) {
  EXPECT_EQ(vt.cursor_row(), place.row);
  EXPECT_EQ(vt.cursor_column(), place.column);
}

TEST(VtModel, WrapsAtTheLastColumnOnlyWhenTheNextCharacterComes) {
  VtModel vt(3, 5);
  vt.feed("abcde");
  expect_cursor(vt, {0, 4});
  EXPECT_TRUE(vt.pending_wrap());
  // CR LF after a full row gives no empty row.
  vt.feed("\r\nfghijk");
  EXPECT_EQ(vt.text(), "abcde\nfghij\nk");
  expect_cursor(vt, {2, 1});
  // Backspace from the pending wrap goes to the column before the last.
  vt.feed("\x1b[1;1Habcde\bX");
  EXPECT_EQ(vt.text(), "abcXe\nfghij\nk");
  EXPECT_TRUE(vt.unknown().empty());
}

TEST(VtModel, BottomRightCellScrollsOnlyWithTheNextCharacter) {
  VtModel vt(2, 3);
  vt.feed("abcdef");
  EXPECT_EQ(vt.text(), "abc\ndef");
  expect_cursor(vt, {1, 2});
  vt.feed("g");
  EXPECT_EQ(vt.text(), "def\ng");
  expect_cursor(vt, {1, 1});
}

TEST(VtModel, WithoutTheDelayTheCursorWrapsAtOnce) {
  VtModel vt(2, 3, {.erase_keeps_background = true, .delayed_wrap = false});
  vt.feed("abc");
  expect_cursor(vt, {1, 0});
  vt.feed("def");
  EXPECT_EQ(vt.text(), "def\n");
  expect_cursor(vt, {1, 0});
}

// The tmux screens were read back from tmux 3.3a; the xterm ones follow its source.
TEST(VtModel, WhereXtermAndTmuxDisagree) {
  struct Case {
    const char* bytes;
    const char* xterm;
    const char* tmux;
  };
  for (const Case& c : {
           Case{"abcde\bX", "abcXe\n\n", "abcdX\n\n"},
           Case{"abcde\x1b[1DX", "abcXe\n\n", "abcdX\n\n"},
           Case{"abcde\x1b[KX", "abcdX\n\n", "abcde\nX\n"},
           Case{"abcde\x1b[2XX", "abcdX\n\n", "abcde\nX\n"},
           Case{"abcde\nX", "abcde\n    X\n", "abcde\n\nX"},
           Case{"abcde\x1b[2dX", "abcde\n    X\n", "abcde\n\nX"},
           Case{"a\r\nb\r\nc\x1b[2;2H\x1b[LX", "a\nX\nb", "a\n X\nb"},
       }) {
    SCOPED_TRACE(c.bytes);
    for (const bool xterm : {true, false}) {
      VtModel vt(
          3, 5,
          {.erase_keeps_background = true, .delayed_wrap = true, .xterm_cursor_rules = xterm});
      vt.feed(c.bytes);
      EXPECT_EQ(vt.text(), xterm ? c.xterm : c.tmux) << (xterm ? "xterm" : "tmux");
      EXPECT_TRUE(vt.unknown().empty());
    }
  }
}

TEST(VtModel, LineFeedScrollsTheRegionAtItsBottom) {
  VtModel vt(4, 4);
  vt.feed("a\r\nb\r\nc\r\nd\x1b[2;3r");
  expect_cursor(vt, {0, 0});  // setting the region homes the cursor
  EXPECT_EQ(vt.scroll_top(), 1);
  EXPECT_EQ(vt.scroll_bottom(), 2);
  vt.feed("\x1b[3;1H\nX");
  EXPECT_EQ(vt.text(), "a\nc\nX\nd");
  // Below the region a line feed only moves down, and stops at the last row.
  vt.feed("\x1b[4;2H\n\nY");
  EXPECT_EQ(vt.text(), "a\nc\nX\ndY");
  // Cursor up stops at the region's top from inside it.
  vt.feed("\x1b[3;1H\x1b[9A");
  expect_cursor(vt, {1, 0});
  EXPECT_TRUE(vt.unknown().empty());
}

TEST(VtModel, InsertsAndDeletesLinesInsideTheRegionOnly) {
  VtModel vt(5, 3);
  vt.feed("a\r\nb\r\nc\r\nd\r\ne\x1b[2;4r\x1b[2;2H\x1b[L");
  EXPECT_EQ(vt.text(), "a\n\nb\nc\ne");
  expect_cursor(vt, {1, 0});   // to the left margin, as xterm does
  vt.feed("\x1b[5;2H\x1b[M");  // below the region: nothing
  EXPECT_EQ(vt.text(), "a\n\nb\nc\ne");
  expect_cursor(vt, {4, 0});
  vt.feed("\x1b[2;1H\x1b[2M");
  EXPECT_EQ(vt.text(), "a\nc\n\n\ne");
  EXPECT_TRUE(vt.unknown().empty());
}

TEST(VtModel, ErasesWithTheCurrentBackgroundOnlyWithBce) {
  for (const bool bce : {true, false}) {
    SCOPED_TRACE(bce ? "bce" : "no bce");
    VtModel vt(2, 4, {.erase_keeps_background = bce, .delayed_wrap = true});
    vt.feed("abcd\r\nefgh\x1b[1;7;44m\x1b[1;3H\x1b[K\x1b[2;2H\x1b[1K");
    EXPECT_EQ(vt.text(), "ab\n  gh");
    const int background = bce ? 4 : -1;
    for (const Place place : {Place{0, 2}, Place{0, 3}, Place{1, 0}, Place{1, 1}}) {
      const VtCell& cell = vt.at(place.row, place.column);
      EXPECT_EQ(cell.glyph, U' ');
      // Only the colour: reverse video and bold stay with the characters.
      EXPECT_EQ(cell.style, (CellStyle{.foreground = -1, .background = background}));
    }
    vt.feed("\x1b[2J");
    EXPECT_EQ(vt.text(), "\n");
    EXPECT_EQ(vt.at(1, 3).style.background, background);
  }
}

TEST(VtModel, EditsCharactersInTheRow) {
  VtModel vt(1, 6);
  vt.feed("abcdef\x1b[1;2H\x1b[2P");
  EXPECT_EQ(vt.text(), "adef");
  vt.feed("\x1b[@");
  EXPECT_EQ(vt.text(), "a def");
  vt.feed("\x1b[1G\x1b[2X");
  EXPECT_EQ(vt.text(), "  def");
  expect_cursor(vt, {0, 0});
}

TEST(VtModel, SelectGraphicRendition) {
  struct Case {
    const char* bytes;
    CellStyle style;
  };
  for (const Case& c : {
           Case{"\x1b[1;4;5;7m", {.bold = true, .blink = true, .reverse = true, .underline = true}},
           Case{"\x1b[1;4;5;7m\x1b[22;24;25;27m", {}},
           Case{"\x1b[31;42m", {.foreground = 1, .background = 2}},
           Case{"\x1b[93;104m", {.foreground = 11, .background = 12}},
           Case{"\x1b[38;5;200;48;5;17m", {.foreground = 200, .background = 17}},
           Case{"\x1b[38;2;1;2;3;1m", {.foreground = 0x010203, .bold = true}},
           Case{"\x1b[48;2;0;1;0m", {.background = 0x000100}},
           Case{"\x1b[38:2::170:85:0m", {.foreground = 0xAA5500}},
           Case{"\x1b[38:2:255:255:85m", {.foreground = 0xFFFF55}},
           Case{"\x1b[48:5:232;4m", {.background = 232, .underline = true}},
           Case{"\x1b[31;41m\x1b[39;49m", {}}, Case{"\x1b[7;31m\x1b[m", {}},
           Case{"\x1b[7;31m\x1b[0m", {}}, Case{"\x1b[1;5;m", {}},  // a parameter left out is 0
       }) {
    SCOPED_TRACE(c.bytes);
    VtModel vt(1, 2);
    vt.feed(c.bytes);
    vt.feed("x");
    EXPECT_EQ(vt.at(0, 0).style, c.style);
    EXPECT_TRUE(vt.unknown().empty());
  }
}

TEST(VtModel, LineDrawingSet) {
  VtModel vt(1, 8);
  vt.feed("\x1b(0lq k\x1b(Bx\x1b)0\x0eq\x0fq");
  EXPECT_EQ(vt.text(), "lq kxqq");
  const std::vector<bool> drawn{true, true, false, true, false, true, false};
  for (int column = 0; column < 7; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(vt.at(0, column).line_drawing, drawn[static_cast<std::size_t>(column)]);
  }
  EXPECT_FALSE(vt.line_drawing());
  EXPECT_TRUE(vt.unknown().empty());
}

TEST(VtModel, DoubleWidthRowsHoldHalfTheColumns) {
  VtModel vt(2, 10);
  vt.feed("\x1b#6abcdefg");
  EXPECT_EQ(vt.width(0), 5);
  EXPECT_EQ(vt.width(1), 10);
  EXPECT_EQ(vt.text(), "abcde\nfg");
  expect_cursor(vt, {1, 2});
  vt.feed("\x1b[1;9H");
  expect_cursor(vt, {0, 4});
  vt.feed("\x1b#5");
  EXPECT_FALSE(vt.double_width(0));
  vt.feed("\x1b[2;1H\x1b#6\x1b[2J");
  EXPECT_FALSE(vt.double_width(1));
  EXPECT_EQ(vt.text(), "\n");
  EXPECT_TRUE(vt.unknown().empty());
}

TEST(VtModel, CursorModesAndAlternateScreen) {
  VtModel vt(2, 6);
  vt.feed("main\x1b[?25l\x1b=\x1b[2 q\x1b[?12l");
  EXPECT_FALSE(vt.cursor_visible());
  vt.feed("\x1b[?1049h");
  EXPECT_TRUE(vt.alternate_screen());
  EXPECT_EQ(vt.text(), "\n");
  vt.feed("\x1b[2;1Halt\x1b[?12h\x1b[?25h\x1b>\x1b[0 q");
  EXPECT_TRUE(vt.cursor_visible());
  EXPECT_EQ(vt.text(), "\nalt");
  vt.feed("\x1b[?1049l");
  EXPECT_EQ(vt.text(), "main\n");
  expect_cursor(vt, {0, 4});
  // ESC 7 and ESC 8 keep the place and the style.
  vt.feed(
      "\x1b[2;3H\x1b[31m\x1b"
      "7\x1b[H\x1b[m\x1b"
      "8x");
  EXPECT_EQ(vt.at(1, 2).style.foreground, 1);
  expect_cursor(vt, {1, 3});
  EXPECT_TRUE(vt.unknown().empty());
}

TEST(VtModel, Utf8CutBetweenFeeds) {
  VtModel vt(1, 4);
  vt.feed("\xe2\x94");
  EXPECT_EQ(vt.text(), "");
  vt.feed("\x80\xc3\xa9");
  EXPECT_EQ(vt.at(0, 0).glyph, U'\u2500');
  EXPECT_EQ(vt.at(0, 1).glyph, U'\u00e9');
  EXPECT_TRUE(vt.unknown().empty());
}

TEST(VtModel, ReportsWhatItDoesNotKnow) {
  for (const char* bytes : {
           "\x07",                // bell
           "\t",                  // tab
           "\x1b]0;title\x07",    // a title: the OSC, then the title as text, then the bell
           "\x1b[3g",             // clear tab stops
           "\x1b[?1h",            // application cursor keys
           "\x1b[2m",             // faint
           "\x1b[4:3m",           // curly underline
           "\x1b[38;5m",          // colour number missing
           "\x1b[38;2;300;0;0m",  // out of range
           "\x1b[3K",             // no such erase
           "\x1b[1:2H",           // sub-parameters outside SGR
           "\x1b#8",              // screen alignment
           "\x1b(A",              // the UK set
           "\x1b\x63",            // full reset (ESC c)
           "\x1b[>c",             // a device query
           "\xff",                // not UTF-8
           "\xc2\x85",            // C1 control as UTF-8
       }) {
    SCOPED_TRACE(bytes);
    VtModel vt(2, 8);
    vt.feed(bytes);
    EXPECT_FALSE(vt.unknown().empty());
  }
  VtModel vt(2, 8);
  vt.feed("\x1b[3gok\x07");
  EXPECT_EQ(vt.unknown(), (std::vector<std::string>{"\\x1B[3g", "\\x07"}));
  EXPECT_EQ(vt.text(), "ok\n");
}

}  // namespace
}  // namespace console::testing
