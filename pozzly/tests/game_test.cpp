// Whole games on the headless host: ten wells, running out of money, playing again, the
// function keys and the site picker.
#include <gtest/gtest.h>

#include <algorithm>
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

std::vector<std::string> pick(int site) {
  return {site_keys(site).substr(0, 1), site_keys(site).substr(1, 1)};
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The open sites that a map shows, read from its labels.
std::vector<int> sites_on_map(const console::Screen& screen) {
  std::vector<int> sites;
  for (int letter = 0; letter < 10; ++letter) {
    for (int digit = 0; digit < 10; ++digit) {
      const int row = 3 + 2 * letter;
      const int column = 13 + 6 * digit;
      const auto first = screen.at(row, column).code;
      const auto second = screen.at(row, column + 1).code;
      if (first == 'A' + letter && second == '0' + digit) sites.push_back(10 * letter + digit);
    }
  }
  return sites;
}

TEST(Game, MapShowsTheLabelsOfOpenSitesOnly) {
  for (int second : {0, 7, 31, 59}) {
    SCOPED_TRACE(second);
    const Forecast f = forecast(second);
    const Replay map = replay(second, {"N"});
    ASSERT_EQ(stage_of(map.screen), Stage::map);
    EXPECT_EQ(sites_on_map(map.screen), open_sites(f.field));
  }
}

double amount_of(std::string text) {
  std::erase_if(text, [](char c) { return c == '$' || c == ',' || c == ' '; });
  return std::stod(text);
}

// A player who drills the shallowest open sites, never goes deeper and fractures every show.
struct TenWellPlayer {
  Forecast forecast;
  int maps = 0;
  std::vector<std::string> income_net_profits;
  std::vector<std::string> income_reserves;
  std::vector<Stage> stages;

  std::vector<std::string> operator()(const console::Screen& screen) {
    const Stage stage = stage_of(screen);
    stages.push_back(stage);
    switch (stage) {
      case Stage::title:
        return {"N"};
      case Stage::map: {
        ++maps;
        std::vector<int> sites = sites_on_map(screen);
        if (sites.empty()) return {};
        std::stable_sort(sites.begin(), sites.end(), [this](int a, int b) {
          return forecast.field.depth_class[static_cast<std::size_t>(a)] <
                 forecast.field.depth_class[static_cast<std::size_t>(b)];
        });
        return pick(sites.front());
      }
      case Stage::geology:
        return {"Y"};
      case Stage::deeper:
        return {"N"};
      case Stage::fracture:
        return {"Y"};
      case Stage::strike:
        return {" "};
      case Stage::income:
        income_net_profits.push_back(screen.row_codes(16).substr(39, 14));
        income_reserves.push_back(screen.row_codes(19).substr(39, 14));
        return {" "};
      default:
        return {};
    }
  }
};

TEST(Game, TenWellsEndInTheFinalStatement) {
  bool played = false;
  for (int second = 0; second < 60 && !played; ++second) {
    TenWellPlayer player;
    player.forecast = forecast(second);
    const Play game = play(second, std::ref(player));
    if (stage_of(game.last.screen) != Stage::final_statement) continue;
    if (row_has(game.last.screen, 18, "You Ran Out Of Money")) continue;
    played = true;
    SCOPED_TRACE(second);
    const console::Screen& final_screen = game.last.screen;
    ASSERT_EQ(player.income_net_profits.size(), 10U);
    EXPECT_EQ(player.maps, 10);
    // The tenth income statement leads straight to the final statement.
    ASSERT_GE(player.stages.size(), 2U);
    EXPECT_EQ(player.stages[player.stages.size() - 2], Stage::income);
    for (int slot = 1; slot <= 10; ++slot) {
      SCOPED_TRACE(slot);
      const int row = 4 + slot;
      EXPECT_TRUE(
          text_at(final_screen, row, 19, cat({slot < 10 ? " " : "", std::to_string(slot)})));
      EXPECT_TRUE(text_at(final_screen, row, 31,
                          player.income_net_profits[static_cast<std::size_t>(slot - 1)]));
      EXPECT_TRUE(
          text_at(final_screen, row, 45,
                  cat({"    ", player.income_reserves[static_cast<std::size_t>(slot - 1)]})));
    }
    EXPECT_FALSE(row_has(final_screen, 19, "30 Days"));
    EXPECT_TRUE(text_at(final_screen, 22, 23, "Would You Like To Play Again? <Y/N>"));
    EXPECT_TRUE(attribute_at(final_screen, 15, 31, 14, 15));
    EXPECT_TRUE(attribute_at(final_screen, 15, 46, 17, 15));
    // The result is the cash less the loan: the sum of the net profits, to the cent or so.
    double profits = 0;
    for (const std::string& text : player.income_net_profits) profits += amount_of(text);
    EXPECT_NEAR(amount_of(final_screen.row_codes(15).substr(30, 14)), profits, 0.1);
    // The frame keeps the colour of the income statement before it.
    EXPECT_TRUE(attribute_at(final_screen, 1, 15, 50, 3));
  }
  EXPECT_TRUE(played) << "no second of the minute gave ten wells";
}

// Wells given up at the deepest sites until the cash cannot pay for the next one.
struct RunOutScenario {
  int second = 0;
  std::vector<int> given_up;
  int unpaid_site = 0;
  float cash_left = 0;
};

RunOutScenario run_out_scenario(int second) {
  const Forecast f = forecast(second);
  std::vector<int> sites = open_sites(f.field);
  std::stable_sort(sites.begin(), sites.end(), [&f](int a, int b) {
    return f.field.depth_class[static_cast<std::size_t>(a)] >
           f.field.depth_class[static_cast<std::size_t>(b)];
  });
  RunOutScenario scenario;
  scenario.second = second;
  float cash = 1'000'000.0F;
  for (int site : sites) {
    const float cost = f.field.zone_top[static_cast<std::size_t>(site)] * 30.0F;
    if (cash - cost < 0) {
      scenario.unpaid_site = site;
      scenario.cash_left = cash;
      return scenario;
    }
    cash -= cost;
    scenario.given_up.push_back(site);
  }
  ADD_FAILURE() << "not enough open sites to run out of money";
  return scenario;
}

std::vector<std::string> run_out_keys(const RunOutScenario& scenario) {
  std::vector<std::string> keys{"N"};
  for (int site : scenario.given_up) add_given_up_well(keys, site);
  keys = joined(keys, pick(scenario.unpaid_site));
  keys.emplace_back("Y");
  return keys;
}

TEST(Game, RunningOutOfMoneyEndsTheGameAtOnce) {
  const RunOutScenario scenario = run_out_scenario(7);
  const Replay final_statement = replay(scenario.second, run_out_keys(scenario));
  const console::Screen& screen = final_statement.screen;
  ASSERT_EQ(stage_of(screen), Stage::final_statement) << screen.to_utf8();
  const int unpaid_slot = static_cast<int>(scenario.given_up.size()) + 1;
  for (int slot = 1; slot <= 10; ++slot) {
    SCOPED_TRACE(slot);
    const int row = 4 + slot;
    const std::string earnings = screen.row_codes(row).substr(30, 14);
    if (slot < unpaid_slot) {
      EXPECT_EQ(earnings.find('-') != std::string::npos, true) << earnings;
    } else if (slot == unpaid_slot) {
      // Minus the cash that was on hand.
      EXPECT_EQ(earnings, "   -$55,000.00") << "cash left " << scenario.cash_left;
    } else {
      EXPECT_EQ(earnings, "         $0.00");
    }
    EXPECT_TRUE(text_at(screen, row, 45, "             $0.00"));
  }
  EXPECT_TRUE(text_at(screen, 15, 31, "-$1,000,000.00 "));
  EXPECT_TRUE(text_at(screen, 15, 46, "            $0.00"));
  EXPECT_TRUE(text_at(screen, 18, 23, "You Ran Out Of Money At  1833 Feet."));
  EXPECT_TRUE(text_at(screen, 19, 23, "You Have 30 Days To Repay Your Loan"));
  EXPECT_TRUE(text_at(screen, 20, 23, "Personal Checks Are Not Accepted !!"));
  // Ended by the money check at the start of a well: the frame is in that screen's green.
  EXPECT_TRUE(attribute_at(screen, 1, 15, 50, 2));
}

// Given up deep wells leave too little for a deeper test of a class-1 site: the money check
// before the second drill step ends the game, with the well already counted.
TEST(Game, RunningOutOfMoneyAtTheDeeperTest) {
  for (int second = 0; second < 60; ++second) {
    const Forecast f = forecast(second);
    const std::vector<int> deep = open_sites(f.field, 3);
    const std::vector<int> middle = open_sites(f.field, 2);
    const std::vector<int> shallow = open_sites(f.field, 1);
    if (deep.size() < 2 || middle.empty() || shallow.empty()) continue;
    if (show_grade_of(f.draws[3], 1) != 1) continue;
    SCOPED_TRACE(second);
    // 1,000,000 - 315,000 - 315,000 - 225,000 leaves 145,000; the well costs 120,000 to 4500
    // feet, and 900 feet more make 147,000.
    std::vector<std::string> keys{"N"};
    for (int site : {deep[0], deep[1], middle[0]}) add_given_up_well(keys, site);
    keys = joined(keys, pick(shallow[0]));
    keys = joined(keys, {"Y", "Y", "5", "4", "0", "0", "\r"});
    const Replay r = replay(second, keys);
    const console::Screen& screen = r.screen;
    ASSERT_EQ(stage_of(screen), Stage::final_statement) << screen.to_utf8();
    EXPECT_TRUE(text_at(screen, 7, 31, "  -$225,000.00"));
    EXPECT_TRUE(text_at(screen, 8, 31, "  -$145,000.00"));
    EXPECT_TRUE(text_at(screen, 9, 31, "         $0.00"));
    EXPECT_TRUE(text_at(screen, 15, 31, "-$1,000,000.00"));
    EXPECT_TRUE(text_at(screen, 18, 23, "You Ran Out Of Money At  4833 Feet."));
    // The frame keeps the colour the depth editor left: 3 on 0.
    EXPECT_TRUE(attribute_at(screen, 1, 15, 50, 3));
    return;
  }
  FAIL() << "no second of the minute fits";
}

TEST(Game, PlayingAgainStartsAFreshGame) {
  const RunOutScenario scenario = run_out_scenario(7);
  console::HeadlessHost host;
  set_up_host(host, scenario.second);
  for (const std::string& key : run_out_keys(scenario)) host.key(key);
  console::Screen title;
  console::Screen title_after_f10;
  console::Screen map;
  // The new game registers F10 again but enables it only under its first map: on the title
  // it is an ordinary key, which the question ignores.
  host.key("Y").snapshot(title).extended(console::scan::f10).snapshot(title_after_f10);
  host.key("N").snapshot(map);
  host.extended(console::scan::f10).key("Y");
  const console::RunResult result = console::run_headless(host, pozzly::run, "pozzly");
  EXPECT_EQ(result.outcome, console::RunOutcome::ended);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.restarts, 1);
  EXPECT_EQ(stage_of(title), Stage::title);
  EXPECT_EQ(title_after_f10, title);
  ASSERT_EQ(stage_of(map), Stage::map);
  EXPECT_TRUE(text_at(map, 23, 28, "Cash Assets $1,000,000.00"));
  EXPECT_FALSE(sites_on_map(map).empty());
  EXPECT_EQ(stage_of(host.screen()), Stage::ended);
}

