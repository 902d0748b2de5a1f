// Everything that moves or sounds: the thrown depth charge, the enemy torpedo, the tunes.
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sound.h"
#include "console/text.h"
#include "depth_charge_game.h"
#include "rounding.h"
#include "tunes.h"

namespace kestrum {

namespace {

using console::End;

constexpr int charge_in_flight = 15;
constexpr int sinking_charge = 157;
constexpr int burst_block = 219;
constexpr int torpedo_glyph = 221;
constexpr int explosion_mark = 248;
constexpr int cursor_left = 29;

// Pause lengths in counts of the console's pause step.
constexpr long fall_pause = 200;
constexpr long torpedo_pause = 300;
constexpr long explosion_pause = 100;

// Tones this short round to no sound and no time; duration 0 stops every sound at once.
constexpr float sweep_ticks = 0.0001f;
constexpr float explosion_ticks = 0.001f;
constexpr float launch_ticks = 0.1f;
constexpr float stop_all = 0.0f;

constexpr float seconds_per_day = 86400.0f;

// A cell under the charge, put back exactly once the charge has passed.
struct SavedCell {
  int row = 0;
  int column = 0;
  int code = 0;
  int attribute = 0;
};

// Shows the character at (row, column) through the cursor and returns what it covered.
SavedCell cover_cell(int row, int column, int code) {
  console::locate(row, column);
  const SavedCell saved{row, column, console::read_cell(row, column),
                        console::read_cell(row, column, 1)};
  console::print_text(console::char_of_code(code));
  return saved;
}

void uncover_cell(const SavedCell& saved) {
  console::write_cell_attribute(saved.row, saved.column, saved.attribute);
  console::write_cell(saved.row, saved.column, saved.code);
}

void play_tune(std::span<const TuneCall> tune) {
  for (const TuneCall& call : tune) {
    std::string music;
    for (std::string_view piece : call) music += piece;
    console::play_music(music);
  }
}

struct ExplosionStep {
  std::array<std::array<int, 2>, 2> marks;  // (row, column) of each mark
  int mark_count = 0;
  bool with_tone = false;  // a silent tone before the marks and a stop after them
};

// The marks fall on and around the destroyer in the periscope view.
constexpr std::array<ExplosionStep, 7> explosion_steps{{
    {{{{10, 37}, {10, 43}}}, 2, false},
    {{{{11, 33}, {9, 34}}}, 2, true},
    {{{{11, 38}}}, 1, true},
    {{{{11, 44}}}, 1, true},
    {{{{11, 36}}}, 1, true},
    {{{{11, 42}}}, 1, true},
    {{{{10, 34}, {8, 36}}}, 2, false},
}};

void show_explosion() {
  for (const ExplosionStep& step : explosion_steps) {
    if (step.with_tone) console::sound_tone(50, explosion_ticks);
    for (int i = 0; i < step.mark_count; ++i) {
      const auto& [row, column] = step.marks[static_cast<std::size_t>(i)];
      console::write_cell(row, column, explosion_mark);
    }
    if (step.with_tone) console::sound_tone(50, stop_all);
    console::pause_steps(explosion_pause);
  }
}

}  // namespace

void throw_charge(const DepthChargeGame& game) {
  // The console's cell reads and writes reach whichever display is in use.
  const int level = game.target_level;
  const float drift = game.drift_table[static_cast<std::size_t>(game.target_cell % quadrant_count)];

  for (int sweep = 0; sweep < 5; ++sweep) {
    for (int frequency = 1000; frequency >= 50; frequency -= 50) {
      console::sound_tone(frequency, sweep_ticks);
    }
  }

  // The arc, in single precision with the column accumulated step by step: up from row 6 at
  // column 42 and down again above the target's column.
  float x = 42.0f;
  float y = 0.0f;
  const float height = std::fabs(drift) + 3.0f;
  for (float t = 1.5f; t <= 4.76f; t += 0.25f) {
    y = std::cos(t) * height + 6.0f;
    const SavedCell saved = cover_cell(round_half_even(y), round_half_even(x), charge_in_flight);
    // Throws to the left half fly without a pause; to the right, the further the longer.
    if (drift > 0.0f) console::pause_steps(round_half_even(20.0f * drift));
    uncover_cell(saved);
    x += drift;
  }
  console::sound_tone(50, stop_all);
  x -= drift;

  // The fall, one row a step, from row 8 to the target cell's row.
  const float last_y = y;
  // The quadrant row is the whole quotient of the cell by 6.
  const float bottom =
      static_cast<float>(2 * level + game.target_cell / 6) +  // NOLINT(bugprone-integer-division)
      (last_y - static_cast<float>(level)) + 2.0f;
  for (float v = last_y + 2.0f; v <= bottom; v += 1.0f) {
    const SavedCell saved = cover_cell(round_half_even(v), round_half_even(x), sinking_charge);
    console::pause_steps(fall_pause);
    uncover_cell(saved);
  }

  // The burst: back onto the last fall position; the next board drawing replaces the block.
  console::print_text(console::char_of_code(cursor_left));
  console::print_text(console::char_of_code(burst_block), End::newline);
  for (int v = 20; v <= 500; v += 10) console::sound_tone(2 * v + 22, sweep_ticks);
  console::sound_tone(510, stop_all);
}

void fire_torpedo(const DepthChargeGame& game) {
  draw_periscope_damage(game);

  for (int run = 0; run < 3; ++run) {
    for (float frequency = 820.0f; frequency <= 1000.0f; frequency += 1.5f) {
      console::sound_tone(round_half_even(frequency), launch_ticks);
    }
    console::sound_tone(50, stop_all);
  }

  // Up the column beside the sight's vertical line, leaving it blank behind.
  for (int row = 22; row >= 13; --row) {
    console::locate(row, 39);
    console::print_text(console::char_of_code(torpedo_glyph), End::newline);
    console::pause_steps(torpedo_pause);
    console::locate(row, 39);
    console::print_text(" ", End::newline);
  }

  console::locate(25, 25);
  if (game.torpedo_outcome != torpedo_hits) {
    console::print_text("Torpedo Missed Captain ");
    console::print_text(game.captain_name);
  } else {
    console::print_text("A Torpedo Broadside Captain ");
    console::print_text(game.captain_name);
    show_explosion();
  }
  pause_two_seconds();
}

void pause_two_seconds() {
  const float start = console::timer_seconds();
  for (;;) {
    float passed = console::timer_seconds() - start;
    // The clock goes back to 0 at midnight.
    if (passed < 0.0f) passed += seconds_per_day;
    if (passed >= 2.0f) return;
  }
}

void play_opening_tune() {
  play_tune(opening_tune);
}

void play_victory_tune() {
  play_tune(victory_tune);
}

void play_sinking_tune() {
  play_tune(sinking_tune);
}

}  // namespace kestrum
