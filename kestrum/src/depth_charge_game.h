// The game's state record and its steps. The board has 72 cells: level 1-3 and quadrant 0-23
// (the letters A-X), cell index 24 * (level - 1) + quadrant; within a level the quadrants form
// 4 rows of 6.
#pragma once

#include <array>
#include <string>

namespace kestrum {

inline constexpr int level_count = 3;
inline constexpr int quadrant_count = 24;
inline constexpr int quadrant_columns = 6;
inline constexpr int cell_count = level_count * quadrant_count;

// What a cell of board_cells shows besides its letter (65 + quadrant).
inline constexpr int star_code = 15;        // a charge damaged the submarine here
inline constexpr int miss_code = 0;         // a charge missed here (shown blank)
inline constexpr int star_attribute = 132;  // red on black, blinking

// A submarine entry whose cell has been hit; no cell has this index.
inline constexpr int hit_entry = 99;

// Three hits sink either ship; three charges make a volley.
inline constexpr int hits_to_sink = 3;
inline constexpr int charges_per_volley = 3;

// The captain's name is kept padded to this many characters.
inline constexpr std::size_t name_length = 8;

// The torpedo outcomes.
inline constexpr int torpedo_hits = 0;
inline constexpr int torpedo_misses = 1;

// One game. A restart discards it and starts with a fresh one.
struct DepthChargeGame {
  std::array<int, cell_count> board_cells{};        // 65 + quadrant, star_code or miss_code
  std::array<float, quadrant_count> drift_table{};  // columns per throw step, by quadrant
  std::array<int, 3> submarine_cells{};             // centre, one end, the other end
  int volley_charges = 0;
  int charges_used = 0;
  int ship_hits = 0;
  int torpedo_outcome = 0;   // torpedo_hits or torpedo_misses
  std::string captain_name;  // name_length characters
  int target_level = 0;
  int target_cell = 0;
};

// The screen position of a cell.
[[nodiscard]] int cell_row(int cell);
[[nodiscard]] int cell_column(int cell);

// The seconds of the time of day, 0-59, read from the clock at each call.
[[nodiscard]] int clock_seconds();

// Start-up and flow.
[[noreturn]] void show_closing_advert();
void run_depth_charge_game();
void ask_captain_name(DepthChargeGame& game);
[[nodiscard]] std::string read_name();
// Ends in a restart or the closing advertisement.
[[noreturn]] void show_end_screen(const DepthChargeGame& game);

// The board.
void place_submarine(DepthChargeGame& game);
// The two reseeds that follow the placement at start-up.
void reseed_after_placement();
void draw_board(const DepthChargeGame& game);
[[nodiscard]] std::string wait_fresh_key();
void choose_target(DepthChargeGame& game);
// Returns true when the submarine has now been hit in all three cells.
[[nodiscard]] bool resolve_charge(DepthChargeGame& game);

// Animations, their sounds and the tunes.
void throw_charge(const DepthChargeGame& game);
void fire_torpedo(const DepthChargeGame& game);
// Waits 2 seconds on the clock of the day, across midnight too.
void pause_two_seconds();
void play_opening_tune();
void play_victory_tune();
void play_sinking_tune();

// The two pictures.
void draw_ship_screen(const DepthChargeGame& game);
void draw_periscope_screen();
// The damage already taken, over the destroyer's hull in the periscope view.
void draw_periscope_damage(const DepthChargeGame& game);

}  // namespace kestrum
