// Every screen of the game against its golden file, and the colours of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "exit_screen_copy.h"
#include "game_harness.h"
#include "pozzly/pozzly.h"
#include "title_text.h"

namespace pozzly::testing {
namespace {

using console::testing::attribute_at;
using console::testing::matches_golden;
using console::testing::text_at;

// cat joins the parts, so golden("map.txt") is the directory in POZZLY_GOLDEN_DIR followed by
// "/map.txt".
std::string golden(const char* name) {
  return cat({POZZLY_GOLDEN_DIR, "/", name});
}

// Splits the site's key text into two one-character strings, because a script holds one string per
// key press. An empty text would make the second substr throw std::out_of_range.
std::vector<std::string> pick(int site) {
  return {site_keys(site).substr(0, 1), site_keys(site).substr(1, 1)};
}

// The strike of the gas-only example: class 1, grade 2, pair 3.
Scenario gas_strike() {
  // The predicate reads two neighbouring draws: the one at the position gives the show grade for
  // class 1, the next one gives the pair. pair_of counts from 0, so the value 2 here is pair 3.
  const auto scenario = find_scenario(1, [](const auto& draws, std::size_t at) {
    return show_grade_of(draws[at], 1) == 2 && pair_of(draws[at + 1]) == 2;
  });
  // An ASSERT macro returns without a value and cannot be used in a function that returns one. A
  // failed search is therefore recorded here and a default Scenario goes back, so the calling test
  // runs on but is already marked as failed.
  EXPECT_TRUE(scenario);
  return scenario.value_or(Scenario{});
}

// Builds the script from the title to the chosen site: N declines the instructions, the wells to
// give up follow in the scenario's order, and the two keys of the site come last. Played with the
// scenario's second, it stops at the geology report, and callers append their answers from there.
std::vector<std::string> keys_to_site(const Scenario& scenario) {
  std::vector<std::string> keys{"N"};
  for (int site : scenario.given_up_sites) add_given_up_well(keys, site);
  for (const std::string& key : pick(scenario.site)) keys.push_back(key);
  return keys;
}

TEST(Screens, Title) {
  const Replay title = replay(7, {});
  // The stage is asserted before anything is compared, so a replay that stops on another screen
  // ends the test with one clear failure instead of a mismatch for each check below. The other
  // replay tests do the same.
  ASSERT_EQ(stage_of(title.screen), Stage::title);
  EXPECT_TRUE(matches_golden(title.screen, golden("title.txt")));
  // The numbers after the screen are row, column, length and colour, with rows and columns counted
  // from 1. This one covers row 1 from column 1 to column 80 in colour 3.
  EXPECT_TRUE(attribute_at(title.screen, 1, 1, 80, 3));
  EXPECT_TRUE(attribute_at(title.screen, 23, 1, 80, 3));
  EXPECT_TRUE(attribute_at(title.screen, 12, 80, 1, 3));
  EXPECT_TRUE(attribute_at(title.screen, 3, 24, 31, 15));
  EXPECT_TRUE(attribute_at(title.screen, 12, 23, 34, 15));
}

TEST(Screens, Instructions) {
  const Replay instructions = replay(7, {"Y"});
  ASSERT_EQ(stage_of(instructions.screen), Stage::instructions);
  EXPECT_TRUE(matches_golden(instructions.screen, golden("instructions.txt")));
  // Row 12 covers the question; the instructions are in colour 3 and the key line in 15.
  EXPECT_TRUE(
      text_at(instructions.screen, 12, 15, "increases. Shallow wells are more likely to produce."));
  // The length comes from the table's own text, so a reworded line keeps its colour check in step.
  // A line that moves to another row is followed too, but the golden file then has to change with
  // it.
  for (const InstructionLine& line : instruction_lines) {
    SCOPED_TRACE(line.row);
    EXPECT_TRUE(text_at(instructions.screen, line.row, 15, line.text));
    EXPECT_TRUE(
        attribute_at(instructions.screen, line.row, 15, static_cast<int>(line.text.size()), 3));
  }
  // Rows 13 and 22 stay as the title left them: the border only.
  EXPECT_EQ(row_text(instructions.screen, 13), row_text(instructions.screen, 22));
  EXPECT_TRUE(attribute_at(instructions.screen, 25, 28, 26, 15));
}

TEST(Screens, CountyMap) {
  const Replay map = replay(7, {"N"});
  ASSERT_EQ(stage_of(map.screen), Stage::map);
  EXPECT_TRUE(matches_golden(map.screen, golden("map.txt")));
  EXPECT_TRUE(attribute_at(map.screen, 1, 26, 29, 15));
  // The sides of the grid stand at columns 10 and 70, one cell each per row. The top edge checked
  // after the loop spans both corners: 70 - 10 + 1 = 61 cells.
  for (int row = 2; row <= 22; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(attribute_at(map.screen, row, 10, 1, 15));
    EXPECT_TRUE(attribute_at(map.screen, row, 70, 1, 15));
  }
  EXPECT_TRUE(attribute_at(map.screen, 2, 10, 61, 15));
  EXPECT_TRUE(attribute_at(map.screen, 23, 28, 25, 3));
  EXPECT_TRUE(attribute_at(map.screen, 24, 28, 25, 14));
  // A text attribute keeps the background in the high four bits and the foreground in the low
  // four, so 0x70 is black on light grey.
  EXPECT_TRUE(attribute_at(map.screen, 25, 24, 33, 0x70));
  // Labels are cyan, the empty cells keep the grid's white.
  const Forecast f = forecast(7);
  // The forecast must use the same second as the replay above, or its open sites would not be the
  // ones drawn on this map.
  for (int site : open_sites(f.field)) {
    // Ten sites to a row, two screen rows and six columns apart. Site 37 has its two-character
    // label at row 3 + 2 * 3 = 9, column 13 + 6 * 7 = 55.
    EXPECT_TRUE(attribute_at(map.screen, 3 + 2 * (site / 10), 13 + 6 * (site % 10), 2, 3));
  }
}

TEST(Screens, GeologyReport) {
  const Scenario scenario = gas_strike();
  // The replay has to start at the second the scenario was found for; the keys lead to the wanted
  // draws only with that second.
  const Replay report = replay(scenario.second, keys_to_site(scenario));
  ASSERT_EQ(stage_of(report.screen), Stage::geology);
  EXPECT_TRUE(matches_golden(report.screen, golden("geology_report.txt")));
  EXPECT_TRUE(text_at(report.screen, 6, 30, "Potential Pay Zone :"));
  EXPECT_TRUE(text_at(report.screen, 7, 29, " 4000 To 7000 Ft. "));
  EXPECT_TRUE(attribute_at(report.screen, 1, 28, 25, 13));
  EXPECT_TRUE(attribute_at(report.screen, 4, 20, 41, 13));
  EXPECT_TRUE(attribute_at(report.screen, 8, 60, 1, 13));
  EXPECT_TRUE(attribute_at(report.screen, 6, 30, 20, 3));
  EXPECT_TRUE(attribute_at(report.screen, 7, 29, 17, 15));
  EXPECT_TRUE(attribute_at(report.screen, 9, 26, 30, 3));
  EXPECT_TRUE(attribute_at(report.screen, 14, 27, 27, 15));
}

TEST(Screens, DrillingAtTheFractureQuestion) {
  const Scenario scenario = gas_strike();
  std::vector<std::string> keys = keys_to_site(scenario);
  // Y at the geology report starts the drilling, and with no further key the replay rests at the
  // fracture question.
  keys.emplace_back("Y");
  const Replay drilling = replay(scenario.second, keys);
  ASSERT_EQ(stage_of(drilling.screen), Stage::fracture);
  EXPECT_TRUE(matches_golden(drilling.screen, golden("drilling.txt")));
  EXPECT_TRUE(attribute_at(drilling.screen, 21, 1, 39, 3));
  // Column 40 interrupts the colour 3 of row 21 with a single cell of colour 12, so the check
  // above it stops at column 39.
  EXPECT_TRUE(attribute_at(drilling.screen, 21, 40, 1, 12));
  EXPECT_TRUE(attribute_at(drilling.screen, 10, 35, 11, 12));
  EXPECT_TRUE(attribute_at(drilling.screen, 1, 19, 22, 2));
  EXPECT_TRUE(attribute_at(drilling.screen, 1, 41, 17, 15));
  // Label and value are coloured apart and meet without a gap: the label fills 23 cells from
  // column 25, and the value "$30.00" starts at 25 + 23 = 48.
  EXPECT_TRUE(attribute_at(drilling.screen, 2, 25, 23, 2));
  EXPECT_TRUE(attribute_at(drilling.screen, 2, 48, 6, 15));
  EXPECT_TRUE(text_at(drilling.screen, 2, 25, "Cost To Drill Per Ft : $30.00"));
  EXPECT_TRUE(attribute_at(drilling.screen, 3, 25, 12, 2));
  EXPECT_TRUE(attribute_at(drilling.screen, 3, 37, 14, 15));
  EXPECT_TRUE(attribute_at(drilling.screen, 23, 27, 30, 3));
  EXPECT_TRUE(attribute_at(drilling.screen, 25, 27, 30, 3));
}

TEST(Screens, Strike) {
  const Scenario scenario = gas_strike();
  std::vector<std::string> keys = keys_to_site(scenario);
  keys.emplace_back("Y");
  // The second Y answers the fracture question, which this scenario follows with a strike.
  keys.emplace_back("Y");
  const Replay strike = replay(scenario.second, keys);
  ASSERT_EQ(stage_of(strike.screen), Stage::strike);
  EXPECT_TRUE(matches_golden(strike.screen, golden("strike.txt")));
  EXPECT_TRUE(attribute_at(strike.screen, 22, 27, 26, 14));
  EXPECT_TRUE(attribute_at(strike.screen, 24, 19, 17, 3));
  EXPECT_TRUE(attribute_at(strike.screen, 24, 36, 5, 15));
  EXPECT_TRUE(attribute_at(strike.screen, 25, 19, 11, 15));
  EXPECT_TRUE(attribute_at(strike.screen, 25, 30, 33, 3));
}

TEST(Screens, IncomeStatement) {
  const Scenario scenario = gas_strike();
  std::vector<std::string> keys = keys_to_site(scenario);
  // The two Ys drill and fracture as in the strike test, and the space leaves the strike screen
  // for the income statement.
  for (const char* key : {"Y", "Y", " "}) keys.emplace_back(key);
  const Replay income = replay(scenario.second, keys);
  ASSERT_EQ(stage_of(income.screen), Stage::income);
  EXPECT_TRUE(matches_golden(income.screen, golden("income_statement.txt")));
  struct Colour {
    int row;
    int column;
    int length;
    int attribute;
  };
  // Each entry is one run of cells. Amounts take 14 cells from column 40 and so end at column 53,
  // the same column where the 29-cell runs from column 25 end.
  for (const Colour& c : {Colour{1, 20, 40, 3},   Colour{2, 26, 28, 3},   Colour{3, 21, 38, 3},
                          Colour{4, 22, 9, 15},   Colour{5, 38, 5, 1},    Colour{6, 25, 8, 3},
                          Colour{6, 40, 14, 3},   Colour{7, 40, 14, 3},   Colour{8, 25, 29, 1},
                          Colour{9, 25, 10, 15},  Colour{9, 40, 14, 15},  Colour{11, 34, 12, 1},
                          Colour{12, 25, 29, 3},  Colour{13, 25, 29, 1},  Colour{14, 25, 12, 15},
                          Colour{14, 40, 14, 15}, Colour{15, 25, 29, 1},  Colour{16, 25, 10, 15},
                          Colour{16, 40, 14, 15}, Colour{18, 25, 28, 3},  Colour{19, 40, 14, 15},
                          Colour{21, 25, 22, 3},  Colour{22, 40, 14, 15}, Colour{24, 27, 26, 14}}) {
    EXPECT_TRUE(attribute_at(income.screen, c.row, c.column, c.length, c.attribute))
        << "row " << c.row << " column " << c.column;
  }
}

TEST(Screens, FinalStatementAfterRunningOutOfMoney) {
  // Give up wells at the deepest sites of second 7 until the money runs out.
  const Forecast f = forecast(7);
  std::vector<int> deep = open_sites(f.field, 3);
  // Has to be an ASSERT, since deep[3] is read below and a shorter list would be indexed out of
  // range.
  ASSERT_GE(deep.size(), 4U);
  std::vector<std::string> keys{"N"};
  for (int i = 0; i < 3; ++i) add_given_up_well(keys, deep[static_cast<std::size_t>(i)]);
  for (const std::string& key : pick(deep[3])) keys.push_back(key);
  // Three wells are given up first, and this Y drills the fourth. The script ends here, so the
  // final statement must come up without another key.
  keys.emplace_back("Y");
  const Replay final_statement = replay(7, keys);
  ASSERT_EQ(stage_of(final_statement.screen), Stage::final_statement);
  EXPECT_TRUE(matches_golden(final_statement.screen, golden("final_statement.txt")));
  EXPECT_TRUE(attribute_at(final_statement.screen, 2, 26, 28, 3));
  EXPECT_TRUE(attribute_at(final_statement.screen, 5, 19, 44, 3));
  EXPECT_TRUE(attribute_at(final_statement.screen, 18, 23, 35, 15));
  EXPECT_TRUE(attribute_at(final_statement.screen, 22, 23, 35, 15));
}

TEST(Screens, ExitScreen) {
  // The test keeps the host itself instead of calling replay, because the last checks ask it for
  // the cursor and for what is left of the key script.
  console::HeadlessHost host;
  set_up_host(host, 7);
  host.key("N").extended(console::scan::f10).key("Y");
  const console::RunResult result = console::run_headless(host, pozzly::run, "pozzly");
  // The program must have ended by itself; a run that stopped for another reason would leave some
  // other screen to compare.
  ASSERT_EQ(result.outcome, console::RunOutcome::ended);
  const console::Screen& screen = host.screen();
  EXPECT_TRUE(matches_golden(screen, golden("exit_screen.txt")));

  // The layout: every row's text, length and colour.
  struct Line {
    int row;
    int column;
    int length;
    int attribute;
  };
  for (const Line& line :
       {Line{1, 1, 59, 14}, Line{3, 1, 5, 7}, Line{7, 10, 63, 7}, Line{9, 1, 76, 7},
        Line{11, 1, 47, 7}, Line{12, 1, 47, 7}, Line{13, 1, 46, 7}, Line{14, 1, 43, 7},
        Line{16, 1, 75, 7}, Line{19, 8, 24, 14}, Line{19, 33, 44, 15}, Line{22, 1, 72, 7}}) {
    SCOPED_TRACE(line.row);
    EXPECT_TRUE(attribute_at(screen, line.row, line.column, line.length, line.attribute));
    const std::string row = row_text(screen, line.row);
    // Only an entry that starts at column 1 and covers its whole row can be compared with the
    // row's length. Row 3 is left out because its entry is just the five cells before the first
    // highlighted word at column 6.
    if (line.column == 1 && line.row != 3) {
      EXPECT_EQ(static_cast<int>(row.size()), line.length);
    }
  }
  for (int row : {2, 8, 10, 15, 17, 18, 20, 21, 23, 24, 25}) {
    EXPECT_EQ(row_text(screen, row), "") << "row " << row;
  }
  // The body rows end at column 79, which leaves the last column of the screen blank. Row 7 is
  // shorter: its tail of 63 cells from column 10 ends at column 72.
  for (int row = 3; row <= 6; ++row) EXPECT_EQ(row_text(screen, row).size(), 79U);
  EXPECT_EQ(row_text(screen, 7).size(), 72U);
  // First the table is held against the screen. The list further down then holds the table against
  // fixed numbers, so a wrong entry cannot pass by being wrong in both places.
  for (const console::AdvertHighlight& word : exit_highlights) {
    SCOPED_TRACE(word.text);
    EXPECT_TRUE(text_at(screen, word.row, word.column, word.text));
    EXPECT_TRUE(attribute_at(screen, word.row, word.column, static_cast<int>(word.text.size()),
                             word.foreground));
  }
  // The highlighted words: each at its own place, of its own length and colour, whatever the
  // copy says.
  struct Word {
    int row;
    int column;
    int length;
    int colour;
  };
  const Word words[] = {{3, 6, 4, 12},  {3, 33, 25, 15}, {4, 36, 14, 11}, {4, 51, 11, 12},
                        {4, 63, 13, 9}, {5, 2, 15, 10},  {5, 30, 6, 13},  {5, 74, 6, 15},
                        {6, 2, 10, 15}, {6, 26, 9, 15},  {6, 39, 13, 14}, {6, 69, 11, 15},
                        {7, 2, 8, 15}};
  // The loop indexes both lists with one counter, so unequal sizes must stop the test here. The
  // order of the entries matters as well.
  ASSERT_EQ(exit_highlights.size(), std::size(words));
  for (std::size_t i = 0; i < std::size(words); ++i) {
    const Word& w = words[i];
    SCOPED_TRACE(::testing::Message() << "row " << w.row << " column " << w.column);
    EXPECT_EQ(exit_highlights[i].row, w.row);
    EXPECT_EQ(exit_highlights[i].column, w.column);
    EXPECT_EQ(static_cast<int>(exit_highlights[i].text.size()), w.length);
    EXPECT_TRUE(attribute_at(screen, w.row, w.column, w.length, w.colour));
    // The body line's colour on both sides of the word.
    EXPECT_EQ(attribute_of(screen, w.row, w.column - 1), 7);
    // A word that reaches column 79 has no body text after it. The one at column 74 of row 5 is 6
    // long, and 74 + 6 = 80 skips the check; the last word of row 6 does the same with 69 + 11.
    if (w.column + w.length <= 79) {
      EXPECT_EQ(attribute_of(screen, w.row, w.column + w.length), 7);
    }
  }
  // Every row ends with a newline, the last one included: the cursor waits below the notice.
  EXPECT_EQ(host.cursor().row, 23);
  EXPECT_EQ(host.cursor().column, 1);
  EXPECT_TRUE(text_at(screen, 19, 8, "Distribution Encouraged!"));
  EXPECT_TRUE(text_at(screen, 19, 33, "(Upload this file, make copies for friends.)"));
  // The program ends without waiting for a key.
  EXPECT_TRUE(host.script_done());
}

}  // namespace
}  // namespace pozzly::testing
