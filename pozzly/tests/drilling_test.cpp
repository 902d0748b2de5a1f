// The drilling screen: the rig, the show line, a strike after the deeper test and the order of
// its draws, and the messages of the test-depth editor.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "game_harness.h"
#include "pozzly/pozzly.h"

namespace pozzly::testing {
namespace {

using console::testing::attribute_at;
using console::testing::text_at;

std::vector<std::string> typed(std::string_view text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

std::vector<std::string> keys_to_drill(const Scenario& scenario) {
  std::vector<std::string> keys{"N"};
  for (int site : scenario.given_up_sites) add_given_up_well(keys, site);
  keys.push_back(site_keys(scenario.site).substr(0, 1));
  keys.push_back(site_keys(scenario.site).substr(1, 1));
  keys.emplace_back("Y");
  return keys;
}

// The show line prints the depth through " #####  ": a blank, five digit places and two blanks,
// eight columns in all, so "Feet" starts in column 54.
TEST(ShowLine, DepthFieldIsEightColumnsWide) {
  const auto scenario = find_scenario(
      1, [](const auto& draws, std::size_t at) { return show_grade_of(draws[at], 1) > 1; }, 0);
  ASSERT_TRUE(scenario);
  const Replay r = replay(scenario->second, keys_to_drill(*scenario));
  ASSERT_EQ(stage_of(r.screen), Stage::fracture) << r.screen.to_utf8();
  EXPECT_EQ(row_text(r.screen, 23), cat({blanks(26), "Oil And GAS Show At  4500  Feet"}));
  EXPECT_EQ(row_text(r.screen, 24), cat({blanks(26), "Fracture Cost Is    $45,000.00"}));
  EXPECT_EQ(row_text(r.screen, 25), cat({blanks(26), "Do You Want To Fracture? <Y/N>"}));
}

// The rig as the screen shows it, cell by cell, in light red over the ground line.
TEST(Rig, CellsOverTheGroundLine) {
  struct RigLine {
    int row;
    int column;
    std::vector<int> codes;
  };
  const std::vector<RigLine> rig{
      {9, 40, {186}},
      {10, 35, {219, 220, 220, 220, 220, 219, 220, 220, 220, 220, 219}},
      {11, 35, {32, 32, 219, 220, 32, 186, 32, 220, 219, 32, 32}},
      {12, 35, {32, 32, 219, 223, 219, 186, 219, 223, 219, 32, 32}},
      {13, 35, {32, 219, 223, 220, 219, 186, 219, 220, 223, 219, 32}},
      {14, 35, {32, 219, 219, 223, 32, 186, 32, 223, 219, 219, 32}},
      {15, 35, {220, 219, 220, 32, 32, 186, 32, 32, 220, 219, 220}},
      {16, 35, {219, 32, 223, 219, 220, 186, 220, 219, 223, 32, 219}},
      {17, 35, {219, 32, 32, 32, 219, 219, 219, 32, 32, 32, 219}},
      {18, 34, {219, 223, 32, 220, 219, 223, 186, 223, 219, 220, 32, 223, 219}},
      {19, 34, {219, 220, 219, 223, 32, 32, 186, 32, 32, 223, 219, 220, 219}},
      {20, 34, {219, 223, 32, 32, 32, 32, 186, 32, 32, 32, 32, 223, 219}},
      {21, 40, {186}},
  };
  const auto scenario = find_scenario(
      1, [](const auto& draws, std::size_t at) { return show_grade_of(draws[at], 1) > 1; }, 0);
  ASSERT_TRUE(scenario);
  const Replay r = replay(scenario->second, keys_to_drill(*scenario));
  ASSERT_EQ(stage_of(r.screen), Stage::fracture);
  for (const RigLine& line : rig) {
    SCOPED_TRACE(line.row);
    for (std::size_t i = 0; i < line.codes.size(); ++i) {
      const int column = line.column + static_cast<int>(i);
      EXPECT_EQ(r.screen.at(line.row, column).code, line.codes[i]) << "column " << column;
    }
    EXPECT_TRUE(
        attribute_at(r.screen, line.row, line.column, static_cast<int>(line.codes.size()), 12));
  }
  // The ground: 80 shade cells in cyan, but for the bore.
  for (int column = 1; column <= 80; ++column) {
    if (column == 40) continue;
    EXPECT_EQ(r.screen.at(21, column).code, 178) << "column " << column;
    EXPECT_EQ(r.screen.at(21, column).attribute, 3) << "column " << column;
  }
}

// No show at 4500, a show at 5000: the second draw decides the show, the third the production
// pair and the fourth the operating cost. The deeper test changes the costs and nothing else.
// Worked by hand from the reference game of second 12, site A2 (class 1): draws 3982898 (entry
// 10: no show), 11244589 (entry 27: grade 4), 448060 (pair 1: 0 barrels, 75 thousand cubic
// feet) and 11406351 (k = 50: $2,400 operating cost).
TEST(DeeperTest, StrikeAtTheNewDepth) {
  const auto scenario = find_scenario(1, [](const auto& draws, std::size_t at) {
    return show_grade_of(draws[at], 1) == 1 && show_grade_of(draws[at + 1], 1) > 1;
  });
  ASSERT_TRUE(scenario);
  ASSERT_EQ(scenario->second, 12);
  ASSERT_EQ(scenario->site, 2);
  ASSERT_TRUE(scenario->given_up_sites.empty());
  std::vector<std::string> keys = keys_to_drill(*scenario);
  keys.emplace_back("Y");
  for (const std::string& key : typed("5000\r")) keys.push_back(key);
  const Replay fracture = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(fracture.screen), Stage::fracture) << fracture.screen.to_utf8();
  EXPECT_TRUE(text_at(fracture.screen, 3, 25, "Cost So Far    $135,000.00"));
  EXPECT_TRUE(text_at(fracture.screen, 4, 25, "Current Depth  5000 "));
  EXPECT_EQ(row_text(fracture.screen, 23), cat({blanks(26), "Oil And GAS Show At  5000  Feet"}));
  EXPECT_EQ(row_text(fracture.screen, 24), cat({blanks(26), "Fracture Cost Is    $50,000.00"}));

  keys.emplace_back("Y");
  const Replay strike = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(strike.screen), Stage::strike) << strike.screen.to_utf8();
  EXPECT_TRUE(text_at(strike.screen, 24, 19, "Well Will Produce   0 Barrels Of Oil Per Day"));
  EXPECT_TRUE(text_at(strike.screen, 25, 19, "    75,000 Cubic Feet Of Natural Gas Per Day"));

