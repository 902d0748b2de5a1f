// Loading and viewing: the line rules, the limits, the black screen for short files, paging,
// sideways scrolling, tabs, and the messages of the loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "viewer_fixture.h"

namespace lorrin::testing {
namespace {

using console::scan::down;
using console::scan::end;
using console::scan::home;
using console::scan::left;
using console::scan::page_down;
using console::scan::page_up;
using console::scan::right;
using console::scan::up;
using console::testing::text_at;

// The rows 1 to `rows` a view shows, trailing blanks removed.
std::vector<std::string> shown_rows(const console::Screen& screen, int rows = 24) {
  std::vector<std::string> out;
  for (int row = 1; row <= rows; ++row) out.push_back(row_text(screen, row));
  return out;
}

// The rows of a page whose row 1 shows line `top` of a file of `lines` "line n" lines.
std::vector<std::string> page_of_numbered(int top, int lines) {
  std::vector<std::string> out;
  for (int row = 1; row <= 24; ++row) {
    const int n = top + row - 1;
    out.push_back(n >= 1 && n <= lines ? "line " + std::to_string(n) : "");
  }
  return out;
}

class View : public ViewerTest {
 protected:
  // Opens `name` from the prompt, presses the keys, and returns the screen then.
  const console::Screen& view(const std::string& name, const std::vector<int>& scans = {}) {
    answer_prompt(name);
    for (int scan : scans) key(scan);
    return shot();
  }
};

struct PagingCase {
  const char* name;
  std::vector<int> keys;
  int top_line;  // the line on row 1 afterwards
};

TEST_F(View, AHundredLinesPageAndScroll) {
  write_file("hundred.txt", numbered_lines(100));
  // Row 1 shows store index top_line; index 0 is never written, so line 1 starts on row 2.
  const std::vector<PagingCase> cases = {
      {"start", {}, 0},
      {"PgDn", {page_down}, 24},
      {"PgDn twice", {page_down, page_down}, 48},
      {"PgDn three times", {page_down, page_down, page_down}, 72},
      {"PgDn four times", {page_down, page_down, page_down, page_down}, 96},
      {"PgDn five times stays", {page_down, page_down, page_down, page_down, page_down}, 96},
      {"End", {end}, 77},
      {"End then Down stays", {end, down}, 77},
      {"End then Up", {end, up}, 76},
      {"Down", {down}, 1},
      {"Up at the top stays", {up}, 0},
      {"PgUp from 48", {page_down, page_down, page_up}, 0},
      {"PgUp from 72", {page_down, page_down, page_down, page_up}, 48},
      {"PgUp from 30", {page_down, down, down, down, down, down, down, page_up}, 0},
      {"Home", {end, home}, 0},
      {"Enter pages like PgDn", {28}, 24},
  };
  std::vector<const console::Screen*> screens;
  for (const PagingCase& c : cases) {
    answer_prompt("hundred.txt");
    for (int scan : c.keys) {
      if (scan == 28) {
        type("\r");
      } else {
        key(scan);
      }
    }
    screens.push_back(&shot());
    type("\x1b");
  }
  type("\x1b");
  EXPECT_EQ(run().outcome, console::RunOutcome::ended);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(shown_rows(*screens[i]), page_of_numbered(cases[i].top_line, 100));
  }
}

TEST_F(View, LinuxAndPcLineEndsShowTheSamePages) {
  write_file("pc.txt", numbered_lines(40, "\r\n"));
  write_file("linux.txt", numbered_lines(40, "\n"));
  const console::Screen& pc = view("pc.txt", {page_down});
  type("\x1b");
  const console::Screen& linux_page = view("linux.txt", {page_down});
  type("\x1b\x1b");
  run();
  EXPECT_EQ(shown_rows(pc), page_of_numbered(24, 40));
  EXPECT_EQ(shown_rows(linux_page), page_of_numbered(24, 40));
  EXPECT_EQ(pc.row_utf8(1), linux_page.row_utf8(1));
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;  // rows 2 onwards (row 1 is the empty index 0)
};

TEST_F(View, LinesAreReadByTheirRules) {
  const std::vector<LineCase> cases = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two", ""}},
      {"CR alone ends a line", "one\rtwo", {"one", "two", ""}},
      // ◙ is the glyph of code 10.
      {"a stray line feed in a PC file", "one\ntwo\r\nthree\r\n", {"one◙two", "three", ""}},
      {"a CR after a stray line feed stays", "a\n\rb\r\nc", {"a◙♪b", "c", ""}},
      {"LF only", "one\ntwo\n\nfour\n", {"one", "two", "", "four", ""}},
      {"a CR after the first code 26 leaves the line feeds ending lines",
       "one\ntwo\x1a\r\n",
       {"one", "two", ""}},
      {"code 0 is dropped", std::string("o\0ne\r\ntwo", 9), {"one", "two", ""}},
      // Dropped before the line ends are looked at: as if it were not there.
      {"CR NUL LF is one line end", std::string("a\r\0\nb\r\n", 7), {"a", "b", ""}},
      {"LF NUL CR: the CR after a stray line feed stays",
       std::string("a\n\0\rb\r\nc", 8),
       {"a◙♪b", "c", ""}},
      {"CR NUL NUL LF", std::string("a\r\0\0\nb", 6), {"a", "b", ""}},
      {"code 26 ends the file", "one\r\ntwo\x1a three\r\n", {"one", "two", ""}},
      {"a last line without an end", "one\r\ntwo", {"one", "two", ""}},
      {"tab in column 0", "\tx\r\n", {"        x", ""}},
      {"tab in column 5", "abcde\tx\r\n", {"abcde   x", ""}},
      {"two tabs", "a\tb\tc\r\n", {"a       b       c", ""}},
      {"control codes as glyphs", "\x01\x1b\x7f\r\n", {"☺←⌂", ""}},
  };
  std::vector<const console::Screen*> screens;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "case" + std::to_string(i) + ".txt";
    write_file(name, cases[i].bytes);
    screens.push_back(&view(name));
    type("\x1b");
  }
  type("\x1b");
  run();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::vector<std::string> rows = shown_rows(*screens[i], 24);
    EXPECT_EQ(rows[0], "");
    for (std::size_t r = 0; r < cases[i].rows.size(); ++r) {
      EXPECT_EQ(rows[r + 1], cases[i].rows[r]) << "row " << r + 2;
    }
  }
}

