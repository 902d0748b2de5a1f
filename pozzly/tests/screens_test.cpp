// Every screen of the game against its golden file (text and colours).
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

using console::testing::matches_golden;
using console::testing::text_at;

// POZZLY_GOLDEN_DIR has to be defined as a string literal by the build. The name is a bare file
// name, because the slash is added here.
std::string golden(const char* name) {
  return cat({POZZLY_GOLDEN_DIR, "/", name});
}

// Splits the site's keys into two strings of one character each, since a key list holds one key
// press per element.
std::vector<std::string> pick(int site) {
  return {site_keys(site).substr(0, 1), site_keys(site).substr(1, 1)};
}

// The strike of the gas-only example: class 1, grade 2, pair 3.
Scenario gas_strike() {
  // The search needs two draws in a row to fit: the one at `at` gives the show grade and the next
  // one the pair. pair_of returns 2 for what is called pair 3 above, so it counts from zero.
  const auto scenario = find_scenario(1, [](const auto& draws, std::size_t at) {
    return show_grade_of(draws[at], 1) == 2 && pair_of(draws[at + 1]) == 2;
  });
  // ASSERT_TRUE cannot be used in a function that returns a value. A failed search is therefore
  // recorded here, and the empty Scenario lets the calling test run on to its own stage check.
  EXPECT_TRUE(scenario);
  return scenario.value_or(Scenario{});
}

// The keys from the title to the geology report of the scenario's site. N declines the
// instructions, then the sites to be given up are played in their order, and the scenario's own
// site comes last. A test that goes further appends its keys to this list.
std::vector<std::string> keys_to_site(const Scenario& scenario) {
  std::vector<std::string> keys{"N"};
  for (int site : scenario.given_up_sites) add_given_up_well(keys, site);
  for (const std::string& key : pick(scenario.site)) keys.push_back(key);
  return keys;
}

// With no keys at all the replay stops at the first screen that waits for one.
TEST(Screens, Title) {
  const Replay title = replay(7, {});
  ASSERT_EQ(stage_of(title.screen), Stage::title);
  EXPECT_TRUE(matches_golden(title.screen, golden("title.txt")));
}

TEST(Screens, Instructions) {
  const Replay instructions = replay(7, {"Y"});
  ASSERT_EQ(stage_of(instructions.screen), Stage::instructions);
  EXPECT_TRUE(matches_golden(instructions.screen, golden("instructions.txt")));
  // Row 12 covers the question.
  EXPECT_TRUE(
      text_at(instructions.screen, 12, 15, "increases. Shallow wells are more likely to produce."));
  // The golden file covers these rows too. Checking them one by one against the shared text ties
  // the copy to the screen and names the row that differs.
  for (const InstructionLine& line : instruction_lines) {
    SCOPED_TRACE(line.row);
    EXPECT_TRUE(text_at(instructions.screen, line.row, 15, line.text));
  }
  // Rows 13 and 22 stay as the title left them: the border only.
  EXPECT_EQ(row_text(instructions.screen, 13), row_text(instructions.screen, 22));
}

TEST(Screens, CountyMap) {
  const Replay map = replay(7, {"N"});
  ASSERT_EQ(stage_of(map.screen), Stage::map);
  EXPECT_TRUE(matches_golden(map.screen, golden("map.txt")));
}

TEST(Screens, GeologyReport) {
  const Scenario scenario = gas_strike();
  // The replay must start from the second the search found, not from a fixed one, because the
  // second decides the field and the draws that make this strike.
  const Replay report = replay(scenario.second, keys_to_site(scenario));
  ASSERT_EQ(stage_of(report.screen), Stage::geology);
  EXPECT_TRUE(matches_golden(report.screen, golden("geology_report.txt")));
  EXPECT_TRUE(text_at(report.screen, 6, 30, "Potential Pay Zone :"));
  // The blanks at both ends are part of the expected text: the zone is printed with one on each
  // side.
  EXPECT_TRUE(text_at(report.screen, 7, 29, " 4000 To 7000 Ft. "));
}

TEST(Screens, DrillingAtTheFractureQuestion) {
  const Scenario scenario = gas_strike();
  std::vector<std::string> keys = keys_to_site(scenario);
  // This Y accepts the site on the geology report. Drilling then runs until the fracture question,
  // which is left unanswered so that its screen can be compared.
  keys.emplace_back("Y");
  const Replay drilling = replay(scenario.second, keys);
  ASSERT_EQ(stage_of(drilling.screen), Stage::fracture);
  EXPECT_TRUE(matches_golden(drilling.screen, golden("drilling.txt")));
  EXPECT_TRUE(text_at(drilling.screen, 2, 25, "Cost To Drill Per Ft : $30.00"));
}

TEST(Screens, Strike) {
  const Scenario scenario = gas_strike();
  std::vector<std::string> keys = keys_to_site(scenario);
  keys.emplace_back("Y");
  // The first Y drills and the second one agrees to the fracture, which leads to the strike
  // screen.
  keys.emplace_back("Y");
  const Replay strike = replay(scenario.second, keys);
  ASSERT_EQ(stage_of(strike.screen), Stage::strike);
  EXPECT_TRUE(matches_golden(strike.screen, golden("strike.txt")));
}

