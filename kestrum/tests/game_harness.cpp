/*
 * Drives the game from tests, either as a whole or one step at a time. A ScriptedGame queues keys
 * and snapshots on its host, and nothing is played until run starts the program; the queueing
 * methods return the object so that a script reads as one chain. For a single step, run_step sets
 * up and draws a game, runs the step and hands back the screens before and after. From a screen's
 * text, stage_of tells which part of the game it shows.
 */
#include "game_harness.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "console/run.h"
#include "drift_table.h"
#include "kestrum/kestrum.h"

namespace kestrum::testing {

// The clock is set to a chosen second because its seconds seed the game, so a test can count on
// the same submarine and draws.
ScriptedGame::ScriptedGame(int second) {
  host.set_time_of_day(10, 0, second, 0);
  // Longer than the 2-second pause and the tunes, which count as idle once the script is out.
  host.set_idle_limit(std::chrono::seconds(30));
}

ScriptedGame& ScriptedGame::start(std::string_view name) {
  keys(name);
  keys("\r");
  return keys("N");
}

ScriptedGame& ScriptedGame::keys(std::string_view text) {
  host.type(text, key_delay);
  return *this;
}

ScriptedGame& ScriptedGame::key(std::string_view key_text) {
  host.key(key_text, key_delay);
  return *this;
}

// Level 2 becomes the key 2 through '0' + level; a level outside 1 to 3 gives a key the game
// ignores, and the script falls out of step.
ScriptedGame& ScriptedGame::charge(int level, char quadrant) {
  keys(std::string(1, static_cast<char>('0' + level)));
  return keys(std::string(1, quadrant));
}

ScriptedGame& ScriptedGame::snapshot(console::Screen& out) {
  host.snapshot(out);
  return *this;
}

console::RunResult ScriptedGame::run() {
  return console::run_headless(host, kestrum::run, "kestrum");
}

console::RunResult ScriptedGame::run_recording(FrameHost& frames) {
  return console::run_program(frames, console::ProgramInfo{"kestrum"}, kestrum::run);
}

// An empty prepare is skipped, but body must be callable. The board is filled as at start-up,
// while the submarine keeps its default cells unless prepare sets them.
StepRun run_step(console::Host& host, const std::function<void(DepthChargeGame&)>& prepare,
                 const std::function<void(DepthChargeGame&)>& body) {
  StepRun step;
  step.result = console::run_program(host, console::ProgramInfo{"kestrum"}, [&] {
    DepthChargeGame game;
    for (int cell = 0; cell < cell_count; ++cell) {
      game.board_cells[static_cast<std::size_t>(cell)] = 'A' + cell % quadrant_count;
    }
    game.drift_table = drift_values;
    game.captain_name = "NELSON  ";
    if (prepare) prepare(game);
    draw_ship_screen(game);
    draw_board(game);
    step.before = console::current_screen();
    body(game);
    step.after = console::current_screen();
    console::end_program();
  });
  return step;
}

std::string f10() {
  return console::extended_key(console::scan::f10);
}

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

// The first match wins. The leave question is tested first because it appears on row 25 while the
// level or quadrant question can still stand on row 24.
Stage stage_of(const console::Screen& screen) {
  if (row_has(screen, 25, "Do You Wish To Leave This Game? <Y/N>")) return Stage::leave_question;
  if (row_has(screen, 4, "What Is Your First Name Captain?")) return Stage::name;
  if (row_has(screen, 10, "Would You Like Instructions? <Y/N>")) return Stage::title;
  if (row_has(screen, 25, "Strike Any Key To Continue")) return Stage::instructions;
  if (row_has(screen, 24, "Choose a level 1, 2, or 3")) return Stage::level_question;
  if (row_has(screen, 24, "Choose a quadrant A thru X")) return Stage::quadrant_question;
  if (row_has(screen, 10, "Congratulations Captain")) return Stage::won;
  if (row_has(screen, 10, "We Are Very Sorry Captain")) return Stage::lost;
  if (row_has(screen, 21, "Distribution Encouraged!")) return Stage::advert;
  if (row_has(screen, 17, "┼─┼")) return Stage::periscope;
  return Stage::unknown;
}

}  // namespace kestrum::testing