TEST_F(View, AnEmptyFileShowsABlackScreenAndKeysKeepIt) {
  write_file("empty.txt", "");
  write_file("eof.txt", "\x1astill nothing\r\n");
  const console::Screen& empty = view("empty.txt");
  for (int scan : {down, page_down, end, home}) key(scan);
  const console::Screen& moved = shot();
  type("\x1b");
  const console::Screen& eof = view("eof.txt");
  type("\x1b\x1b");
  run();
  for (const console::Screen* screen : {&empty, &moved, &eof}) {
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_text(*screen, row), "") << row;
    EXPECT_EQ(attribute_of(*screen, 25, 1), 0x00);
    EXPECT_EQ(attribute_of(*screen, 1, 1), 0x07);
  }
}

TEST_F(View, TwentyFourLinesClearTheScreenAndTwentyFiveDoNot) {
  write_file("24.txt", numbered_lines(24));
  write_file("25.txt", numbered_lines(25));
  // The longer file first: after a view the next pass blanks the whole screen black anyway.
  const console::Screen& longer = view("25.txt");
  type("\x1b");
  const console::Screen& short_file = view("24.txt");
  type("\x1b\x1b");
  run();
  EXPECT_EQ(shown_rows(short_file), page_of_numbered(0, 24));
  EXPECT_EQ(shown_rows(longer), page_of_numbered(0, 25));
  // Row 25 is never drawn by the view: black after the clearing, else the main screen's.
  EXPECT_TRUE(console::testing::attribute_at(short_file, 25, 1, 80, 0x00));
  EXPECT_FALSE(console::testing::attribute_at(longer, 25, 1, 80, 0x00));
}