TEST(Game, NoToPlayAgainShowsTheExitScreen) {
  const RunOutScenario scenario = run_out_scenario(7);
  console::HeadlessHost host;
  set_up_host(host, scenario.second);
  for (const std::string& key : run_out_keys(scenario)) host.key(key);
  host.key("N");
  const console::RunResult result = console::run_headless(host, pozzly::run, "pozzly");
  EXPECT_EQ(result.outcome, console::RunOutcome::ended);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(stage_of(host.screen()), Stage::ended);
}

TEST(Game, F10ThenNoDuringTheFractureQuestionKeepsTheQuestionWaiting) {
  const auto scenario = find_scenario(
      1, [](const auto& draws, std::size_t at) { return show_grade_of(draws[at], 1) > 1; }, 0);
  ASSERT_TRUE(scenario);
  console::HeadlessHost host;
  set_up_host(host, scenario->second);
  for (const std::string& key : joined({"N"}, pick(scenario->site))) host.key(key);
  console::Screen asked;
  console::Screen leave_question;
  console::Screen after_no;
  console::Screen strike;
  host.key("Y").snapshot(asked);
  host.extended(console::scan::f10).snapshot(leave_question);
  // F10 again while the leave question is up is read and ignored.
  host.extended(console::scan::f10).key("N").snapshot(after_no);
  host.key("Y").snapshot(strike);
  (void)console::run_headless(host, pozzly::run, "pozzly");

  EXPECT_EQ(stage_of(asked), Stage::fracture);
  EXPECT_EQ(row_text(leave_question, 25),
            cat({blanks(21), "Do You Wish To Leave This Game? <Y/N>"}));
  EXPECT_TRUE(attribute_at(leave_question, 25, 22, 37, 15));
  EXPECT_EQ(row_text(after_no, 25), cat({blanks(23), " Strike <F10> To Leave This Game"}));
  EXPECT_TRUE(attribute_at(after_no, 25, 24, 33, 0x70));
  // The rest of the drilling screen is as it was.
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(after_no.row_utf8(row), asked.row_utf8(row)) << "row " << row;
  }
  EXPECT_EQ(stage_of(strike), Stage::strike) << strike.to_utf8();
}

