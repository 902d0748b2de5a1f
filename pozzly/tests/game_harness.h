// Helpers for the game's tests on the headless host: a forecast of a game's site field and of
// the draws that follow it, key texts, screen rows as text, and an adaptive player that replays
// a game with a growing key list and chooses each next key from the screen it reaches.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "console/headless.h"
#include "console/screen.h"
#include "console/screen_expect.h"
#include "oil_game.h"

namespace pozzly::testing {

// What a game started at second `second` of the minute will find, from the reference games typed
// in: the site field and the next twelve random draws after it (the show draw, the production
// pair, the operating cost ...).
struct Forecast {
  SiteField field;
  std::vector<float> draws;
};
[[nodiscard]] Forecast forecast(int second);

// Open sites of the depth class (0: every class), in map order.
[[nodiscard]] std::vector<int> open_sites(const SiteField& field, int depth_class = 0);
// The two keys that pick a site: its row letter and column digit.
[[nodiscard]] std::string site_keys(int site);
// The show grade a draw gives at a depth class (from the show table's runs), and the production
// pair index 0-9 a draw gives.
[[nodiscard]] int show_grade_of(float draw, int depth_class);
[[nodiscard]] int pair_of(float draw);

[[nodiscard]] std::string f10();

// The texts one after the other. (Built by appending: g++ 12 at -O2 warns falsely about
// "literal" + std::string.)
[[nodiscard]] std::string cat(std::initializer_list<std::string_view> parts);
// n blanks.
[[nodiscard]] std::string blanks(std::size_t n);

using console::testing::row_has;
using console::testing::row_text;
// The attribute of one cell.
[[nodiscard]] int attribute_of(const console::Screen& screen, int row, int column);

// A host set for the game: the time of day fixes the seed.
void set_up_host(console::HeadlessHost& host, int second);

// Runs the game to the end of the key list and returns the screen the program then waits on
// (or its last screen when it ended), with the run's result.
struct Replay {
  console::Screen screen;
  console::RunResult result;
};
[[nodiscard]] Replay replay(int second, const std::vector<std::string>& keys);

// Plays the keys, then presses F10 100 ms into the pause that follows them and answers N: the
// screen as the pause holds it (under the leave question), and the one the game waits on next.
struct PauseView {
  console::Screen in_pause;
  console::Screen after;
};
[[nodiscard]] PauseView f10_in_the_pause(int second, const std::vector<std::string>& keys);

// Plays a game from its start: at each screen `choose` gives the next keys (an empty list
// ends the play). Returns the key list played and the last screen.
using Chooser = std::function<std::vector<std::string>(const console::Screen&)>;
struct Play {
  std::vector<std::string> keys;
  Replay last;
};
[[nodiscard]] Play play(int second, const Chooser& choose, int max_steps = 200);

// Which screen a waiting game shows.
enum class Stage {
  title,
  instructions,
  map,
  geology,
  deeper,
  depth_entry,
  fracture,
  strike,
  income,
  final_statement,
  leave_question,
  ended,
  unknown
};
[[nodiscard]] Stage stage_of(const console::Screen& screen);

// The keys of a well that is drilled and then given up: the site, yes to drilling, no to the
// first question after the show draw (deeper or fracture), and a key after its income
// statement. It uses up exactly one draw.
void add_given_up_well(std::vector<std::string>& keys, int site);

// A game in which, after some given-up wells, the site `site` (of class `depth_class`) meets
// the draws the test asks for. `draw` is the index of the next draw when that site is drilled.
struct Scenario {
  int second = 0;
  Forecast forecast;
  std::vector<int> given_up_sites;
  int site = 0;
  std::size_t draw = 0;
  [[nodiscard]] int zone_top() const;
};
using DrawTest = std::function<bool(const std::vector<float>& draws, std::size_t next)>;
// The first second 0-59 (and the fewest given-up wells, at most `max_given_up`) where an open
// site of the class meets the test; given-up wells use the cheapest other open sites.
[[nodiscard]] std::optional<Scenario> find_scenario(int depth_class, const DrawTest& test,
                                                    int max_given_up = 4);

}  // namespace pozzly::testing
