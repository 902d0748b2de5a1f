// One well from the geology report to its income statement: dry holes, the deeper test and its
// depth editor, strikes and their figures in single precision.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "game_harness.h"
#include "pozzly/pozzly.h"

namespace pozzly::testing {
namespace {

using console::testing::text_at;

bool no_show(const std::vector<float>& draws, std::size_t at, int depth_class) {
  return show_grade_of(draws[at], depth_class) == 1;
}

// The keys up to the drilling of the scenario's site.
std::vector<std::string> keys_to_drill(const Scenario& scenario) {
  std::vector<std::string> keys{"N"};
  for (int site : scenario.given_up_sites) {
    add_given_up_well(keys, site);
  }
  keys.push_back(site_keys(scenario.site).substr(0, 1));
  keys.push_back(site_keys(scenario.site).substr(1, 1));
  keys.emplace_back("Y");
  return keys;
}

// money_picture's texts of the amounts these tests meet.
constexpr const char* zero_dollars = "         $0.00";
constexpr const char* drilling_4000_feet = "   $120,000.00";
constexpr const char* lost_4000_feet = "  -$120,000.00";

TEST(Well, DryHoleWithoutDeeperTestCostsTheDrillingOnly) {
  const auto scenario = find_scenario(
      1, [](const auto& draws, std::size_t at) { return no_show(draws, at, 1); }, 0);
  ASSERT_TRUE(scenario);
  std::vector<std::string> keys = keys_to_drill(*scenario);
  const Replay at_question = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(at_question.screen), Stage::deeper) << at_question.screen.to_utf8();
  EXPECT_TRUE(text_at(at_question.screen, 23, 32, "No Show At  4,500 Feet."));
  EXPECT_TRUE(text_at(at_question.screen, 3, 25, "Cost So Far    $120,000.00"));
  EXPECT_TRUE(text_at(at_question.screen, 4, 25, "Current Depth  4500 "));

  keys.emplace_back("N");
  const Replay income = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(income.screen), Stage::income);
  EXPECT_TRUE(text_at(income.screen, 4, 22, "Well # 1 "));
  EXPECT_TRUE(text_at(income.screen, 6, 40, drilling_4000_feet));
  EXPECT_TRUE(text_at(income.screen, 7, 40, zero_dollars));
  EXPECT_TRUE(text_at(income.screen, 9, 40, drilling_4000_feet));
  EXPECT_TRUE(text_at(income.screen, 14, 40, zero_dollars));
  EXPECT_TRUE(text_at(income.screen, 16, 40, lost_4000_feet));
  EXPECT_TRUE(text_at(income.screen, 19, 40, zero_dollars));

  keys.emplace_back(" ");
  const Replay map = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(map.screen), Stage::map);
  EXPECT_TRUE(text_at(map.screen, 23, 28, "Cash Assets   $880,000.00"));
  // The drilled site's label is gone from the map.
  const int site = scenario->site;
  EXPECT_TRUE(text_at(map.screen, 3 + 2 * (site / 10), 13 + 6 * (site % 10), "  "));
}

TEST(Well, DeeperTestWithoutShowEndsInADryHole) {
  const auto scenario = find_scenario(1, [](const auto& draws, std::size_t at) {
    return no_show(draws, at, 1) && no_show(draws, at + 1, 1);
  });
  ASSERT_TRUE(scenario);
  std::vector<std::string> keys = keys_to_drill(*scenario);
  keys.emplace_back("Y");
  for (char c : std::string("5000\r")) keys.emplace_back(1, c);
  const Replay dry = replay(scenario->second, keys);
  // "You Must Try A New Well Sight" and its pause lead straight to the income statement.
  ASSERT_EQ(stage_of(dry.screen), Stage::income) << dry.screen.to_utf8();
  // 4000 feet charged, then 500 more to 5000.
  EXPECT_TRUE(text_at(dry.screen, 6, 40, "   $135,000.00"));
  EXPECT_TRUE(text_at(dry.screen, 16, 40, "  -$135,000.00"));
}

