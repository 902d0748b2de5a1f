// The closing advertisement: its layout, its copy's line lengths and gaps, the per-program
// department letter and the bowling game's extra steps.
#include <string>
#include <string_view>
#include <vector>

#include "advert_copy.h"
#include "console/advert.h"
#include "console_fixture.h"

namespace console::testing {
namespace {

// The fixed layout, written out independently of the copy.
struct WordPlace {
  int row;
  int column;
  int length;
  int attribute;
};
// In the same order as advert_copy::highlights, because HighlightsFitTheLayout pairs the two by
// index. A word moved in one must be moved in the other.
constexpr WordPlace word_places[] = {
    {3, 5, 20, 12},  {3, 32, 11, 15},  {4, 19, 3, 15},  {5, 65, 15, 15}, {6, 1, 17, 15},
    {7, 1, 20, 10},  {7, 23, 21, 9},   {7, 45, 23, 11}, {7, 69, 7, 13},  {8, 1, 7, 14},
    {10, 64, 8, 15}, {11, 33, 21, 12}, {11, 60, 5, 15},
};

struct LinePlace {
  int row;
  int length;          // the printed line, leading blanks included
  int leading_blanks;  // -1: whatever the copy has
  int attribute;
};
// The length counts from column 1: in row 1, 56 with 22 leading blanks leaves 34 characters,
// starting at column 23.
constexpr LinePlace line_places[] = {
    {1, 56, 22, 14}, {13, 48, -1, 7}, {14, 48, -1, 7}, {15, 47, -1, 7},
    {16, 44, -1, 7}, {18, 64, 13, 7}, {23, 72, 6, 7},
};
// With line_places, the body in rows 3 to 11 and the distribution line in row 21, this accounts
// for all 25 rows.
constexpr int empty_rows[] = {2, 12, 17, 19, 20, 22, 24, 25};

// Gives the column of the last cell that is not blank, or 0 for an empty row, where
// find_last_not_of returns npos.
int trimmed_length(const Screen& screen, int row) {
  const std::string codes = screen.row_codes(row);
  const auto last = codes.find_last_not_of(' ');
  return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

// The row must hold some text. In a blank one find_first_not_of returns npos, which is not a count
// of blanks.
int leading_blanks(const Screen& screen, int row) {
  const std::string codes = screen.row_codes(row);
  return static_cast<int>(codes.find_first_not_of(' '));
}

// The host is kept here so that its screen can still be looked at after the program has ended. The
// end_ fields stay 0 unless the advertisement leaves by an exception, and 0 is no valid row or
// column.
struct AdvertRun {
  HeadlessHost host;
  RunResult result;
  int end_row = 0;
  int end_column = 0;
  int end_attribute = 0;
};

// Runs `before` and the advertisement as a program. The end request passes through the entry, so
// the cursor and colour it leaves can be looked at on its way out.
void run_advert(AdvertRun& run, const AdvertOptions& options,
                const std::function<void()>& before = {}) {
  run.result = run_body(run.host, [&] {
    if (before) before();
    try {
      show_catalogue_advert(options);
    } catch (...) {
      // The position has to be taken before the '#' is printed, as printing moves the cursor.
      run.end_row = cursor_row();
      run.end_column = cursor_column();
      // The colour in force is seen by printing with it and reading back the attribute of the cell
      // at row 24, column 1. Code 32 then puts a blank there again, or row 24 would fail the test
      // for empty rows.
      print_text("#");
      run.end_attribute = read_cell(24, 1, 1);
      write_cell(24, 1, 32);
      // The end request must go on to run_body, or the run would not be reported as
      // RunOutcome::ended.
      throw;
    }
  });
}

TEST(AdvertCopy, HighlightsFitTheLayout) {
  // An ASSERT, because the loop uses one index for both arrays.
  ASSERT_EQ(std::size(advert_copy::highlights), std::size(word_places));
  for (std::size_t i = 0; i < std::size(word_places); ++i) {
    const auto& word = advert_copy::highlights[i];
    const auto& place = word_places[i];
    SCOPED_TRACE(std::string(word.text));
    EXPECT_EQ(word.row, place.row);
    EXPECT_EQ(word.column, place.column);
    EXPECT_EQ(static_cast<int>(word.text.size()), place.length);
    EXPECT_EQ(word.foreground, place.attribute);
    // Only the two words the layout names get their colour without a background.
    EXPECT_EQ(word.foreground_only,
              (place.row == 7 && place.column == 69) || (place.row == 8 && place.column == 1));
  }
}

TEST(AdvertCopy, BodyLinesAre79CharactersWithGapsUnderTheHighlights) {
  for (std::size_t i = 0; i < advert_copy::body.size(); ++i) {
    const std::string_view line = advert_copy::body[i];
    const int row = advert_copy::first_body_row + static_cast<int>(i);
    SCOPED_TRACE(row);
    EXPECT_EQ(line.size(), 79U);
    for (const auto& place : word_places) {
      if (place.row != row) continue;
      // Columns count from 1 and offsets from 0, so the word at column 23 with length 21 is
      // checked against substr(22, 21).
      const auto gap = line.substr(static_cast<std::size_t>(place.column - 1),
                                   static_cast<std::size_t>(place.length));
      EXPECT_EQ(gap, std::string(static_cast<std::size_t>(place.length), ' '))
          << "gap at column " << place.column;
    }
  }
}

TEST(AdvertScreen, LinesHaveTheirLengthsIndentsAndColours) {
  AdvertRun run;
  run_advert(run, {.department = 'V'});
  ASSERT_EQ(run.result.outcome, RunOutcome::ended);
  EXPECT_EQ(run.result.exit_status, 0);
  const Screen& screen = run.host.screen();
  for (const auto& place : line_places) {
    SCOPED_TRACE(place.row);
    EXPECT_EQ(trimmed_length(screen, place.row), place.length) << screen.row_utf8(place.row);
    if (place.leading_blanks >= 0) {
      EXPECT_EQ(leading_blanks(screen, place.row), place.leading_blanks);
    } else {
      EXPECT_GT(leading_blanks(screen, place.row), 0);  // the address lines are indented
    }
    // Starts at column 1, so the leading blanks must have the line's colour as well.
    EXPECT_TRUE(attribute_at(screen, place.row, 1, place.length, place.attribute));
  }
  for (const int row : empty_rows) {
    SCOPED_TRACE(row);
    EXPECT_EQ(trimmed_length(screen, row), 0) << screen.row_utf8(row);
    // An empty row still has attributes: all 80 cells must be 7, not merely without text.
    EXPECT_TRUE(attribute_at(screen, row, 1, 80, 7));
  }
}

TEST(AdvertScreen, BodyRowsShowTheHighlightedWordsInTheirColours) {
  AdvertRun run;
  run_advert(run, {});
  const Screen& screen = run.host.screen();
  for (int row = 3; row <= 11; ++row) {
    SCOPED_TRACE(row);
    // The body line with its words filled in, and the attribute of every column.
    std::string expected(advert_copy::body[static_cast<std::size_t>(row - 3)]);
    // Column 80 lies past the 79 characters of a body line and keeps the 7 set here.
    std::vector<int> attributes(80, 7);
    for (const auto& word : advert_copy::highlights) {
      if (word.row != row) continue;
      // Replaces as many characters as it puts in, so the columns to the right stay where they are
      // and the order of the words does not matter.
      expected.replace(static_cast<std::size_t>(word.column - 1), word.text.size(), word.text);
      for (std::size_t i = 0; i < word.text.size(); ++i) {
        attributes[static_cast<std::size_t>(word.column - 1) + i] = word.foreground;
      }
    }
    // 79 characters are less than the full width, so rows_are ignores trailing blanks here. The
    // length is therefore checked separately.
    EXPECT_TRUE(rows_are(screen, row, {expected}));
    EXPECT_EQ(trimmed_length(screen, row), row == 6 ? 78 : 79);  // row 6 ends in a blank
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(screen.at(row, column).attribute, attributes[static_cast<std::size_t>(column - 1)])
          << "column " << column;
    }
  }
  // The loop above takes places and colours from the copy itself. This repeats the check against
  // the table that does not depend on it.
  for (const auto& place : word_places) {
    EXPECT_TRUE(attribute_at(screen, place.row, place.column, place.length, place.attribute));
  }
}

TEST(AdvertScreen, DistributionLine) {
  AdvertRun run;
  run_advert(run, {});
  const Screen& screen = run.host.screen();
  EXPECT_TRUE(rows_are(screen, 21,
                       {"       Distribution Encouraged! (Upload this file, make copies for "
                        "friends.)"}));
  // "Distribution Encouraged!" is 24 characters in columns 8 to 31, and the part in brackets is 44
  // in columns 33 to 76. The blank in column 32 is left unchecked.
  EXPECT_TRUE(attribute_at(screen, 21, 8, 24, 14));
  EXPECT_TRUE(attribute_at(screen, 21, 33, 44, 15));
}

TEST(AdvertScreen, EndsAtOnceWithTheCursorOnRow24InWhiteOnBlack) {
  AdvertRun run;
  run.host.type("x");  // never read: the advertisement does not wait for a key
  run_advert(run, {});
  EXPECT_EQ(run.result.outcome, RunOutcome::ended);
  EXPECT_FALSE(run.host.script_done());
  EXPECT_TRUE(run.host.was_shut_down());
  EXPECT_EQ(run.end_row, 24);
  EXPECT_EQ(run.end_column, 1);
  EXPECT_EQ(run.end_attribute, 7);
  // The host's clock has not moved, so the advertisement made no timed pause either.
  EXPECT_EQ(run.host.elapsed(), Duration::zero());
}

TEST(AdvertScreen, ClearsWhatWasOnTheScreenInWhiteOnBlack) {
  AdvertRun run;
  run_advert(run, {}, [] {
    // Fills the screen in another colour and leaves the cursor at 5, 5, so that the test fails if
    // the advertisement counts on a clean screen, colour 7 or the cursor at the top.
    set_colour(14, 1);
    for (int row = 1; row <= 25; ++row) {
      locate(row, 1);
      print_text(std::string(80, 'z'));
    }
    locate(5, 5);
  });
  const Screen& screen = run.host.screen();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screen.row_codes(row).find('z'), std::string::npos) << "row " << row;
  }
  EXPECT_TRUE(attribute_at(screen, 25, 1, 80, 7));
  EXPECT_TRUE(text_at(screen, 1, 23, "THE LANTERNBY GUIDE"));
}

