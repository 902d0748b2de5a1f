/*
 * Predicts what a game will contain and drives the real game with scripted keys, so tests can
 * compare the two. One number, the second of the minute, links both sides: it selects the
 * reference game that the forecast is built from and sets the clock of the headless host. Every
 * run gets a new host and starts at the title, so a test reaches a later screen by playing all
 * keys up to it again. The adaptive player builds on that replay, and the scenario search uses the
 * forecast alone, without running the game.
 */
#include "game_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "console/keyboard.h"
#include "pozzly/pozzly.h"
#include "reference_games.h"

namespace pozzly::testing {

namespace {

// Pay zones of the depth classes 1-3 (index 0: not offered), as the game's rules give them.
constexpr std::array<std::array<float, 2>, 4> zones{
    {{0, 0}, {4000, 7000}, {7500, 10000}, {10500, 15000}}};

// The last entry (1-40) of the runs of grades 1-5 of the show table, per depth class; class 3
// has no entries of grades 3 and 4.
constexpr std::array<std::array<int, 5>, 3> show_run_ends{{
    {10, 16, 26, 34, 40},
    {20, 26, 32, 36, 40},
    {30, 38, 38, 38, 40},
}};

}  // namespace

// A '.' in the reference field gives class 0, whose zone is 0 to 0; a digit is the class itself,
// so '2' gives an open site with its zone at 7500 to 10000. A second outside the table makes at()
// throw.
Forecast forecast(int second) {
  const ReferenceGame& game = reference_games.at(static_cast<std::size_t>(second));
  Forecast result;
  for (std::size_t site = 0; site < game.field.size(); ++site) {
    const char mark = game.field[site];
    const int depth_class = mark == '.' ? 0 : mark - '0';
    result.field.site_status[site] = depth_class == 0 ? site_not_offered : site_open;
    result.field.depth_class[site] = depth_class;
    result.field.zone_top[site] = zones[static_cast<std::size_t>(depth_class)][0];
    result.field.zone_bottom[site] = zones[static_cast<std::size_t>(depth_class)][1];
  }
  for (const std::uint32_t k : game.draws) {
    // The divisor is 2^24, and a float holds every whole number up to it exactly, so the division
    // does not round: 4194304 gives exactly 0.25.
    result.draws.push_back(static_cast<float>(k) / 16777216.0F);
  }
  return result;
}

// Sites come in ascending index, ten to a map row. The result is empty when none fits, which
// find_scenario checks before it takes the front one.
std::vector<int> open_sites(const SiteField& field, int depth_class) {
  std::vector<int> sites;
  for (int site = 0; site < 100; ++site) {
    const auto index = static_cast<std::size_t>(site);
    if (field.site_status[index] != site_open) continue;
    if (depth_class != 0 && field.depth_class[index] != depth_class) continue;
    sites.push_back(site);
  }
  return sites;
}

// Site 37 gives "D7": 37 / 10 is row 3, and 37 % 10 is column 7.
std::string site_keys(int site) {
  return {static_cast<char>('A' + site / 10), static_cast<char>('0' + site % 10)};
}

// Needs a draw of at least 0 and below 1, so that the entry stays within 1-40 and the loop stops
// at the last run end. A draw of 0.25 is entry 11: grade 2 at class 1, where grade 1 ends at 10,
// but grade 1 at class 3, where it ends at 30. The repeated 38s of class 3 make entry 39 pass
// straight from grade 2 to grade 5.
int show_grade_of(float draw, int depth_class) {
  const int entry = static_cast<int>(std::floor(draw * 40.0F)) + 1;
  const auto& ends = show_run_ends.at(static_cast<std::size_t>(depth_class - 1));
  int grade = 1;
  while (entry > ends[static_cast<std::size_t>(grade - 1)]) ++grade;
  return grade;
}

int pair_of(float draw) {
  return static_cast<int>(std::floor(draw * 10.0F));
}

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

std::string f10() {
  return console::extended_key(console::scan::f10);
}

int attribute_of(const console::Screen& screen, int row, int column) {
  return screen.at(row, column).attribute;
}

void set_up_host(console::HeadlessHost& host, int second) {
  host.set_time_of_day(10, 0, second, 0);
  // Longer than the game's pause, which counts as idle once the script has run out.
  host.set_idle_limit(std::chrono::seconds(10));
}

PauseView f10_in_the_pause(int second, const std::vector<std::string>& keys) {
  console::HeadlessHost host;
  set_up_host(host, second);
  for (const std::string& key : keys) host.key(key);
  PauseView view;
  host.extended(console::scan::f10, std::chrono::milliseconds(100),
                console::HeadlessHost::Delivery::at_time);
  // The first snapshot comes before the N, so it still has the leave question on row 25.
  host.snapshot(view.in_pause).key("N").snapshot(view.after);
  (void)console::run_headless(host, pozzly::run, "pozzly");
  return view;
}

Replay replay(int second, const std::vector<std::string>& keys) {
  console::HeadlessHost host;
  set_up_host(host, second);
  for (const std::string& key : keys) host.key(key);
  Replay result;
  result.result = console::run_headless(host, pozzly::run, "pozzly");
  result.screen = host.screen();
  return result;
}

// Each step replays the whole key list, but the chooser sees only the screen at its end. A chooser
// that keeps counts therefore meets each step once.
Play play(int second, const Chooser& choose, int max_steps) {
  Play result;
  for (int step = 0; step < max_steps; ++step) {
    result.last = replay(second, result.keys);
    // Any outcome but stopped means the game no longer waits for a key, so there is nothing left
    // to choose.
    if (result.last.result.outcome != console::RunOutcome::stopped) return result;
    const std::vector<std::string> next = choose(result.last.screen);
    if (next.empty()) return result;
    result.keys.insert(result.keys.end(), next.begin(), next.end());
  }
  ADD_FAILURE() << "the play did not come to an end in " << max_steps << " steps";
  return result;
}

Stage stage_of(const console::Screen& screen) {
  // This check comes first because the question takes only row 25 and leaves the screen under it
  // standing; the map's prompt on row 24, for one, would otherwise match.
  if (row_has(screen, 25, "Do You Wish To Leave This Game? <Y/N>")) return Stage::leave_question;
  if (row_has(screen, 12, "Would You Like Instructions? <Y/N>")) return Stage::title;
  if (row_has(screen, 5, "In this game,")) return Stage::instructions;
  if (row_has(screen, 24, "Please Pick A Drill Site.")) return Stage::map;
  if (row_has(screen, 14, "Do You Wish To Drill? <Y/N>")) return Stage::geology;
  if (row_has(screen, 24, "Do You Wish To Go Deeper? <Y/N>")) return Stage::deeper;
  if (row_has(screen, 23, "Enter New Test Depth :")) return Stage::depth_entry;
  if (row_has(screen, 25, "Do You Want To Fracture? <Y/N>")) return Stage::fracture;
  if (row_has(screen, 23, "EUREKA")) return Stage::strike;
  if (row_has(screen, 2, "INCOME STATEMENT")) return Stage::income;
  if (row_has(screen, 22, "Would You Like To Play Again? <Y/N>")) return Stage::final_statement;
  if (row_has(screen, 19, "Distribution Encouraged!")) return Stage::ended;
  return Stage::unknown;
}

// The game must be waiting on the map. The letter and digit go in as separate keys, and the one N
// serves for either question, so the list is the same whatever the draw shows.
void add_given_up_well(std::vector<std::string>& keys, int site) {
  keys.push_back(site_keys(site).substr(0, 1));
  keys.push_back(site_keys(site).substr(1, 1));
  keys.emplace_back("Y");
  keys.emplace_back("N");
  keys.emplace_back(" ");
}

int Scenario::zone_top() const {
  return static_cast<int>(forecast.field.zone_top[static_cast<std::size_t>(site)]);
}

std::optional<Scenario> find_scenario(int depth_class, const DrawTest& test, int max_given_up) {
  for (int given_up = 0; given_up <= max_given_up; ++given_up) {
    for (int second = 0; second < 60; ++second) {
      Scenario scenario;
      scenario.second = second;
      scenario.forecast = forecast(second);
      const std::vector<int> candidates = open_sites(scenario.forecast.field, depth_class);
      if (candidates.empty()) continue;
      scenario.site = candidates.front();
      // Each given-up well uses one draw, so after two of them the site meets draws[2].
      scenario.draw = static_cast<std::size_t>(given_up);
      if (!test(scenario.forecast.draws, scenario.draw)) continue;
      // Cheapest fillers first, so the cash lasts.
      float cost = 0;
      for (int filler_class = 1; filler_class <= 3; ++filler_class) {
        for (int site : open_sites(scenario.forecast.field, filler_class)) {
          if (site == scenario.site) continue;
          if (static_cast<int>(scenario.given_up_sites.size()) == given_up) break;
          scenario.given_up_sites.push_back(site);
          cost += scenario.forecast.field.zone_top[static_cast<std::size_t>(site)] * 30.0F;
        }
      }
      // Too few other open sites in this game; try the next second.
      if (static_cast<int>(scenario.given_up_sites.size()) != given_up) continue;
      // The sum covers drilling to the zone tops only, at 30 a foot. Four class 1 fillers and a
      // class 3 site come to 4 * 120,000 + 315,000 = 795,000, which fits. A test that also drills
      // deeper needs cash beyond this check.
      if (cost + static_cast<float>(scenario.zone_top()) * 30.0F > 1'000'000.0F) continue;
      return scenario;
    }
  }
  return std::nullopt;
}

}  // namespace pozzly::testing
