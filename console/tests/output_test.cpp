// The screen model and the output operations: wrap, scroll, fit rule, control codes, colours.
#include <array>
#include <string>

#include "console_fixture.h"

namespace console::testing {
namespace {

// Pins the state a program starts with: cursor at row 1, column 1, width 80, attribute 7. Later
// tests build on it by placing the cursor, printing, and then comparing the cells of
// current_screen() and the reported cursor. Rows 1 to 24 form the window that scrolls, while row
// 25 stands apart, and much of what follows checks that border. Rows and columns count from 1, and
// a cell is a character code with an attribute.
TEST(Output, StartsWithGreyOnBlackAtTheTopLeft) {
  run_ended([] {
    EXPECT_EQ(cursor_row(), 1);
    EXPECT_EQ(cursor_column(), 1);
    print_text("A");
    EXPECT_EQ(current_screen().at(1, 1), (Cell{'A', 7}));
    EXPECT_EQ(current_screen().width(), 80);
  });
}

// Filling the last column leaves the wrap pending instead of carrying it out. The cursor already
// reads column 1, but on row 24 the scroll waits for the next glyph; without that wait, a full
// bottom line would push the top line off the screen too early.
TEST(Output, FullLineOnRow24DoesNotScrollUntilTheNextGlyph) {
  run_ended([] {
    locate(1, 1);
    print_text("top");
    locate(24, 1);
    print_text(std::string(80, 'x'));
    EXPECT_EQ(cursor_row(), 24);
    EXPECT_EQ(cursor_column(), 1);
    EXPECT_TRUE(text_at(current_screen(), 1, 1, "top"));
    EXPECT_TRUE(text_at(current_screen(), 24, 80, "x"));
    // The y triggers the waiting scroll: the x row moves to 23, "top" leaves the screen, and the y
    // lands on the fresh row 24.
    print_text("y");
    EXPECT_TRUE(text_at(current_screen(), 23, 1, std::string(80, 'x')));
    EXPECT_TRUE(rows_are(current_screen(), 24, {"y"}));
    EXPECT_TRUE(rows_are(current_screen(), 1, {""}));
    EXPECT_EQ(cursor_row(), 24);
    EXPECT_EQ(cursor_column(), 2);
  });
}

// The newline scrolls rows 1 to 24, so "second" moves from row 2 to row 1, and the cursor goes to
// row 24. Row 25 keeps its text, which lets a program hold a hint there.
TEST(Output, NewlineOnRow25ScrollsTheWindowAndLeavesRow25) {
  run_ended([] {
    locate(2, 1);
    print_text("second");
    locate(25, 10);
    print_text("Press ESC to Quit:", End::newline);
    EXPECT_TRUE(text_at(current_screen(), 25, 10, "Press ESC to Quit:"));
    EXPECT_TRUE(text_at(current_screen(), 1, 1, "second"));
    EXPECT_EQ(cursor_row(), 24);
    EXPECT_EQ(cursor_column(), 1);
  });
}

// Row 25 is cleared along with the window, unlike with the form feed tested further down. The
// blank is character 32 with attribute 0x1E: background 1 in the high digit, foreground 14 in the
// low one.
TEST(Output, ClearScreenBlanksRow25InTheCurrentBackground) {
  run_ended([] {
    locate(25, 1);
    print_text("hint");
    set_colour(14, 1);
    clear_screen();
    for (int row : {1, 24, 25}) {
      EXPECT_EQ(current_screen().at(row, 1), (Cell{32, 0x1E}));
      EXPECT_EQ(current_screen().at(row, 80), (Cell{32, 0x1E}));
    }
    EXPECT_EQ(cursor_row(), 1);
    EXPECT_EQ(cursor_column(), 1);
  });
}

TEST(Output, FitRuleMovesAnItemThatDoesNotFitToTheNextLine) {
  run_ended([] {
    locate(5, 79);
    // The number prints as " 5 ", three characters with the sign place and the trailing blank, but
    // columns 79 and 80 hold two. The whole item moves to row 6, and the cursor ends in column 4.
    print_number(5);
    EXPECT_TRUE(rows_are(current_screen(), 5, {""}));
    EXPECT_TRUE(rows_are(current_screen(), 6, {" 5"}));
    EXPECT_EQ(cursor_column(), 4);
    // An item that fits exactly stays, and an item longer than a line wraps from column 1.
    locate(8, 79);
    print_text("ab");
    EXPECT_TRUE(text_at(current_screen(), 8, 79, "ab"));
    locate(10, 1);
    print_text(std::string(85, 'z'));
    EXPECT_TRUE(text_at(current_screen(), 11, 1, "zzzzz "));
  });
}

// The count is reduced by the current width first: 80 mod 80 prints nothing, and 79 moves from
// column 1 to column 80. A negative count prints nothing either. At width 40 the same 79 becomes
// 39 and ends in column 40.
TEST(Output, PrintSpacesCountsModuloTheWidth) {
  run_ended([] {
    locate(3, 1);
    print_spaces(80);
    EXPECT_EQ(cursor_column(), 1);
    EXPECT_EQ(cursor_row(), 3);
    print_spaces(79);
    EXPECT_EQ(cursor_column(), 80);
    print_spaces(-4);
    EXPECT_EQ(cursor_column(), 80);
    set_text_width(40);
    print_spaces(79);
    EXPECT_EQ(cursor_column(), 40);
  });
}

TEST(Output, TabToColumnPastTheTargetStartsANewLine) {
  run_ended([] {
    locate(4, 20);
    tab_to_column(15);
    EXPECT_EQ(cursor_row(), 5);
    EXPECT_EQ(cursor_column(), 15);
    // The cursor is already in column 15, so nothing moves. The row is still 5 here, which is why
    // the next call ends on row 6 and not 7.
    tab_to_column(95);  // (95 - 1) mod 80 + 1
    EXPECT_EQ(cursor_column(), 15);
    tab_to_column(-3);  // counts as 1: the cursor is beyond it
    EXPECT_EQ(cursor_row(), 6);
    EXPECT_EQ(cursor_column(), 1);
  });
}

// The newline uses up the pending wrap; carrying out both would leave an empty row after each full
// line. On row 25 the pending position is reported as row 24, since the print position doesn't run
// on below the screen.
TEST(Output, NewlineWhileAWrapIsPendingMovesOneRow) {
  run_ended([] {
    locate(3, 1);
    print_text(std::string(80, '-'), End::newline);
    EXPECT_EQ(cursor_row(), 4);
    EXPECT_EQ(cursor_column(), 1);
    locate(6, 1);
    print_text(std::string(80, '-'));
    EXPECT_EQ(cursor_row(), 7);  // where the next character lands
    EXPECT_EQ(cursor_column(), 1);
    locate(25, 1);
    print_text(std::string(80, '-'));
    EXPECT_EQ(cursor_row(), 24);
  });
}

// A start position, one control code sent as a one-character string, and the position expected
// afterwards.
struct ControlCase {
  const char* name;
  int start_row;
  int start_column;
  std::uint8_t code;
  int row;
  int column;
};

TEST(Output, ControlCodesMoveTheCursor) {
  // Tab stops are columns 1, 9, 17 and so on: from 8 the next is 9, from 9 it is 17, and from 78
  // it would be 81, so the cursor starts the next row. Codes 28 to 31 stop at the edges of the
  // window and never scroll it: right from the last column of row 24 stays put, and up or down on
  // row 25 changes nothing.
  const ControlCase cases[] = {
      {"tab from 1", 5, 1, 9, 5, 9},
      {"tab from 8", 5, 8, 9, 5, 9},
      {"tab from 9", 5, 9, 9, 5, 17},
      {"tab from 78", 5, 78, 9, 6, 1},
      {"line feed", 5, 10, 10, 6, 1},
      {"carriage return", 5, 10, 13, 6, 1},
      {"home", 5, 10, 11, 1, 1},
      {"right", 5, 10, 28, 5, 11},
      {"right from the last column", 5, 80, 28, 6, 1},
      {"right from the last column of row 24", 24, 80, 28, 24, 80},
      {"left", 5, 10, 29, 5, 9},
      {"left from column 1", 5, 1, 29, 4, 80},
      {"left from column 1 of row 1", 1, 1, 29, 1, 1},
      {"left from column 1 of row 25", 25, 1, 29, 25, 1},
      {"up", 5, 10, 30, 4, 10},
      {"up on row 1", 1, 10, 30, 1, 10},
      {"up on row 25", 25, 10, 30, 25, 10},
      {"down", 5, 10, 31, 6, 10},
      {"down on row 24", 24, 10, 31, 24, 10},
      {"down on row 25", 25, 10, 31, 25, 10},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A separate run per case, so no case inherits a cursor or a scrolled screen from the one
    // before.
    run_ended([&] {
      locate(c.start_row, c.start_column);
      print_text(std::string(1, static_cast<char>(c.code)));
      EXPECT_EQ(cursor_row(), c.row);
      EXPECT_EQ(cursor_column(), c.column);
    });
  }
}

// The host is declared outside the run so that its beep count can be read afterwards. The form
// feed fills the window with the current attribute, 0x17 for 7 on 1, and homes the cursor; the
// bell reaches the host and doesn't move the cursor.
TEST(Output, FormFeedBlanksTheWindowButNotRow25AndBellBeeps) {
  HeadlessHost host;
  run_ended(host, [] {
    locate(25, 1);
    print_text("keep");
    locate(3, 3);
    print_text("gone");
    set_colour(7, 1);
    print_text("\x0c");
    EXPECT_TRUE(rows_are(current_screen(), 3, {""}));
    EXPECT_EQ(current_screen().at(3, 3).attribute, 0x17);
    EXPECT_TRUE(text_at(current_screen(), 25, 1, "keep"));
    EXPECT_EQ(cursor_row(), 1);
    print_text("\x07");
    EXPECT_EQ(cursor_column(), 1);
  });
  EXPECT_EQ(host.beeps(), 1);
}

// Codes 8 and 27 are printed as glyphs here, not taken as backspace and escape, so each fills a
// cell and the cursor ends in column 5.
TEST(Output, GlyphCodesBelow32ArePrinted) {
  run_ended([] {
    print_text(std::string("\x01\x08\x1b\x06", 4));
    EXPECT_EQ(current_screen().at(1, 1).code, 1);
    EXPECT_EQ(current_screen().at(1, 2).code, 8);
    EXPECT_EQ(current_screen().at(1, 3).code, 27);
    EXPECT_EQ(current_screen().at(1, 4).code, 6);
    EXPECT_EQ(cursor_column(), 5);
  });
}

struct ColourCase {
  int foreground;
  int background;
  int colour_attribute;
  int mono_attribute;
};

// On a colour adapter the attribute is the low four bits of the foreground, plus the low three
// bits of the background times 16, plus 0x80 for a foreground of 16 or more. So 20 on 3 is 0x80 +
// 0x30 + 0x04 = 0xB4. The monochrome adapter drops that background and gives 0x84.
TEST(Output, SetColourComputesTheAttribute) {
  const ColourCase cases[] = {
      {7, 0, 0x07, 0x07}, {15, 1, 0x1F, 0x0F}, {14, 9, 0x1E, 0x0E}, {20, 3, 0xB4, 0x84},
      {0, 7, 0x70, 0x70}, {8, 15, 0x78, 0x78}, {16, 7, 0xF0, 0xF0}, {24, 15, 0xF8, 0xF8},
      {0, 6, 0x60, 0x07}, {1, 7, 0x71, 0x01},  {31, 0, 0x8F, 0x8F},
  };
  for (const int adapter : {7, 1}) {
    for (const ColourCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << "adapter " << adapter << " colour " << c.foreground
                                        << " on " << c.background);
      HeadlessHost host;
      host.set_adapter(adapter);
      run_ended(host, [&] {
        set_colour(c.foreground, c.background);
        print_text("x");
        EXPECT_EQ(current_screen().at(1, 1).attribute,
                  adapter == 7 ? c.colour_attribute : c.mono_attribute);
      });
    }
  }
}

// The monochrome rule as the adapter shows an attribute, for every foreground on every
// background: a dark text (0, 8 and their blinking 16, 24) is not shown on black, is reverse
// video on white (7, and 15 by its low three bits), and plain light text on black on the colours
// 1-6 (bright for 8 and 24); every other text loses its background.
TEST(Output, MonochromeAttributeOfEveryForeground) {
  // 15 is listed beside 7 because the two share their low three bits and must give the same
  // columns.
  constexpr std::array backgrounds{0, 1, 2, 3, 4, 5, 6, 7, 15};
  struct Row {
    int foreground;
    std::array<int, 9> attributes;  // on the backgrounds above
  };
  // The rows from 16 on repeat those from 0 on with 0x80 added: 8 on 1 is 0x0F and 24 on 1 is
  // 0x8F. A change to one half must be made in the other too.
  const Row rows[] = {
      {0, {0x00, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x70, 0x70}},
      {1, {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}},
      {2, {0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02}},
      {3, {0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03}},
      {4, {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
      {5, {0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05}},
      {6, {0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06}},
      {7, {0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}},
      {8, {0x08, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x78, 0x78}},
      {9, {0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09}},
      {10, {0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A}},
      {11, {0x0B, 0x0B, 0x0B, 0x0B, 0x0B, 0x0B, 0x0B, 0x0B, 0x0B}},
      {12, {0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C}},
      {13, {0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D}},
      {14, {0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E}},
      {15, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},
      {16, {0x80, 0x87, 0x87, 0x87, 0x87, 0x87, 0x87, 0xF0, 0xF0}},
      {17, {0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81}},
      {18, {0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82}},
      {19, {0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83}},
      {20, {0x84, 0x84, 0x84, 0x84, 0x84, 0x84, 0x84, 0x84, 0x84}},
      {21, {0x85, 0x85, 0x85, 0x85, 0x85, 0x85, 0x85, 0x85, 0x85}},
      {22, {0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86}},
      {23, {0x87, 0x87, 0x87, 0x87, 0x87, 0x87, 0x87, 0x87, 0x87}},
      {24, {0x88, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0xF8, 0xF8}},
      {25, {0x89, 0x89, 0x89, 0x89, 0x89, 0x89, 0x89, 0x89, 0x89}},
      {26, {0x8A, 0x8A, 0x8A, 0x8A, 0x8A, 0x8A, 0x8A, 0x8A, 0x8A}},
      {27, {0x8B, 0x8B, 0x8B, 0x8B, 0x8B, 0x8B, 0x8B, 0x8B, 0x8B}},
      {28, {0x8C, 0x8C, 0x8C, 0x8C, 0x8C, 0x8C, 0x8C, 0x8C, 0x8C}},
      {29, {0x8D, 0x8D, 0x8D, 0x8D, 0x8D, 0x8D, 0x8D, 0x8D, 0x8D}},
      {30, {0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E}},
      {31, {0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F}},
  };
  HeadlessHost host;
  host.set_adapter(1);
  run_ended(host, [&] {
    for (const Row& row : rows) {
      for (std::size_t b = 0; b < backgrounds.size(); ++b) {
        SCOPED_TRACE(::testing::Message()
                     << "colour " << row.foreground << " on " << backgrounds[b]);
        set_colour(row.foreground, backgrounds[b]);
        // Goes back to the top left each time, so that the cell read below is the one just
        // printed; otherwise the x would move along the row and the check would see an old
        // attribute.
        locate(1, 1);
        print_text("x");
        EXPECT_EQ(current_screen().at(1, 1).attribute, row.attributes[b]);
        // The third argument 1 asks for the attribute instead of the character, and it must agree
        // with the cell in the screen model.
        EXPECT_EQ(read_cell(1, 1, 1), row.attributes[b]);
      }
    }
  });
}

// Foreground 12 survives the second call, giving 0x2C, and background 2 survives the third, giving
// 0x23. The border value 9 shows up in neither attribute.
TEST(Output, OmittedColourKeepsTheOtherAndBorderChangesNothing) {
  run_ended([] {
    set_colour(12, 1);
    set_colour({}, 2);
    print_text("a");
    set_colour(3, {}, 9);
    print_text("b");
    EXPECT_EQ(current_screen().at(1, 1).attribute, 0x2C);
    EXPECT_EQ(current_screen().at(1, 2).attribute, 0x23);
  });
}

// An omitted row or column keeps its value, and the flag alone moves nothing. What the host shows
// is checked after a key read that follows the locate call.
TEST(Output, LocateKeepsOmittedPartsAndSetsTheCursorFlag) {
  HeadlessHost host;
  run_ended(host, [&] {
    locate(7, 30);
    locate({}, 5);
    EXPECT_EQ(cursor_row(), 7);
    EXPECT_EQ(cursor_column(), 5);
    locate(9);
    EXPECT_EQ(cursor_row(), 9);
    EXPECT_EQ(cursor_column(), 5);
    locate({}, {}, 1);
    (void)read_key();
    EXPECT_TRUE(host.cursor().visible);
    EXPECT_EQ(host.cursor(), (CursorView{9, 5, true}));
    locate({}, {}, 0);
    (void)read_key();
    EXPECT_FALSE(host.cursor().visible);
  });
}

// If the flag-only call dropped the wrap, the z would overwrite the last dash in column 80 instead
// of starting row 4. That is why both cells are checked.
TEST(Output, LocateWithoutRowOrColumnKeepsAPendingWrap) {
  HeadlessHost host;
  run_ended(host, [&] {
    locate(3, 1);
    print_text(std::string(80, '-'));
    locate({}, {}, 1);  // only the cursor flag: the wrap stays pending
    EXPECT_EQ(cursor_row(), 4);
    EXPECT_EQ(cursor_column(), 1);
    print_text("z");
    EXPECT_TRUE(text_at(current_screen(), 3, 80, "-"));
    EXPECT_TRUE(rows_are(current_screen(), 4, {"z"}));
  });
}

// Asking for the width already in use must keep text and cursor. A real change blanks the screen
// and homes the cursor, and from then on lines wrap at 40: of 41 letters one lands on row 2. The
// two calls at the end must not bring back width 80.
TEST(Output, TextWidthSwitchBlanksOnlyOnAChange) {
  run_ended([] {
    locate(5, 5);
    print_text("stay");
    set_text_width(80);
    EXPECT_TRUE(text_at(current_screen(), 5, 5, "stay"));
    EXPECT_EQ(cursor_column(), 9);
    set_text_width(40);
    EXPECT_EQ(current_screen().width(), 40);
    EXPECT_TRUE(rows_are(current_screen(), 5, {""}));
    EXPECT_EQ(cursor_row(), 1);
    EXPECT_EQ(cursor_column(), 1);
    print_text(std::string(41, 'w'));
    EXPECT_TRUE(rows_are(current_screen(), 2, {"w"}));
    set_text_mode();
    hide_key_labels();
    EXPECT_EQ(current_screen().width(), 40);
  });
}

// Direct writes bypass the print position and the current colour. Foreground 2 is set, yet the
// cell at row 10, column 21 still has attribute 7 after its character is written, and the cursor
// stays on row 4.
TEST(Output, CellsAreWrittenAndReadDirectly) {
  run_ended([] {
    set_colour(2, 0);
    locate(4, 4);
    write_cell(10, 20, 219);
    write_cell_attribute(10, 20, 0x4E);
    write_cell(10, 21, 65);
    EXPECT_EQ(read_cell(10, 20), 219);
    EXPECT_EQ(read_cell(10, 20, 1), 0x4E);
    EXPECT_EQ(read_cell(10, 21, 0), 65);
    EXPECT_EQ(read_cell(10, 21, 1), 7);  // the attribute stays as it was
    EXPECT_EQ(cursor_row(), 4);
    // The screen image: character then attribute, 160 bytes a row at width 80.
    const int offset = 2 * 80 * (12 - 1) + 2 * (3 - 1);
    write_screen_byte(offset, 'Q');
    write_screen_byte(offset + 1, 0x1F);
    EXPECT_EQ(current_screen().at(12, 3), (Cell{'Q', 0x1F}));
    // 2 * 80 * 9 + 2 * 19 is row 10, column 20, so the image gives back the character that
    // write_cell put there. Offset 3999 is the last of 25 * 160 bytes, the attribute of the bottom
    // right cell.
    EXPECT_EQ(read_screen_byte(2 * 80 * 9 + 2 * 19), 219);
    EXPECT_EQ(read_screen_byte(3999), 7);
  });
}

// The row stride is taken from the current width, not fixed at 160: row 3, column 5 is at 2 * 80 +
// 8 = 168, and the image ends at 25 * 80 - 1 = 1999.
TEST(Output, TheScreenImageFollowsTheWidth) {
  run_ended([] {
    set_text_width(40);
    const int offset = 2 * 40 * (3 - 1) + 2 * (5 - 1);  // 80 bytes a row at width 40
    write_screen_byte(offset, 'Q');
    write_screen_byte(offset + 1, 0x4F);
    EXPECT_EQ(current_screen().at(3, 5), (Cell{'Q', 0x4F}));
    EXPECT_EQ(read_screen_byte(offset), 'Q');
    EXPECT_EQ(read_screen_byte(1999), 7);  // the attribute of (25, 40)
  });
}

// The program and the host see a pending wrap differently: cursor_row() and cursor_column() would
// already give row 7, column 1, while the host keeps its cursor on the last character, at row 6,
// column 80. The next glyph settles it and both agree again.
TEST(Output, TheHostShowsThePendingWrapInTheLastColumn) {
  HeadlessHost host;
  run_ended(host, [&] {
    locate(6, 1);
    print_text(std::string(80, '-'));
    (void)read_key();
    EXPECT_EQ(host.cursor(), (CursorView{6, 80, false}));
    print_text("+");
    (void)read_key();
    EXPECT_EQ(host.cursor(), (CursorView{7, 2, false}));
  });
}

TEST(Output, DisplayKindComesFromTheHost) {
  // Pairs of adapter code and whether it counts as monochrome: of the codes listed, 1, 2, 4, 6 and
  // 8 do.
  for (const auto& [adapter, mono] : std::vector<std::pair<int, bool>>{{7, false},
                                                                       {1, true},
                                                                       {2, true},
                                                                       {3, false},
                                                                       {4, true},
                                                                       {5, false},
                                                                       {6, true},
                                                                       {8, true},
                                                                       {9, false},
                                                                       {10, false},
                                                                       {11, false}}) {
    SCOPED_TRACE(adapter);
    HeadlessHost host;
    host.set_adapter(adapter);
    // Copies: a lambda may not capture structured bindings in C++20 (clang says so).
    run_ended(host, [adapter = adapter, mono = mono] {
      EXPECT_EQ(display_adapter_type(), adapter);
      EXPECT_EQ(display_is_monochrome(), mono);
    });
  }
}

// Numbers that aren't negative start with a blank in the sign place, so the pieces are "-12 ", "
// .5 " and " 7 ". That explains the two blanks between them; the zero before the decimal point is
// left out.
TEST(Output, PrintNumberAddsATrailingBlank) {
  run_ended([] {
    print_number(-12);
    print_number(0.5F);
    print_number(7, End::newline);
    EXPECT_TRUE(rows_are(current_screen(), 1, {"-12  .5  7"}));
    EXPECT_EQ(cursor_row(), 2);
  });
}

// The formatted text " 1 x" needs four columns and three are left from column 78. Under the fit
// rule it would move to row 4 as a whole; here it is split, with the x on row 4, and the newline
// then leads to row 5.
TEST(Output, PrintUsingPrintsWithoutTheFitRule) {
  run_ended([] {
    locate(2, 75);
    print_using("##", 5.0F);
    EXPECT_TRUE(text_at(current_screen(), 2, 75, " 5"));
    locate(3, 78);
    print_using("## x", 1.0F, End::newline);
    EXPECT_TRUE(text_at(current_screen(), 3, 78, " 1 "));
    EXPECT_TRUE(rows_are(current_screen(), 4, {"x"}));
    EXPECT_EQ(cursor_row(), 5);
  });
}

}  // namespace
}  // namespace console::testing