TEST_F(View, SidewaysStepsWrapAndStopAtColumnOne) {
  // A line of 160 characters in which each column's character is known.
  std::string line;
  for (int column = 1; column <= 160; ++column) {
    line += static_cast<char>('!' + (column - 1) % 90);
  }
  write_file("wide.txt", line + "\r\n");
  // Right from 1: 7, 13, ..., 85, then 6, 12, ..., 84, and 6 again.
  std::vector<int> expected_right;
  for (int c = 7; c <= 85; c += 6) expected_right.push_back(c);
  for (int c = 6; c <= 84; c += 6) expected_right.push_back(c);
  expected_right.push_back(6);
  ASSERT_EQ(expected_right.front(), 7);
  ASSERT_EQ(expected_right[13], 85);
  ASSERT_EQ(expected_right[14], 6);

  answer_prompt("wide.txt");
  std::vector<const console::Screen*> rights;
  for (std::size_t i = 0; i < expected_right.size(); ++i) {
    key(right);
    rights.push_back(&shot());
  }
  type("\x1b");
  // Left from 85 back through 79, ..., 7 to 1, where it stops.
  answer_prompt("wide.txt");
  keys(right, 14);
  std::vector<const console::Screen*> lefts;
  for (int i = 0; i < 15; ++i) {
    key(left);
    lefts.push_back(&shot());
  }
  type("\x1b");
  // From 6 (after the wrap), Left goes to 1.
  answer_prompt("wide.txt");
  keys(right, 15);
  key(left);
  const console::Screen& from_six = shot();
  type("\x1b\x1b");
  run();

  const auto shown_from = [&](int column) {
    std::string text = column <= 160 ? line.substr(static_cast<std::size_t>(column - 1), 80) : "";
    return text;
  };
  for (std::size_t i = 0; i < expected_right.size(); ++i) {
    SCOPED_TRACE("Right press " + std::to_string(i + 1));
    EXPECT_EQ(row_text(*rights[i], 2), shown_from(expected_right[i]));
  }
  const std::vector<int> expected_left = {79, 73, 67, 61, 55, 49, 43, 37, 31, 25, 19, 13, 7, 1, 1};
  for (std::size_t i = 0; i < expected_left.size(); ++i) {
    SCOPED_TRACE("Left press " + std::to_string(i + 1));
    EXPECT_EQ(row_text(*lefts[i], 2), shown_from(expected_left[i]));
  }
  EXPECT_EQ(row_text(from_six, 2), shown_from(1));
}

TEST_F(View, LongLinesAreCutTo160AndTabsCanReachBeyond) {
  std::string long_line;
  for (int i = 0; i < 200; ++i) long_line += static_cast<char>('a' + i % 26);
  // Ten tabs are 80 blanks: the text after them starts in column 81. Twenty put "END" in
  // columns 161 to 163, past the 160 characters a line keeps, where Right still reaches.
  const std::string ten_tabs = std::string(10, '\t') + std::string(70, 'x') + "END";
  const std::string twenty_tabs = std::string(20, '\t') + "END";
  write_file("long.txt", long_line + "\r\n" + ten_tabs + "\r\n" + twenty_tabs + "\r\n");
  const console::Screen& start = view("long.txt");
  keys(right, 14);  // column 85
  const console::Screen& far_right = shot();
  type("\x1b\x1b");
  run();
  EXPECT_EQ(row_text(start, 2), long_line.substr(0, 80));
  EXPECT_EQ(row_text(start, 3), "");
  EXPECT_EQ(row_text(start, 4), "");
  // Columns 85 to 160 of the long line: 76 characters, then blanks.
  EXPECT_EQ(row_text(far_right, 2), long_line.substr(84, 76));
  EXPECT_EQ(row_text(far_right, 3), std::string(66, 'x') + "END");
  EXPECT_EQ(row_text(far_right, 4), std::string(76, ' ') + "END");
}

TEST_F(View, FiveThousandLinesAtMost) {
  write_file("many.txt", numbered_lines(5001, "\n"));
  const console::Screen& last = view("many.txt", {end});
  type("\x1b\x1b");
  run();
  EXPECT_EQ(row_text(last, 24), "line 5000");
  EXPECT_EQ(row_text(last, 1), "line 4977");
  EXPECT_TRUE(text_at(last, 1, 1, "line 4977"));
}

TEST_F(View, LoadingStopsWhenTheStoreIsNearlyFull) {
  // 500 lines of 160 characters: each costs 163 of the 64,726 free bytes; after 397 lines 15
  // are left (64,726 - 397 x 163), 50 or fewer, and loading stops.
  std::string text;
  for (int i = 1; i <= 500; ++i) {
    std::string line = "row " + std::to_string(i) + " ";
    line.resize(160, '.');
    text += line + "\r\n";
  }
  ASSERT_LE(text.size(), 90'000U);
  write_file("full.txt", text);
  answer_prompt("full.txt");
  key(end);
  const console::Screen& last = shot();
  type("\x1b\x1b");
  run();
  EXPECT_EQ(row_text(last, 24).substr(0, 8), "row 397 ");
  EXPECT_EQ(row_text(last, 1).substr(0, 8), "row 374 ");
}

}  // namespace
}  // namespace lorrin::testing