TEST(Screens, IncomeStatement) {
  const Scenario scenario = gas_strike();
  std::vector<std::string> keys = keys_to_site(scenario);
  // The same two answers as for the strike, then any key to leave that screen for the income
  // statement.
  for (const char* key : {"Y", "Y", " "}) keys.emplace_back(key);
  const Replay income = replay(scenario.second, keys);
  ASSERT_EQ(stage_of(income.screen), Stage::income);
  EXPECT_TRUE(matches_golden(income.screen, golden("income_statement.txt")));
}

TEST(Screens, FinalStatementAfterRunningOutOfMoney) {
  // Give up wells at the deepest sites of second 7 until the money runs out.
  const Forecast f = forecast(7);
  std::vector<int> deep = open_sites(f.field, 3);
  // Sites deep[0] to deep[3] are used below, so the test must stop here if the field has fewer
  // than four open sites of class 3.
  ASSERT_GE(deep.size(), 4U);
  std::vector<std::string> keys{"N"};
  for (int i = 0; i < 3; ++i) add_given_up_well(keys, deep[static_cast<std::size_t>(i)]);
  for (const std::string& key : pick(deep[3])) keys.push_back(key);
  // The fourth site is drilled, not given up. The money fails at this point, so the same Y that
  // elsewhere leads to the fracture question brings up the final statement.
  keys.emplace_back("Y");
  const Replay final_statement = replay(7, keys);
  ASSERT_EQ(stage_of(final_statement.screen), Stage::final_statement);
  EXPECT_TRUE(matches_golden(final_statement.screen, golden("final_statement.txt")));
}

TEST(Screens, ExitScreen) {
  // Runs the whole program on a host of its own, because the test needs an extended key in the
  // script and looks at the cursor and the rest of the script afterwards.
  console::HeadlessHost host;
  set_up_host(host, 7);
  host.key("N").extended(console::scan::f10).key("Y");
  const console::RunResult result = console::run_headless(host, pozzly::run, "pozzly");
  ASSERT_EQ(result.outcome, console::RunOutcome::ended);
  const console::Screen& screen = host.screen();
  EXPECT_TRUE(matches_golden(screen, golden("exit_screen.txt")));

  // The layout: the length of every row of text (the colours are in the golden file).
  struct Line {
    int row;
    int length;
  };
  // row_text leaves out the blanks after the last character, so a length is also the column where
  // the row's text ends. Together with the empty rows, rows 3 to 7 and the notice on row 19, all
  // 25 rows are covered.
  for (const Line& line : {Line{1, 59}, Line{9, 76}, Line{11, 47}, Line{12, 47}, Line{13, 46},
                           Line{14, 43}, Line{16, 75}, Line{22, 72}}) {
    EXPECT_EQ(static_cast<int>(row_text(screen, line.row).size()), line.length)
        << "row " << line.row;
  }
  for (int row : {2, 8, 10, 15, 17, 18, 20, 21, 23, 24, 25}) {
    EXPECT_EQ(row_text(screen, row), "") << "row " << row;
  }
  for (int row = 3; row <= 6; ++row) EXPECT_EQ(row_text(screen, row).size(), 79U);
  EXPECT_EQ(row_text(screen, 7).size(), 72U);
  // Compares the copy with the screen only. If a word moved in both, this loop would still pass,
  // which is why the places are typed in again below.
  for (const console::AdvertHighlight& word : exit_highlights) {
    SCOPED_TRACE(word.text);
    EXPECT_TRUE(text_at(screen, word.row, word.column, word.text));
  }
  // The highlighted words: each at its own place and of its own length, whatever the copy says.
  struct Word {
    int row;
    int column;
    int length;
  };
  // Row, column and length. The word at row 5, column 74 has 6 characters and so ends in column
  // 79, the full length of that row.
  const Word words[] = {{3, 6, 4},   {3, 33, 25}, {4, 36, 14}, {4, 51, 11}, {4, 63, 13},
                        {5, 2, 15},  {5, 30, 6},  {5, 74, 6},  {6, 2, 10},  {6, 26, 9},
                        {6, 39, 13}, {6, 69, 11}, {7, 2, 8}};
  // The loop indexes both lists with the same i, so a difference in size has to end the test
  // first.
  ASSERT_EQ(exit_highlights.size(), std::size(words));
  for (std::size_t i = 0; i < std::size(words); ++i) {
    const Word& w = words[i];
    SCOPED_TRACE(::testing::Message() << "row " << w.row << " column " << w.column);
    EXPECT_EQ(exit_highlights[i].row, w.row);
    EXPECT_EQ(exit_highlights[i].column, w.column);
    EXPECT_EQ(static_cast<int>(exit_highlights[i].text.size()), w.length);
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