TEST(Game, F10ThenYesShowsTheExitScreenAndEnds) {
  console::HeadlessHost host;
  set_up_host(host, 7);
  host.key("N").extended(console::scan::f10).key("y");
  const console::RunResult result = console::run_headless(host, pozzly::run, "pozzly");
  EXPECT_EQ(result.outcome, console::RunOutcome::ended);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(stage_of(host.screen()), Stage::ended);
  EXPECT_TRUE(host.script_done());
}

TEST(Game, F10BeforeTheFirstMapIsAnOrdinaryKey) {
  // It ends the instructions' key wait and opens no question.
  const Replay map = replay(7, {"Y", f10()});
  EXPECT_EQ(stage_of(map.screen), Stage::map) << map.screen.to_utf8();
}

TEST(Game, F1ToF9NeverReachTheGame) {
  std::vector<std::string> keys{"Y"};
  for (int scan = console::scan::f1; scan <= console::scan::f9; ++scan) {
    keys.push_back(console::extended_key(scan));
  }
  const Replay still = replay(7, keys);
  EXPECT_EQ(stage_of(still.screen), Stage::instructions) << still.screen.to_utf8();
  keys.emplace_back(" ");
  EXPECT_EQ(stage_of(replay(7, keys).screen), Stage::map);
}