class AdvertDepartment : public ::testing::TestWithParam<char> {};

TEST_P(AdvertDepartment, LetterEndsTheSecondAddressLine) {
  AdvertRun run;
  run_advert(run, {.department = GetParam()});
  const Screen& screen = run.host.screen();
  // Row 14 is 48 characters long, so the letter is at index 47, after the 47 characters that are
  // the same for every program.
  const std::string line = screen.row_codes(14).substr(0, 48);
  EXPECT_EQ(line.back(), GetParam()) << line;
  EXPECT_EQ(line.substr(0, 47), advert_copy::box_line_before_department);
}

// The letter becomes the end of the test's name. gtest wants such names unique and alphanumeric,
// so a value added here must keep to that.
INSTANTIATE_TEST_SUITE_P(Letters, AdvertDepartment, ::testing::Values('A', 'K', 'T', 'V'),
                         [](const auto& param_info) { return std::string(1, param_info.param); });

TEST(AdvertScreen, BowlingExtrasTurnCapsLockOffAndGoBackTo80Columns) {
  AdvertRun plain;
  run_advert(plain, {.department = 'T'});

  AdvertRun bowling;
  run_advert(bowling, {.department = 'T', .bowling_extras = true}, [] {
    // 64 turns Caps Lock on, as WithoutBowlingExtrasTheLocksStayAsTheyWere confirms. Without this
    // the check for Caps Lock being off would prove nothing.
    set_keyboard_locks(64);
    set_text_width(40);
    set_colour(15, 1);
    print_text("ROLL THE BALL");
  });
  EXPECT_EQ(bowling.result.outcome, RunOutcome::ended);
  EXPECT_FALSE(bowling.host.caps_lock());
  EXPECT_EQ(bowling.host.screen().width(), 80);
  // The whole screen must equal that of the plain run, so neither the 40-column text nor its
  // colours may leave a trace.
  EXPECT_EQ(bowling.host.screen(), plain.host.screen());
  EXPECT_EQ(bowling.end_row, 24);
  EXPECT_EQ(bowling.end_column, 1);
}

TEST(AdvertScreen, WithoutBowlingExtrasTheLocksStayAsTheyWere) {
  AdvertRun run;
  run_advert(run, {.department = 'K'}, [] { set_keyboard_locks(64); });
  EXPECT_TRUE(run.host.caps_lock());
  EXPECT_EQ(run.host.screen().width(), 80);
}

}  // namespace
}  // namespace console::testing
