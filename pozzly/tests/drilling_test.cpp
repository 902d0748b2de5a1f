// The drilling screen: the rig, the show line, a strike after the deeper test and the order of
// its draws, and the messages of the test-depth editor.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "game_harness.h"
#include "pozzly/pozzly.h"
#include "production_table.h"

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
TEST(DeeperTest, StrikeAtTheNewDepth) {
  const auto scenario = find_scenario(1, [](const auto& draws, std::size_t at) {
    return show_grade_of(draws[at], 1) == 1 && show_grade_of(draws[at + 1], 1) > 1;
  });
  ASSERT_TRUE(scenario);
  const std::vector<float>& draws = scenario->forecast.draws;
  const std::size_t at = scenario->draw;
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
  const int grade = show_grade_of(draws[at + 1], 1);
  const int pair = pair_of(draws[at + 2]);
  const ProductionPair expected =
      production_table[0][static_cast<std::size_t>(grade - 1)][static_cast<std::size_t>(pair)];
  char oil[32];
  std::snprintf(oil, sizeof oil, " %3d ", expected.oil_barrels);
  EXPECT_TRUE(text_at(strike.screen, 24, 19, cat({"Well Will Produce", oil})));
  const int gas = expected.gas_thousand_cubic_feet * 1000;
  char gas_text[32];
  if (gas >= 1'000'000) {
    std::snprintf(gas_text, sizeof gas_text, " %d,%03d,%03d ", gas / 1'000'000, gas / 1000 % 1000,
                  gas % 1000);
  } else if (gas >= 1000) {
    std::snprintf(gas_text, sizeof gas_text, " %5d,%03d ", gas / 1000, gas % 1000);
  } else {
    std::snprintf(gas_text, sizeof gas_text, " %9d ", gas);
  }
  EXPECT_TRUE(text_at(strike.screen, 25, 19, gas_text));

  keys.emplace_back(" ");
  const Replay income = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(income.screen), Stage::income);
  const int k = static_cast<int>(std::floor(draws[at + 3] * 75.0F));
  char operating[32];
  std::snprintf(operating, sizeof operating, "     $%d,%03d.00", (1800 + 12 * k) / 1000,
                (1800 + 12 * k) % 1000);
  EXPECT_TRUE(text_at(income.screen, 6, 40, "   $135,000.00"));
  EXPECT_TRUE(text_at(income.screen, 7, 40, "    $50,000.00"));
  EXPECT_TRUE(text_at(income.screen, 8, 40, operating));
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

// money_picture's text for the amounts these tests meet (below $100 million).
std::string money(float amount) {
  const auto cents = std::llround(std::fabs(static_cast<double>(amount)) * 100);
  std::string digits = std::to_string(cents / 100);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
    digits.insert(static_cast<std::size_t>(i), ",");
  }
  char cent_text[8];
  std::snprintf(cent_text, sizeof cent_text, ".%02lld", cents % 100);
  const std::string text = cat({amount < 0 ? "-" : "", "$", digits, cent_text});
  return cat({blanks(14 - text.size()), text});
}

// A strike at the target depth of each depth class: the show grade picks the production row of
// that class, the next draw its pair.
TEST(Strike, EachDepthClassDrawsFromItsOwnRows) {
  for (int depth_class = 1; depth_class <= 3; ++depth_class) {
    SCOPED_TRACE(depth_class);
    const auto scenario =
        find_scenario(depth_class, [depth_class](const auto& draws, std::size_t at) {
          return show_grade_of(draws[at], depth_class) > 1;
        });
    ASSERT_TRUE(scenario);
    const std::vector<float>& draws = scenario->forecast.draws;
    const std::size_t at = scenario->draw;
    const int grade = show_grade_of(draws[at], depth_class);
    const ProductionPair expected =
        production_table[static_cast<std::size_t>(depth_class - 1)][static_cast<std::size_t>(
            grade - 1)][static_cast<std::size_t>(pair_of(draws[at + 1]))];
    const float top = static_cast<float>(scenario->zone_top());
    const float depth = top + 500.0F;

    std::vector<std::string> keys = keys_to_drill(*scenario);
    const Replay fracture = replay(scenario->second, keys);
    ASSERT_EQ(stage_of(fracture.screen), Stage::fracture) << fracture.screen.to_utf8();
    char depth_text[16];
    std::snprintf(depth_text, sizeof depth_text, " %5d  ", static_cast<int>(depth));
    EXPECT_EQ(row_text(fracture.screen, 23),
              cat({blanks(26), "Oil And GAS Show At", depth_text, "Feet"}));
    EXPECT_TRUE(text_at(fracture.screen, 24, 27, cat({"Fracture Cost Is", money(10 * depth)})));

    keys.emplace_back("Y");
    keys.emplace_back(" ");
    const Replay income = replay(scenario->second, keys);
    ASSERT_EQ(stage_of(income.screen), Stage::income) << income.screen.to_utf8();
    const float oil_income = static_cast<float>(expected.oil_barrels) * 9000.0F;
    const float gas_income = static_cast<float>(expected.gas_thousand_cubic_feet) * 1000.0F * 2.1F;
    EXPECT_TRUE(text_at(income.screen, 6, 40, money(top * 30.0F)));
    EXPECT_TRUE(text_at(income.screen, 7, 40, money(10 * depth)));
    EXPECT_TRUE(text_at(income.screen, 12, 40, money(oil_income)));
    EXPECT_TRUE(text_at(income.screen, 13, 40, money(gas_income)));
  }
}

}  // namespace
}  // namespace pozzly::testing