TEST(Game, TitleAnswersOnlyYesOrNo) {
  const Replay r = replay(7, {"x", "\r", f10(), "1"});
  EXPECT_EQ(stage_of(r.screen), Stage::title);
}

// The site picker.
int open_site(int second) {
  return open_sites(forecast(second).field).front();
}

int closed_site(int second) {
  const Forecast f = forecast(second);
  for (int site = 0; site < 100; ++site) {
    if (f.field.site_status[static_cast<std::size_t>(site)] != site_open) return site;
  }
  return -1;
}

TEST(Picker, LowerCaseLetterIsEchoedInUpperCase) {
  const int site = open_site(7);
  const std::string letter(1, static_cast<char>('a' + site / 10));
  const Replay r = replay(7, {"N", "1", console::extended_key(console::scan::up), letter});
  ASSERT_EQ(stage_of(r.screen), Stage::map);
  EXPECT_EQ(row_text(r.screen, 24),
            cat({blanks(27), "Please Pick A Drill Site.  ", site_keys(site).substr(0, 1)}));
  EXPECT_TRUE(attribute_at(r.screen, 24, 28, 25, 14));
  EXPECT_TRUE(attribute_at(r.screen, 24, 55, 1, 3));
  const Replay geology = replay(7, {"N", letter, site_keys(site).substr(1, 1)});
  EXPECT_EQ(stage_of(geology.screen), Stage::geology);
}