// The depth editor: after a no show at 4500 of a class-1 site and yes to going deeper.
struct EditorCase {
  const char* name;
  std::vector<std::string> typed;  // keys after the deeper question
  Stage stage;                     // where the game then waits
  int row;
  int column;
  const char* text;
};

void PrintTo(const EditorCase& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.name;
}

class DepthEditor : public ::testing::TestWithParam<EditorCase> {};

TEST_P(DepthEditor, ReadsTheDepthAsTheConsoleReadsNumbers) {
  const EditorCase& c = GetParam();
  const auto scenario = find_scenario(1, [](const auto& draws, std::size_t at) {
    return no_show(draws, at, 1) && no_show(draws, at + 1, 1);
  });
  ASSERT_TRUE(scenario);
  std::vector<std::string> keys = keys_to_drill(*scenario);
  keys.emplace_back("Y");
  keys.insert(keys.end(), c.typed.begin(), c.typed.end());
  const Replay r = replay(scenario->second, keys);
  EXPECT_EQ(stage_of(r.screen), c.stage) << r.screen.to_utf8();
  EXPECT_TRUE(text_at(r.screen, c.row, c.column, c.text)) << r.screen.to_utf8();
}

std::vector<std::string> typed(std::string_view text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::string left_arrow = console::extended_key(console::scan::left);

INSTANTIATE_TEST_SUITE_P(
    Cases, DepthEditor,
    ::testing::Values(
        EditorCase{"prompt", {}, Stage::depth_entry, 23, 27, "Enter New Test Depth :"},
        EditorCase{"ready_line", {}, Stage::depth_entry, 24, 27, "Strike Enter Key When Ready"},
        EditorCase{"echo", typed("48"), Stage::depth_entry, 23, 27, "Enter New Test Depth : 48"},
        EditorCase{"letters_kept", typed("4800ft"), Stage::depth_entry, 23, 50, "4800ft"},
        EditorCase{"eighth_ignored", typed("123456789"), Stage::depth_entry, 23, 50, "1234567"},
        EditorCase{"backspace", typed("48x\b"), Stage::depth_entry, 23, 50, "48 "},
        EditorCase{"left_arrow", joined(typed("48x"), {left_arrow}), Stage::depth_entry, 23, 50,
                   "48 "},
        EditorCase{"backspace_on_empty", typed("\b\b7"), Stage::depth_entry, 23, 50, "7"},
        // Enter on an empty entry reads 0: too shallow, and the prompt comes back.
        EditorCase{"empty_is_too_shallow", typed("\r"), Stage::depth_entry, 24, 27,
                   "Strike Enter Key When Ready"},
        // Accepted depths are drilled; the second no show ends the well, whose statement shows
        // the cost of the feet drilled.
        EditorCase{"text_reads_its_number", typed("4800ft\r"), Stage::income, 6, 40,
                   "   $129,000.00"},
        EditorCase{"zone_bottom_accepted", typed("7000\r"), Stage::income, 6, 40, "   $195,000.00"},
        EditorCase{"same_depth_accepted", typed("4500\r"), Stage::income, 6, 40, "   $120,000.00"},
        EditorCase{"past_the_pay_zone", typed("7001\r"), Stage::depth_entry, 24, 27,
                   "Strike Enter Key When Ready"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The second test of a well never offers a third.
TEST(Well, SecondNoShowMustTryANewSight) {
  const auto scenario = find_scenario(1, [](const auto& draws, std::size_t at) {
    return no_show(draws, at, 1) && no_show(draws, at + 1, 1);
  });
  ASSERT_TRUE(scenario);
  std::vector<std::string> keys = keys_to_drill(*scenario);
  keys.emplace_back("Y");
  keys = joined(keys, typed("6000\r"));
  // F10 during the pause after the message shows the screen as the pause holds it.
  const auto [in_pause, after] = f10_in_the_pause(scenario->second, keys);
  EXPECT_TRUE(text_at(in_pause, 23, 32, "No Show At  6,000 Feet."));
  EXPECT_TRUE(text_at(in_pause, 24, 28, "You Must Try A New Well Sight"));
  EXPECT_TRUE(text_at(in_pause, 25, 22, "Do You Wish To Leave This Game? <Y/N>"));
  // After the no, the pause ends and the dry hole's statement follows.
  EXPECT_EQ(stage_of(after), Stage::income) << after.to_utf8();
  EXPECT_TRUE(text_at(after, 6, 40, "   $165,000.00"));
}

TEST(Well, TooShallowMessageStandsDuringItsPause) {
  const auto scenario = find_scenario(
      1, [](const auto& draws, std::size_t at) { return no_show(draws, at, 1); }, 0);
  ASSERT_TRUE(scenario);
  std::vector<std::string> keys = keys_to_drill(*scenario);
  keys.emplace_back("Y");
  keys = joined(keys, typed("4499\r"));
  const auto [in_pause, after] = f10_in_the_pause(scenario->second, keys);
  EXPECT_TRUE(text_at(in_pause, 23, 31, "You Must Go Deeper ")) << in_pause.to_utf8();
  EXPECT_TRUE(text_at(in_pause, 24, 27, "Strike Enter Key When Ready"));
  EXPECT_EQ(row_text(after, 23), cat({blanks(26), "Enter New Test Depth :"}));
  EXPECT_TRUE(text_at(after, 24, 27, "Strike Enter Key When Ready"));
  // Coming back from the message the prompt is in colour 3.
  EXPECT_EQ(attribute_of(after, 23, 27), 3);
}

TEST(Well, PastThePayZoneMessageClearsTheReadyLine) {
  const auto scenario = find_scenario(
      1, [](const auto& draws, std::size_t at) { return no_show(draws, at, 1); }, 0);
  ASSERT_TRUE(scenario);
  std::vector<std::string> keys = keys_to_drill(*scenario);
  keys.emplace_back("Y");
  keys = joined(keys, typed("7001\r"));
  const auto [in_pause, after] = f10_in_the_pause(scenario->second, keys);
  EXPECT_TRUE(text_at(in_pause, 23, 30, "You Are Past The Pay Zone")) << in_pause.to_utf8();
  EXPECT_EQ(row_text(in_pause, 24), "");
  EXPECT_EQ(attribute_of(after, 23, 27), 15);
}

// A strike: the production pair and the operating cost come from the two draws after the show.
struct StrikeCase {
  const char* name;
  int pair;                // 0-based pair of class 1, grade 2
  int second;              // the game the reference draws give it in
  std::size_t given_up;    // wells given up before it
  const char* operating;   // 12 x k + 1800 for k = floor(the draw after the pair x 75)
  const char* total_cost;  // operating + $45,000 fracture + $120,000 drilling
  const char* oil_per_day;
  const char* gas_per_day;
  const char* oil_income;
  const char* gas_income;
  const char* total_income;
  const char* reserves;
};

void PrintTo(const StrikeCase& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.name;
}

class Strike : public ::testing::TestWithParam<StrikeCase> {};

TEST_P(Strike, IncomeStatementInSinglePrecision) {
  const StrikeCase& c = GetParam();
  const auto scenario = find_scenario(1, [&c](const auto& draws, std::size_t at) {
    return show_grade_of(draws[at], 1) == 2 && pair_of(draws[at + 1]) == c.pair;
  });
  ASSERT_TRUE(scenario) << "no second gives this strike";
  EXPECT_EQ(scenario->second, c.second);
  EXPECT_EQ(scenario->given_up_sites.size(), c.given_up);
  std::vector<std::string> keys = keys_to_drill(*scenario);
  const Replay fracture = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(fracture.screen), Stage::fracture) << fracture.screen.to_utf8();
  EXPECT_TRUE(text_at(fracture.screen, 23, 27, "Oil And GAS Show At  4500  Feet"));
  EXPECT_TRUE(text_at(fracture.screen, 24, 27, "Fracture Cost Is    $45,000.00"));

  keys.emplace_back("Y");
  const Replay strike = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(strike.screen), Stage::strike) << strike.screen.to_utf8();
  EXPECT_TRUE(text_at(strike.screen, 24, 19,
                      cat({"Well Will Produce", c.oil_per_day, "Barrels Of Oil Per Day"})));
  EXPECT_TRUE(
      text_at(strike.screen, 25, 19, cat({c.gas_per_day, "Cubic Feet Of Natural Gas Per Day"})));

  keys.emplace_back(" ");
  const Replay income = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(income.screen), Stage::income);
  EXPECT_TRUE(text_at(income.screen, 4, 22,
                      cat({"Well # ", std::to_string(scenario->given_up_sites.size() + 1), " "})));
  EXPECT_TRUE(text_at(income.screen, 6, 40, drilling_4000_feet));
  EXPECT_TRUE(text_at(income.screen, 7, 40, "    $45,000.00"));
  EXPECT_TRUE(text_at(income.screen, 8, 40, c.operating));
  EXPECT_TRUE(text_at(income.screen, 9, 40, c.total_cost));
  EXPECT_TRUE(text_at(income.screen, 12, 40, c.oil_income));
  EXPECT_TRUE(text_at(income.screen, 13, 40, c.gas_income));
  EXPECT_TRUE(text_at(income.screen, 14, 40, c.total_income));
  EXPECT_TRUE(text_at(income.screen, 15, 40, c.total_cost));
  EXPECT_TRUE(text_at(income.screen, 19, 40, c.reserves));
  // Given-up wells have no reserves, so the total so far is this well's.
  EXPECT_TRUE(text_at(income.screen, 22, 40, c.reserves));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Strike,
    // Second 25: pair draw 3875632 (pair 3), k = 27. Second 48, after three given-up wells: pair
    // draw 2294719 (pair 2), k = 73.
    ::testing::Values(StrikeCase{"gas_only", 2, 25, 0, "     $2,124.00", "   $167,124.00", "   0 ",
                                 "   370,000 ", "         $0.00", "   $776,999.94",
                                 "   $776,999.94", " $3,884,999.75"},
                      StrikeCase{"oil_and_gas", 1, 48, 3, "     $2,676.00", "   $167,676.00",
                                 "  13 ", "   240,000 ", "   $117,000.00", "   $503,999.97",
                                 "   $621,000.00", " $3,104,999.75"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The pay zone of each depth class as the geology report prints it.
TEST(GeologyReport, EachDepthClassShowsItsPayZone) {
  struct ZoneCase {
    int depth_class;
    // print_number writes a sign position before each number and a blank after it.
    const char* zone;    // row 7 from column 29
    const char* target;  // row 9 from column 26
  };
  const ZoneCase cases[] = {
      {1, " 4000 To 7000 Ft.", "Target Zone Starts At 4500 Ft."},
      {2, " 7500 To 10000 Ft.", "Target Zone Starts At 8000 Ft."},
      {3, " 10500 To 15000 Ft.", "Target Zone Starts At 11000 Ft."},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.depth_class);
    const auto scenario =
        find_scenario(c.depth_class, [](const auto&, std::size_t) { return true; });
    ASSERT_TRUE(scenario);
    std::vector<std::string> keys = keys_to_drill(*scenario);
    keys.pop_back();  // the report's question stays unanswered
    const Replay report = replay(scenario->second, keys);
    ASSERT_EQ(stage_of(report.screen), Stage::geology) << report.screen.to_utf8();
    EXPECT_TRUE(text_at(report.screen, 7, 29, c.zone));
    EXPECT_TRUE(text_at(report.screen, 9, 26, c.target));
  }
}

// One pair of every row the draw can reach, and the income statement it leads to, worked out by
// hand from the production table's pairs as printed in the game's rules: oil x 9000, gas x 1000 x
// 2.0999999 and the reserves 5 x their sum, each in single precision.
struct RowCase {
  int depth_class;
  int grade;
  int pair;  // 1-10
  const char* oil_income;
  const char* gas_income;
  const char* reserves;
};

TEST(Strike, EveryDrawableRowGivesItsIncome) {
  const RowCase cases[] = {
      {1, 2, 7, "   $630,000.00", "   $235,199.98", " $4,326,000.00"},   // 70 / 112
      {1, 3, 6, "    $54,000.00", "   $239,399.98", " $1,466,999.88"},   // 6 / 114
      {1, 4, 4, "    $63,000.00", "    $81,900.00", "   $724,500.00"},   // 7 / 39
      {1, 5, 8, "         $0.00", "   $125,999.99", "   $629,999.94"},   // 0 / 60
      {2, 2, 10, " $1,089,000.00", "   $797,999.94", " $9,435,000.00"},  // 121 / 380
      {2, 3, 9, "   $171,000.00", "   $331,800.00", " $2,514,000.00"},   // 19 / 158
      {2, 4, 5, "   $135,000.00", "   $111,299.99", " $1,231,500.00"},   // 15 / 53
      {2, 5, 2, "    $36,000.00", "    $71,400.00", "   $537,000.00"},   // 4 / 34
      {3, 2, 8, "   $720,000.00", " $2,093,699.88", "$14,068,499.00"},   // 80 / 997
      {3, 5, 6, "   $288,000.00", "   $218,399.98", " $2,532,000.00"},   // 32 / 104
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "class " << c.depth_class << " grade " << c.grade << " pair " << c.pair);
    const auto scenario = find_scenario(c.depth_class, [&c](const auto& draws, std::size_t at) {
      return show_grade_of(draws[at], c.depth_class) == c.grade &&
             pair_of(draws[at + 1]) == c.pair - 1;
    });
    ASSERT_TRUE(scenario) << "no second gives this strike";
    std::vector<std::string> keys = keys_to_drill(*scenario);
    keys.emplace_back("Y");
    keys.emplace_back(" ");
    const Replay income = replay(scenario->second, keys);
    ASSERT_EQ(stage_of(income.screen), Stage::income) << income.screen.to_utf8();
    EXPECT_TRUE(text_at(income.screen, 12, 40, c.oil_income));
    EXPECT_TRUE(text_at(income.screen, 13, 40, c.gas_income));
    EXPECT_TRUE(text_at(income.screen, 19, 40, c.reserves));
  }
}

TEST(Well, DecliningTheFractureIsADryHole) {
  const auto scenario = find_scenario(
      1, [](const auto& draws, std::size_t at) { return show_grade_of(draws[at], 1) > 1; }, 0);
  ASSERT_TRUE(scenario);
  std::vector<std::string> keys = keys_to_drill(*scenario);
  keys.emplace_back("N");
  const Replay income = replay(scenario->second, keys);
  ASSERT_EQ(stage_of(income.screen), Stage::income);
  EXPECT_TRUE(text_at(income.screen, 7, 40, zero_dollars));
  EXPECT_TRUE(text_at(income.screen, 16, 40, lost_4000_feet));
}

TEST(Well, DecliningToDrillKeepsTheSiteOpen) {
  const Forecast f = forecast(7);
  const int site = open_sites(f.field).front();
  const std::vector<std::string> keys{"N", site_keys(site).substr(0, 1),
                                      site_keys(site).substr(1, 1), "N"};
  const Replay map = replay(7, keys);
  ASSERT_EQ(stage_of(map.screen), Stage::map);
  EXPECT_TRUE(text_at(map.screen, 3 + 2 * (site / 10), 13 + 6 * (site % 10), site_keys(site)));
  EXPECT_TRUE(text_at(map.screen, 23, 28, "Cash Assets $1,000,000.00"));
}

}  // namespace
}  // namespace pozzly::testing