  keys.emplace_back(" ");
  const Replay income = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(income.screen), Stage::income);
  EXPECT_TRUE(text_at(income.screen, 6, 40, "   $135,000.00"));
  EXPECT_TRUE(text_at(income.screen, 7, 40, "    $50,000.00"));
  EXPECT_TRUE(text_at(income.screen, 8, 40, "     $2,400.00"));
  EXPECT_TRUE(text_at(income.screen, 12, 40, "         $0.00"));
  EXPECT_TRUE(text_at(income.screen, 13, 40, "   $157,500.00"));
}

// The editor's two messages, each seen during its pause (F10 opens the leave question there, so
// the screen holds still), and the prompt after it.
struct MessageCase {
  const char* name;
  const char* typed;
  int message_column;
  const char* message;
  bool ready_line_stays;  // "Strike Enter Key When Ready" on row 24 during the pause
  int prompt_colour;      // the prompt's colour when it comes back
};

void PrintTo(const MessageCase& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.name;
}

class DepthMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(DepthMessage, StandsDuringThePauseThenThePromptReturns) {
  const MessageCase& c = GetParam();
  const auto scenario = find_scenario(
      1, [](const auto& draws, std::size_t at) { return show_grade_of(draws[at], 1) == 1; }, 0);
  ASSERT_TRUE(scenario);
  std::vector<std::string> keys = keys_to_drill(*scenario);
  keys.emplace_back("Y");
  for (const std::string& key : typed(c.typed)) keys.push_back(key);
  const auto [in_pause, after] = f10_in_the_pause(scenario->second, keys);
  // The message alone on its row (its trailing blank, if any, is not seen).
  EXPECT_TRUE(text_at(in_pause, 23, c.message_column, c.message)) << in_pause.to_utf8();
  std::string message_row =
      cat({blanks(static_cast<std::size_t>(c.message_column - 1)), c.message});
  while (message_row.back() == ' ') message_row.pop_back();
  EXPECT_EQ(row_text(in_pause, 23), message_row);
  EXPECT_EQ(row_text(in_pause, 24),
            c.ready_line_stays ? cat({blanks(26), "Strike Enter Key When Ready"}) : "");
  EXPECT_EQ(row_text(after, 23), cat({blanks(26), "Enter New Test Depth :"}));
  EXPECT_EQ(row_text(after, 24), cat({blanks(26), "Strike Enter Key When Ready"}));
  EXPECT_TRUE(attribute_at(after, 23, 27, 22, c.prompt_colour));
  EXPECT_TRUE(attribute_at(after, 24, 27, 27, 15));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DepthMessage,
    ::testing::Values(
        // Enter on an empty entry reads 0.
        MessageCase{"empty", "\r", 31, "You Must Go Deeper ", true, 3},
        MessageCase{"no_number", "abc\r", 31, "You Must Go Deeper ", true, 3},
        MessageCase{"a_foot_short", "4499\r", 31, "You Must Go Deeper ", true, 3},
        MessageCase{"half_a_foot_past", "7000.5\r", 30, "You Are Past The Pay Zone", false, 15},
        MessageCase{"exponent", "1e4\r", 30, "You Are Past The Pay Zone", false, 15},
        MessageCase{"beyond_single_precision", "1e39\r", 30, "You Are Past The Pay Zone", false,
                    15}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The prompt in white, the typed depth echoed in cyan; a rubbed-out character's cell takes the
// next one typed.
TEST(DepthEditor, EchoColourAndRubOut) {
  const auto scenario = find_scenario(
      1, [](const auto& draws, std::size_t at) { return show_grade_of(draws[at], 1) == 1; }, 0);
  ASSERT_TRUE(scenario);
  std::vector<std::string> keys = keys_to_drill(*scenario);
  keys.emplace_back("Y");
  for (const std::string& key : typed("48x\b9")) keys.push_back(key);
  keys.push_back(console::extended_key(console::scan::left));
  keys.emplace_back("0");
  const Replay r = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(r.screen), Stage::depth_entry) << r.screen.to_utf8();
  EXPECT_EQ(row_text(r.screen, 23), cat({blanks(26), "Enter New Test Depth : 480"}));
  EXPECT_TRUE(attribute_at(r.screen, 23, 27, 23, 15));
  EXPECT_TRUE(attribute_at(r.screen, 23, 50, 3, 3));
}

// A declined leave question in the middle of the entry: the typing goes on where it stopped.
TEST(DepthEditor, EntryGoesOnAfterADeclinedLeaveQuestion) {
  const auto scenario = find_scenario(
      1, [](const auto& draws, std::size_t at) { return show_grade_of(draws[at], 1) == 1; }, 0);
  ASSERT_TRUE(scenario);
  std::vector<std::string> keys = keys_to_drill(*scenario);
  keys.emplace_back("Y");
  for (const std::string& key : typed("48")) keys.push_back(key);
  keys.push_back(f10());
  keys.emplace_back("n");
  keys.emplace_back("0");
  const Replay r = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(r.screen), Stage::depth_entry) << r.screen.to_utf8();
  EXPECT_EQ(row_text(r.screen, 23), cat({blanks(26), "Enter New Test Depth : 480"}));
  EXPECT_TRUE(attribute_at(r.screen, 23, 50, 3, 3));
  EXPECT_EQ(row_text(r.screen, 25), cat({blanks(23), " Strike <F10> To Leave This Game"}));
}