TEST(Picker, NonDigitAfterTheLetterAsksAgain) {
  for (const std::string& second_key :
       {std::string("x"), std::string("\r"), console::extended_key(console::scan::down)}) {
    SCOPED_TRACE(second_key);
    const Replay r = replay(7, {"N", "C", second_key});
    ASSERT_EQ(stage_of(r.screen), Stage::map);
    EXPECT_EQ(row_text(r.screen, 24), cat({blanks(27), "Please Pick A Drill Site."}));
  }
}

TEST(Picker, ClosedSiteClearsTheRowAndAsksAgain) {
  const int closed = closed_site(7);
  ASSERT_GE(closed, 0);
  const Replay r = replay(7, joined({"N"}, pick(closed)));
  ASSERT_EQ(stage_of(r.screen), Stage::map);
  EXPECT_EQ(row_text(r.screen, 24), cat({blanks(27), "Please Pick A Drill Site."}));
  const int open = open_site(7);
  const Replay geology = replay(7, joined(joined({"N"}, pick(closed)), pick(open)));
  EXPECT_EQ(stage_of(geology.screen), Stage::geology);
}

// A declined leave-game question puts the cursor back where the pick stood, in colour 3: the
// letter still lands at column 55 and the digit at column 56.
TEST(Picker, NoToTheLeaveQuestionKeepsThePickWhereItWas) {
  const int site = open_site(7);
  const std::string letter = site_keys(site).substr(0, 1);
  const std::string digit = site_keys(site).substr(1, 1);
  struct Case {
    const char* name;
    bool after_letter;  // F10 between the letter and the digit, else before the letter
    int column;         // where the cursor waits after the no
  };
  for (const Case& c : {Case{"before the letter", false, 53}, Case{"after the letter", true, 56}}) {
    SCOPED_TRACE(c.name);
    console::HeadlessHost host;
    set_up_host(host, 7);
    host.key("N");
    if (c.after_letter) host.key(letter);
    console::CursorView cursor;
    console::Screen after_no;
    console::Screen echoed;
    console::Screen geology;
    host.extended(console::scan::f10).key("n");
    host.then([&](const console::Screen& screen) {
      cursor = host.cursor();
      after_no = screen;
    });
    if (!c.after_letter) host.key(letter).snapshot(echoed);
    host.key(digit).snapshot(geology);
    (void)console::run_headless(host, pozzly::run, "pozzly");
    EXPECT_EQ(cursor.row, 24);
    EXPECT_EQ(cursor.column, c.column);
    EXPECT_EQ(row_text(after_no, 25), cat({blanks(23), " Strike <F10> To Leave This Game"}));
    if (!c.after_letter) {
      EXPECT_EQ(row_text(echoed, 24), cat({blanks(27), "Please Pick A Drill Site.  ", letter}));
      EXPECT_TRUE(attribute_at(echoed, 24, 55, 1, 3));
    }
    EXPECT_EQ(stage_of(geology), Stage::geology) << geology.to_utf8();
  }
}

