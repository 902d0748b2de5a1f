// The direct screen writer, boxes, saved areas, the window of strings, the selection list, the
// yes/no question, the key wait and the beep, on the headless host.
#include "lorrin/services/screen_services.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_expect.h"
#include "console/signalled_host.h"
#include "services_fixture.h"

namespace lorrin {
namespace {

using console::testing::attribute_at;
using console::testing::rows_are;
using console::testing::text_at;
using lorrin::testing::run_services;
using namespace std::chrono_literals;

TEST(FastPrint, TwoThousandBlanksFillTheScreen) {
  console::HeadlessHost host;
  run_services(host, [] {
    console::print_text("print position stays");
    // The 20 characters just printed leave the print position at row 1, column 21. The 2000 blanks
    // are 25 rows of 80, so the direct writer covers every cell of the screen, yet it must not
    // move that position or scroll.
    fast_print(std::string(2000, ' '), 0, 1, 1, 0x1E);
    EXPECT_EQ(console::cursor_row(), 1);
    EXPECT_EQ(console::cursor_column(), 21);
  });
  for (int row = 1; row <= 25; ++row) {
    EXPECT_TRUE(rows_are(host.screen(), row, {""}));
    EXPECT_TRUE(attribute_at(host.screen(), row, 1, 80, 0x1E));
  }
}

TEST(FastPrint, RunsOnToTheNextRowAndStopsAtTheScreensEnd) {
  console::HeadlessHost host;
  run_services(host, [] {
    // Columns 78 to 80 take "abc"; "def" goes on at column 1 of row 4 with the same attribute.
    fast_print("abcdef", 0, 3, 78, 0x70);
    // Only columns 79 and 80 are left on the last row, so "z" is dropped instead of scrolling the
    // screen or starting again at the top.
    fast_print("xyz", 0, 25, 79, 0x70);
    // Text for page 4 must not reach the page on show: row 10 is later found blank and still in
    // attribute 7.
    fast_print("page 4", 4, 10, 1, 0x70);
    fast_print("", 0, 11, 1, 0x70);
  });
  EXPECT_TRUE(text_at(host.screen(), 3, 78, "abc"));
  EXPECT_TRUE(text_at(host.screen(), 4, 1, "def"));
  EXPECT_TRUE(attribute_at(host.screen(), 4, 1, 3, 0x70));
  EXPECT_TRUE(text_at(host.screen(), 25, 79, "xy"));
  EXPECT_TRUE(rows_are(host.screen(), 10, {""}));
  EXPECT_TRUE(attribute_at(host.screen(), 10, 1, 80, 7));
}

TEST(FastPrint, WritesControlCodesAsTheirGlyphs) {
  console::HeadlessHost host;
  // The length 6 counts ESC, "[2J", 7 and 13. Taken as commands they would clear the screen, beep
  // and return the carriage; the direct writer puts one glyph in a cell for each.
  run_services(host, [] { fast_print(std::string("\x1b[2J\x07\x0d", 6), 0, 2, 1, 7); });
  EXPECT_TRUE(text_at(host.screen(), 2, 1, "←[2J•♪"));
}

// One border style with the three rows expected on the screen. Each row is five cells wide, to fit
// the box from column 3 to column 7.
struct BoxCase {
  const char* name;
  int style;
  std::vector<std::string> rows;
};

TEST(DrawBox, EveryStyle) {
  const BoxCase cases[] = {
      {"single", 1, {"┌───┐", "│   │", "└───┘"}},
      {"double", 2, {"╔═══╗", "║   ║", "╚═══╝"}},
      {"double top and bottom", 3, {"╒═══╕", "│   │", "╘═══╛"}},
      {"double sides", 4, {"╓───╖", "║   ║", "╙───╜"}},
      {"any other code", 42, {"*****", "*   *", "*****"}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::HeadlessHost host;
    run_services(host, [&] {
      // Dots on rows 1 to 5 make every cell the box touches visible: the inside must turn blank,
      // and a cell written outside the border would replace a dot.
      fast_print(std::string(80 * 5, '.'), 0, 1, 1, 7);
      // Rows 2 to 4 and columns 3 to 7, so two dots stay on the left and 73 on the right: 2 + 5 +
      // 73 = 80. The first attribute, 0x77, is for the inside and 0x70 is for the border.
      draw_box(0x77, c.style, 0x70, 0, 2, 3, 4, 7);
    });
    EXPECT_TRUE(rows_are(host.screen(), 1,
                         {std::string(80, '.'), ".." + c.rows[0] + std::string(73, '.'),
                          ".." + c.rows[1] + std::string(73, '.'),
                          ".." + c.rows[2] + std::string(73, '.'), std::string(80, '.')}));
    EXPECT_TRUE(attribute_at(host.screen(), 2, 3, 5, 0x70));
    EXPECT_TRUE(attribute_at(host.screen(), 3, 3, 1, 0x70));
    EXPECT_TRUE(attribute_at(host.screen(), 3, 4, 3, 0x77));
    EXPECT_TRUE(attribute_at(host.screen(), 3, 7, 1, 0x70));
  }
}

TEST(DrawBox, CornersGivenTheWrongWayRoundAreExchanged) {
  console::HeadlessHost straight;
  console::HeadlessHost exchanged;
  run_services(straight, [] { draw_box(0x77, 1, 0x70, 0, 7, 10, 9, 20); });
  // Both corners are swapped here, bottom right first, and the whole screens are compared, so
  // attributes have to agree as well as characters.
  run_services(exchanged, [] { draw_box(0x77, 1, 0x70, 0, 9, 20, 7, 10); });
  EXPECT_EQ(straight.screen(), exchanged.screen());
  // Columns 10 to 20 are 11 cells: two corners with nine line cells between them.
  EXPECT_TRUE(text_at(straight.screen(), 7, 10, "┌─────────┐"));
}

TEST(DrawBox, NarrowFlatAndEmptyBoxes) {
  console::HeadlessHost host;
  // The degenerate boxes share one screen, each on rows of its own, so one comparison of rows 1 to
  // 13 shows what each drew. The flat box leaves just its top border on row 5; the one with left
  // equal to right and the one on page 5 leave nothing.
  run_services(host, [] {
    draw_box(0x77, 2, 0x70, 0, 1, 5, 3, 6);    // right = left + 1
    draw_box(0x77, 1, 0x70, 0, 5, 1, 5, 4);    // top = bottom
    draw_box(0x77, 1, 0x70, 0, 7, 9, 9, 9);    // left = right
    draw_box(0x77, 1, 0x70, 5, 11, 1, 13, 9);  // no such page
  });
  EXPECT_TRUE(rows_are(host.screen(), 1,
                       {"    ╔╗", "    ║║", "    ╚╝", "", "┌──┐", "", "", "", "", "", "", "", ""}));
}

TEST(ScreenAreas, SaveAndRestoreGiveTheRectangleBack) {
  console::HeadlessHost host;
  run_services(host, [] {
    fast_print("hello", 0, 2, 2, 0x1F);
    fast_print("world", 0, 3, 2, 0x2E);
    // A cell takes two bytes, the character and then its attribute, so the full screen needs 25 x
    // 80 x 2 = 4000.
    std::array<std::uint8_t, 4000> buffer{};
    save_screen_area(1, 1, 25, 80, buffer);
    // Row 2, column 2 is cell 80 + 1 = 81 counted from 0, so its character is byte 162 and its
    // attribute byte 163.
    EXPECT_EQ(buffer[2 * (80 + 1)], 'h');
    EXPECT_EQ(buffer[2 * (80 + 1) + 1], 0x1F);
    // Every cell gets another character and attribute, so whatever the checks below find must have
    // come out of the buffer.
    fast_print(std::string(2000, '#'), 0, 1, 1, 0x40);
    restore_screen_area(1, 1, 25, 80, buffer);
  });
  EXPECT_TRUE(rows_are(host.screen(), 1, {"", " hello", " world", ""}));
  EXPECT_TRUE(attribute_at(host.screen(), 2, 2, 5, 0x1F));
  EXPECT_TRUE(attribute_at(host.screen(), 3, 2, 5, 0x2E));
  EXPECT_TRUE(attribute_at(host.screen(), 4, 1, 80, 7));
}

TEST(ScreenAreas, SmallRectangleIntoASmallBuffer) {
  console::HeadlessHost host;
  run_services(host, [] {
    fast_print("abcdef", 0, 5, 10, 7);
    std::array<std::uint8_t, 6> buffer{};  // three cells of a 2 x 3 rectangle
    // The rectangle has six cells but the buffer has room for three, so saving stops at the
    // buffer's end, after the first row.
    save_screen_area(5, 10, 6, 12, buffer);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 6>{'a', 7, 'b', 7, 'c', 7}));
    // Only the three saved cells are overwritten. The restore brings back "abc" from the six
    // bytes, while "def" beside it was never changed and must stay.
    fast_print("xyz", 0, 5, 10, 7);
    restore_screen_area(5, 10, 6, 12, buffer);
  });
  EXPECT_TRUE(text_at(host.screen(), 5, 10, "abcdef"));
}

TEST(StringWindow, ShowsEachStringFromTheStartColumn) {
  console::HeadlessHost host;
  run_services(host, [] {
    const std::vector<std::string> lines{"unused", "0123456789", "short", "", "abcdefghij"};
    // The window takes its top left corner from the print position, here row 3, column 5, and has
    // to leave that position as it was.
    console::locate(3, 5);
    // Four strings from index 1, each shown from its 4th character in six cells: "0123456789"
    // gives "345678" and "short" gives "rt" with four blanks. Entry 0 is passed over.
    print_string_window(lines, 1, 4, 4, 6, 0x1F, -1);
    EXPECT_EQ(console::cursor_row(), 3);
    EXPECT_EQ(console::cursor_column(), 5);
  });
  EXPECT_TRUE(rows_are(host.screen(), 3, {"    345678", "    rt", "", "    defghi", ""}));
  for (int row = 3; row <= 6; ++row) EXPECT_TRUE(attribute_at(host.screen(), row, 5, 6, 0x1F));
  // The window covers columns 5 to 10, so column 11 is the first cell it must leave alone.
  EXPECT_TRUE(attribute_at(host.screen(), 3, 11, 1, 7));
}

TEST(StringWindow, StartColumnPastTheEndShowsABlankRow) {
  console::HeadlessHost host;
  run_services(host, [] {
    fast_print(std::string(80, '#'), 0, 1, 1, 7);
    const std::vector<std::string> lines{"abc"};
    console::locate(1, 1);
    // Character 10 lies past the end of "abc", which leaves nothing to show; the 80 cells must
    // still be blanked, or the "#" row would remain.
    print_string_window(lines, 0, 1, 10, 80, 7, 0);
  });
  EXPECT_TRUE(rows_are(host.screen(), 1, {""}));
}

TEST(StringWindow, Attribute255KeepsTheCellsAttributes) {
  console::HeadlessHost host;
  run_services(host, [] {
    fast_print("....", 0, 1, 1, 0x4E);
    const std::vector<std::string> lines{"ab"};
    console::locate(1, 1);
    // The two blanks that pad "ab" to four cells replace dots, and they too must keep 0x4E instead
    // of taking 255 as a colour.
    print_string_window(lines, 0, 1, 1, 4, 255, 0);
  });
  EXPECT_TRUE(text_at(host.screen(), 1, 1, "ab  "));
  EXPECT_TRUE(attribute_at(host.screen(), 1, 1, 4, 0x4E));
}

// The file list's layout: 61 entries of 13 characters, 12 rows, 5 columns, no gap, from (9, 7).
class PickList : public ::testing::Test {
 protected:
  // Entry 0 holds the pattern, so an entry's index equals the number in its name and the tests can
  // read a selection straight off the screen.
  PickList() {
    list.push_back({"*.*", ""});
    for (int i = 1; i <= 61; ++i) {
      std::string name = "file" + std::to_string(i);
      // Names are padded to the full 13 cells, so a column's highlight can be checked over its
      // whole width.
      name.resize(13, ' ');
      list.push_back({name, ""});
    }
  }
  // Picks with the file list's arguments from `selection`, on `host`'s keys.
  void pick(console::HeadlessHost& host, int selection) {
    run_services(host, [&] {
      // Both variables go in and come out. count enters as the number of entries and returns as
      // the selected entry; key returns the key that ended the list, and entering with 0 draws a
      // new list, where 3 redisplays the former one.
      count = 61;
      key = 0;
      pick_from_list(list, 1, selection, count, key, 0x70, 0x0F, 12, 5, 0, 9, 7);
    });
  }
  StringList list;
  int count = 0;
  int key = 0;
};

TEST_F(PickList, FirstPageColumnByColumn) {
  console::HeadlessHost host;
  console::Screen shown;
  // Steps on the host run in the order they are queued, so the snapshot shows the list while it
  // waits, before Enter ends it.
  host.snapshot(shown).key("\r");
  pick(host, 14);
  EXPECT_EQ(key, 13);
  EXPECT_EQ(count, 14);
  EXPECT_TRUE(text_at(shown, 9, 7, "file1        file13       file25       file37       file49"));
  EXPECT_TRUE(text_at(shown, 20, 7, "file12       file24       file36       file48       file60"));
  // With 12 rows to a column, entry 14 is the second of the second column: row 9 + 1 = 10, column
  // 7 + 13 = 20.
  EXPECT_TRUE(attribute_at(shown, 10, 20, 13, 0x0F));  // entry 14 selected
  EXPECT_TRUE(attribute_at(shown, 9, 20, 13, 0x70));
  // Five columns of 13 cells from column 7 end at column 71.
  EXPECT_TRUE(attribute_at(shown, 9, 72, 1, 7));  // nothing right of the last column
}

TEST_F(PickList, DownFromSixtyShiftsThePageByOneColumn) {
  console::HeadlessHost host;
  console::Screen shown;
  // The page holds 12 x 5 = 60 entries, so moving down from 60 needs a new page. It starts one
  // column later, at entry 13, which puts entry 61 at the top of the fifth column, at 7 + 4 x 13 =
  // 59.
  host.extended(console::scan::down).snapshot(shown).key("x");
  pick(host, 60);
  EXPECT_EQ(key, 'x');
  EXPECT_EQ(count, 61);
  EXPECT_TRUE(text_at(shown, 9, 7, "file13       file25       file37       file49       file61 "));
  // No entry 62 exists, but its cell is still painted with the list's blanks and attribute, so
  // "file60" from the page before cannot show through.
  EXPECT_TRUE(text_at(shown, 10, 59, "             "));
  EXPECT_TRUE(attribute_at(shown, 9, 59, 13, 0x0F));
  EXPECT_TRUE(attribute_at(shown, 10, 59, 13, 0x70));
}

TEST_F(PickList, RightFromFiftyFiveSelectsTheLast) {
  console::HeadlessHost host;
  // Right moves by a column of 12; 55 + 12 = 67 is past the end, so the selection stops at 61.
  host.extended(console::scan::right).key("\x1b");
  pick(host, 55);
  EXPECT_EQ(key, 27);
  EXPECT_EQ(count, 61);
}

TEST_F(PickList, MovesAtTheEdges) {
  struct Case {
    const char* name;
    int start;
    std::vector<int> keys;
    int selected;
  };
  using namespace console::scan;
  // Left and Right move by 12 and are held within 1 to 61: 30 - 12 = 18, while 5 - 12 falls below
  // 1 and gives 1. Right twice and Left once from 3 go through 15 and 27 back to 15.
  const Case cases[] = {
      {"Up from 1 stays", 1, {up}, 1},
      {"Down from 61 stays", 61, {down}, 61},
      {"Left from 5 goes to 1", 5, {left}, 1},
      {"Left from 30 goes back a column", 30, {left}, 18},
      {"Up past the page's top shifts back", 60, {down, up, up}, 59},
      {"Right then Left", 3, {right, right, left}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::HeadlessHost host;
    for (int k : c.keys) host.extended(k);
    // Arrow keys do not end the list, so Enter is queued after them; only then does count return
    // the selection.
    host.key("\r");
    pick(host, c.start);
    EXPECT_EQ(count, c.selected);
  }
}

TEST_F(PickList, OtherExtendedKeysEndWithTheNegativeScanCode) {
  console::HeadlessHost host;
  // No Enter is queued: Page Down, scan code 81, ends the list by itself and comes back as -81
  // with the selection unchanged.
  host.extended(console::scan::page_down);
  pick(host, 7);
  EXPECT_EQ(key, -81);
  EXPECT_EQ(count, 7);
}

TEST_F(PickList, RedisplayKeepsThePageAndSelection) {
  console::HeadlessHost host;
  console::Screen redisplayed;
  // Down and "n" serve the first call; the snapshot and Enter serve the second, so the picture is
  // of the redisplayed list.
  host.extended(console::scan::down).key("n").snapshot(redisplayed).key("\r");
  run_services(host, [&] {
    count = 61;
    key = 0;
    pick_from_list(list, 1, 60, count, key, 0x70, 0x0F, 12, 5, 0, 9, 7);
    // A failed assertion here leaves just the lambda, which skips the second call.
    ASSERT_EQ(key, 'n');
    // 12 rows of 80 blanks cover rows 9 to 20, exactly the list's rows, so its text can return
    // only by being drawn again.
    fast_print(std::string(80 * 12, ' '), 0, 9, 1, 7);  // the question box over the list
    // Entering with key 3 asks for the former list back. The second call passes another list,
    // size, colours and place to prove that they are ignored.
    key = 3;
    StringList other{{"ignored", ""}};
    pick_from_list(other, 0, 1, count, key, 7, 7, 1, 1, 0, 1, 1);
  });
  EXPECT_EQ(key, 13);
  EXPECT_EQ(count, 61);
  EXPECT_TRUE(text_at(redisplayed, 9, 7, "file13"));
  EXPECT_TRUE(attribute_at(redisplayed, 9, 59, 13, 0x0F));
}

TEST(PickListGap, ColumnsStandTheGapApart) {
  console::HeadlessHost host;
  console::Screen shown;
  host.snapshot(shown).key("\r");
  StringList list{{"aa", ""}, {"bb", ""}, {"cc", ""}};
  run_services(host, [&] {
    int count = 3;
    int key = 0;
    // Two rows and two columns with a gap of 3: the second column starts at 1 + 2 + 3 = 6. Entry 1
    // is selected in 0x70, so a highlight running on into columns 3 to 5 would be noticed.
    pick_from_list(list, 0, 1, count, key, 0x07, 0x70, 2, 2, 3, 1, 1);
  });
  EXPECT_TRUE(rows_are(shown, 1, {"aa   cc", "bb"}));
  EXPECT_TRUE(attribute_at(shown, 1, 3, 3, 7));  // gap cells never written
}

struct YesNoCase {
  const char* name;
  std::string key_text;
  int key;
  char answer;
};

TEST(AskYesNo, KeysAndAnswers) {
  // Codes of lower-case letters and digits come back 32 lower: "y" 121 as 89, "1" 49 as 17. "N",
  // Enter and Esc keep theirs. The blank and F1 come back as negative scan codes. Only "n" and "N"
  // change the answer.
  const YesNoCase cases[] = {
      {"y answers Y", "y", 89, 'Y'},
      {"n answers N", "n", 78, 'N'},
      {"N answers N", "N", 78, 'N'},
      {"Enter", "\r", 13, 'Y'},
      {"Esc", "\x1b", 27, 'Y'},
      {"a digit", "1", 17, 'Y'},
      {"a blank", " ", -57, 'Y'},
      {"a letter", "q", 81, 'Y'},
      {"an extended key", console::extended_key(console::scan::f1), -59, 'Y'},
  };
  for (const YesNoCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::HeadlessHost host;
    console::Screen asked;
    console::CursorView cursor;
    // This step runs while the question waits, before the key arrives, and keeps the screen and
    // cursor of that moment; both are different once the answer is given.
    host.then([&](const console::Screen& s) {
          asked = s;
          cursor = host.cursor();
        })
        .key(c.key_text);
    std::string answer = "Y";
    int key = 0;
    run_services(host, [&] {
      // The question is 41 characters long from column 21, so the answer cell is column 62.
      ask_yes_no(answer, "Do you wish to change to this directory? ", key, 0x71, 0x1F, 8, 21);
    });
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(answer, std::string(1, c.answer));
    EXPECT_TRUE(text_at(asked, 8, 21, "Do you wish to change to this directory? Y"));
    EXPECT_TRUE(attribute_at(asked, 8, 62, 1, 0x1F));
    EXPECT_EQ(cursor, (console::CursorView{8, 62, true, console::CursorShape::underline}));
    EXPECT_TRUE(text_at(host.screen(), 8, 62, std::string(1, c.answer)));
    // The answer cell has lost its highlight by now: all 42 cells, question and answer, are in the
    // first attribute.
    EXPECT_TRUE(attribute_at(host.screen(), 8, 21, 42, 0x71));
    EXPECT_FALSE(host.cursor().visible);
  }
}

TEST(WaitKeyAt, ReturnsCharacterScanAndShift) {
  struct Case {
    const char* name;
    std::string key_text;
    int character;
    int scan;
    int shift;
  };
  // A plain key gives its character and the scan code of the key it sits on, so "a", "A" and
  // Ctrl+A share 30. An extended key gives character 0 and its own code. The shift state is worked
  // out from the key: 1 for Shift, 4 for Ctrl, 8 for Alt.
  const Case cases[] = {
      {"Esc", "\x1b", 27, 1, 0},
      {"Enter", "\r", 13, 28, 0},
      {"a", "a", 'a', 30, 0},
      {"A", "A", 'A', 30, 1},
      {"F1", console::extended_key(59), 0, 59, 0},
      {"Page Down", console::extended_key(81), 0, 81, 0},
      {"Ctrl+Left", console::extended_key(115), 0, 115, 4},
      {"Alt+F1", console::extended_key(104), 0, 104, 8},
      {"Ctrl+A", "\x01", 1, 30, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::HeadlessHost host;
    console::CursorView waiting;
    host.then([&](const console::Screen&) { waiting = host.cursor(); }).key(c.key_text);
    // No case expects -1, so a result the call forgets to set fails its check.
    int shift = -1;
    int scan = -1;
    int character = -1;
    run_services(host, [&] { wait_key_at(0x0007, 0, 5, 6, shift, scan, character); });
    EXPECT_EQ(character, c.character);
    EXPECT_EQ(scan, c.scan);
    EXPECT_EQ(shift, c.shift);
    EXPECT_EQ(waiting, (console::CursorView{5, 6, true, console::CursorShape::block}));
    EXPECT_FALSE(host.cursor().visible);
  }
}

TEST(WaitKeyAt, DiscardsTypeAheadAndReportsTheLocks) {
  console::HeadlessHost host;
  // The letters come by the clock whether or not anything reads them, while "z" is queued behind
  // them for the wait.
  host.type("abc", {}, console::HeadlessHost::Delivery::at_time).key("z");
  int shift = 0;
  int scan = 0;
  int character = 0;
  run_services(host, [&] {
    console::set_keyboard_locks(32 + 128);
    // The pause gives the letters time to arrive first. The wait must throw them away, or it would
    // return "a" at once.
    console::pause_steps(10);
    wait_key_at(hidden_cursor, 0, 1, 1, shift, scan, character);
  });
  EXPECT_EQ(character, 'z');
  // The lock bits are added to the shift state: 32 + 128 = 160, with no shift key held for "z".
  EXPECT_EQ(shift, 160);
}

TEST(WaitKeyAt, CtrlCDoesNotEndTheProgram) {
  console::HeadlessHost host;
  host.interrupt().key("\x1b");
  int shift = 0;
  int scan = 0;
  int character = 0;
  run_services(host, [&] {
    // During the wait Ctrl+C is a key like the others: character 3, scan code 46, Ctrl held. The
    // second wait shows that the program is still running and can read on.
    wait_key_at(hidden_cursor, 0, 1, 1, shift, scan, character);
    EXPECT_EQ(character, 3);
    EXPECT_EQ(scan, 46);
    EXPECT_EQ(shift, 4);
    wait_key_at(hidden_cursor, 0, 1, 1, shift, scan, character);
    EXPECT_EQ(scan, 1);
  });
}

TEST(WaitKeyAt, CtrlCEndsTheProgramAgainAfterwards) {
  console::HeadlessHost host;
  host.key("a").interrupt();
  // run_services would report a stopped program as a failure, so this test runs the body itself
  // and looks at the outcome.
  const console::RunResult result = console::run_headless(host, [] {
    int shift = 0;
    int scan = 0;
    int character = 0;
    // This wait traps Ctrl+C and takes the "a"; the trap must be gone when it returns, so that the
    // interrupt meets the plain key wait below and stops the program.
    wait_key_at(hidden_cursor, 0, 1, 1, shift, scan, character);
    (void)console::wait_key();
  });
  EXPECT_EQ(result.outcome, console::RunOutcome::stopped);
}

// A signal while the editor or the key wait holds Ctrl+C trapped: the program ends as stopped,
// with the signal's status, even though every later look at the host throws the stop again
// (before, the guard's end asked the host once more and the second stop aborted the program).
TEST(BreakGuards, ASignalDuringTheWaitEndsTheProgramAsAStop) {
  const std::vector<std::pair<const char*, std::function<void()>>> waits{
      {"edit_field",
       [] {
         int shift = 0;
         int scan = 0;
         int character = 0;
         int position = 0;
         std::string result(10, ' ');
         edit_field("", 7, 0x0007, 0x0607, ' ', 4, 15, 0, 0, 0, 0, shift, scan, character, result,
                    position);
       }},
      {"wait_key_at",
       [] {
         int shift = 0;
         int scan = 0;
         int character = 0;
         wait_key_at(hidden_cursor, 0, 1, 1, shift, scan, character);
       }},
  };
  for (const auto& [name, wait] : waits) {
    SCOPED_TRACE(name);
    console::HeadlessHost inner;
    // The wrapper delivers the signal; its status, 143, has to come back unchanged as the
    // program's exit status.
    console::testing::SignalledHost host(inner, 143);
    // A reference of its own: a lambda may not capture a structured binding in C++20.
    const auto& the_wait = wait;
    const console::RunResult result = console::run_program(host, {"services"}, [&the_wait] {
      // The stop leaves the wait as an exception, so the failure after it is reached only if the
      // wait returns normally.
      the_wait();
      ADD_FAILURE() << "the wait should have been stopped";
    });
    EXPECT_EQ(result.outcome, console::RunOutcome::stopped);
    EXPECT_EQ(result.exit_status, 143);
  }
}

TEST(TwoToneBeep, HighThenLowerAndLonger) {
  console::HeadlessHost host;
  run_services(host, [] { two_tone_beep(); });
  const auto& log = host.sound_log();
  // The checks below index the first two sounds, so the test ends here when fewer were logged.
  ASSERT_GE(log.size(), 2U);
  EXPECT_EQ(log[0].frequency_hz, 896);
  EXPECT_EQ(log[1].frequency_hz, 752);
  EXPECT_GT(log[1].units, log[0].units);
  // A unit is 2.5 ms, as the conversion in the last check has it, so 40 units are 100 ms.
  EXPECT_LT(log[0].units, 40);  // short: under a tenth of a second
  // Both have sounded when it returns.
  EXPECT_GE(host.elapsed(), log[1].start + std::chrono::milliseconds(log[1].units * 5 / 2));
}

}  // namespace
}  // namespace lorrin