// A strike at the target depth of each depth class: the show grade picks the production row of
// that class, the next draw its pair. Worked by hand from the reference games: second 2, site A4
// (class 1): entry 20, grade 3, pair 6 (6/114); second 6, site A2 (class 2) and site E0 (class
// 3): entry 34, grade 4 in class 2 and 2 in class 3, pair 10 (49/0 and 105/2200).
struct DepthClassStrike {
  int depth_class;
  int second;
  int site;
  const char* show_line;
  const char* fracture_cost;
  const char* drilling_cost;
  const char* oil_income;
  const char* gas_income;
};

TEST(Strike, EachDepthClassDrawsFromItsOwnRows) {
  const DepthClassStrike cases[] = {
      {1, 2, 4, "Oil And GAS Show At  4500  Feet", "    $45,000.00", "   $120,000.00",
       "    $54,000.00", "   $239,399.98"},
      {2, 6, 2, "Oil And GAS Show At  8000  Feet", "    $80,000.00", "   $225,000.00",
       "   $441,000.00", "         $0.00"},
      {3, 6, 40, "Oil And GAS Show At 11000  Feet", "   $110,000.00", "   $315,000.00",
       "   $945,000.00", " $4,620,000.00"},
  };
  for (const DepthClassStrike& c : cases) {
    SCOPED_TRACE(c.depth_class);
    const auto scenario = find_scenario(c.depth_class, [&c](const auto& draws, std::size_t at) {
      return show_grade_of(draws[at], c.depth_class) > 1;
    });
    ASSERT_TRUE(scenario);
    ASSERT_EQ(scenario->second, c.second);
    ASSERT_EQ(scenario->site, c.site);
    ASSERT_TRUE(scenario->given_up_sites.empty());

    std::vector<std::string> keys = keys_to_drill(*scenario);
    const Replay fracture = replay(scenario->second, keys);
    ASSERT_EQ(stage_of(fracture.screen), Stage::fracture) << fracture.screen.to_utf8();
    EXPECT_EQ(row_text(fracture.screen, 23), cat({blanks(26), c.show_line}));
    EXPECT_TRUE(text_at(fracture.screen, 24, 27, cat({"Fracture Cost Is", c.fracture_cost})));

    keys.emplace_back("Y");
    keys.emplace_back(" ");
    const Replay income = replay(scenario->second, keys);
    ASSERT_EQ(stage_of(income.screen), Stage::income) << income.screen.to_utf8();
    EXPECT_TRUE(text_at(income.screen, 6, 40, c.drilling_cost));
    EXPECT_TRUE(text_at(income.screen, 7, 40, c.fracture_cost));
    EXPECT_TRUE(text_at(income.screen, 12, 40, c.oil_income));
    EXPECT_TRUE(text_at(income.screen, 13, 40, c.gas_income));
  }
}

}  // namespace
}  // namespace pozzly::testing