// F1-F9 are swallowed on every screen, also between the row letter and the digit, where any key
// that reached the picker would wipe the prompt.
TEST(Picker, FunctionKeysBetweenLetterAndDigitAreSwallowed) {
  const int site = open_site(7);
  std::vector<std::string> keys{"N", site_keys(site).substr(0, 1)};
  for (int scan = console::scan::f1; scan <= console::scan::f9; ++scan) {
    keys.push_back(console::extended_key(scan));
  }
  keys.push_back(site_keys(site).substr(1, 1));
  const Replay r = replay(7, keys);
  EXPECT_EQ(stage_of(r.screen), Stage::geology) << r.screen.to_utf8();
}

// The cursor is hidden from the start to the end of a game, on every screen and around the
// leave-game question.
TEST(Game, CursorStaysHidden) {
  const int site = open_site(7);
  console::HeadlessHost host;
  set_up_host(host, 7);
  std::vector<std::string> seen;
  const auto look = [&](const char* where) {
    host.then([&host, &seen, where](const console::Screen&) {
      if (host.cursor().visible) seen.emplace_back(where);
    });
  };
  look("title");
  host.key("Y");
  look("instructions");
  host.key(" ");
  look("map");
  host.extended(console::scan::f10);
  look("leave question");
  host.key("N");
  look("after no");
  host.key(site_keys(site).substr(0, 1)).key(site_keys(site).substr(1, 1));
  look("geology report");
  host.key("Y");
  look("drilling");
  // No to the deeper or the fracture question: a dry hole and its statement.
  host.key("N");
  look("income statement");
  host.key(" ");
  look("second map");
  (void)console::run_headless(host, pozzly::run, "pozzly");
  EXPECT_TRUE(host.script_done());
  EXPECT_TRUE(seen.empty()) << "shown at " << seen.front();
}

TEST(Picker, DrilledSiteCannotBePickedAgain) {
  const int site = open_site(7);
  std::vector<std::string> keys{"N"};
  add_given_up_well(keys, site);
  keys = joined(keys, pick(site));
  const Replay r = replay(7, keys);
  ASSERT_EQ(stage_of(r.screen), Stage::map);
  // Its label is gone from the map, the others stay, and the pick was turned down silently.
  std::vector<int> expected = open_sites(forecast(7).field);
  std::erase(expected, site);
  EXPECT_EQ(sites_on_map(r.screen), expected);
  EXPECT_TRUE(text_at(r.screen, 3 + 2 * (site / 10), 11 + 6 * (site % 10), "     "));
  EXPECT_EQ(row_text(r.screen, 24), cat({blanks(27), "Please Pick A Drill Site."}));
}

TEST(Geology, ReportShowsThePayZoneOfTheSiteClass) {
  struct Case {
    int depth_class;
    const char* zone;
    const char* target;
  };
  for (const Case& c : {Case{1, " 4000 To 7000 Ft.", "Target Zone Starts At 4500 Ft."},
                        Case{2, " 7500 To 10000 Ft.", "Target Zone Starts At 8000 Ft."},
                        Case{3, " 10500 To 15000 Ft.", "Target Zone Starts At 11000 Ft."}}) {
    SCOPED_TRACE(c.depth_class);
    int second = 0;
    while (second < 60 && open_sites(forecast(second).field, c.depth_class).empty()) ++second;
    ASSERT_LT(second, 60);
    const int site = open_sites(forecast(second).field, c.depth_class).front();
    const Replay r = replay(second, joined({"N"}, pick(site)));
    ASSERT_EQ(stage_of(r.screen), Stage::geology);
    EXPECT_TRUE(text_at(r.screen, 7, 29, c.zone));
    EXPECT_TRUE(text_at(r.screen, 9, 26, c.target));
  }
}

}  // namespace
}  // namespace pozzly::testing
