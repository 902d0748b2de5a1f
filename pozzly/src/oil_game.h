// The game's state record and its steps. Every value of the game is a single-precision real,
// stored rounded to single precision; counters and flags are whole numbers.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pozzly {

inline constexpr int site_count = 101;  // sites 0-99 on the map, and site 100, never shown
inline constexpr int well_slots = 10;

// Every dollar amount unless a screen names another picture.
inline constexpr std::string_view money_picture = "$$########,.##";

// Drilling costs $30 a foot.
inline constexpr float cost_per_foot = 30.0F;

// Site status values.
inline constexpr int site_open = 0;
inline constexpr int site_drilled = 1;
inline constexpr int site_not_offered = 2;

struct SiteField {
  std::array<int, site_count> site_status{};
  std::array<float, site_count> zone_top{};
  std::array<float, site_count> zone_bottom{};
  std::array<int, site_count> depth_class{};  // 1 shallow, 2 middle, 3 deep; 0 not offered
};

// The well in progress.
struct WellState {
  float zone_top = 0;
  float zone_bottom = 0;
  int depth_class = 0;
  float drill_cost = 0;  // dollars charged so far
  float depth = 0;       // feet
  int tries = 0;
  int show_grade = 0;  // 1 no show, 2 richest ... 5 poorest
  float fracture_cost = 0;
  float oil_per_day = 0;  // barrels
  float gas_per_day = 0;  // cubic feet
  float operating_cost = 0;
  std::string depth_entry;  // typed new test depth, at most 7 characters kept
};

// One game. A restart discards it and starts with a fresh one. The cursor saved by the
// leave-game question lives in the console (console::use_leave_game starts it at 1, 1).
struct OilGame {
  float cash = 1'000'000.0F;
  int well_count = 0;
  bool out_of_money = false;
  std::array<float, well_slots + 1> well_earnings{};  // wells 1-10; slot 0 unused
  std::array<float, well_slots + 1> well_reserves{};  // wells 1-10; slot 0 unused
  bool yes_answer = false;
  bool no_answer = false;
  SiteField site;
  int site_index = 0;  // the site picked last
  WellState well;
};

// Start-up and flow.
void run_oil_game();
void seed_generator();
void show_title_screen(OilGame& game);
void show_exit_screen();

// Keys and pauses. Every wait lets the console deliver F10 at each pass.
void read_yes_no(OilGame& game);
[[nodiscard]] std::string wait_for_key();  // the next key, an extended key included
void wait_for_any_key();
void pause();

// Drawing steps of several screens.
void blank_line(int row);  // 79 blanks from column 1
// The shaded frame of the statements: rows 1 and 23 across `width` columns from `left_column`,
// rows 2-22 at its two edge columns, in the current colour.
void draw_statement_frame(int left_column, int width);

// The county.
void generate_site_field(OilGame& game);
void draw_county_map(const OilGame& game);
void pick_drill_site(OilGame& game);

// One well.
void show_geology_report(OilGame& game);
void drill_well(OilGame& game);
// Asks for a new test depth until one lies between the current depth and the zone bottom, then
// charges the feet to it and makes it the current depth.
void read_new_test_depth(OilGame& game);

// Statements.
void show_income_statement(OilGame& game);
void show_final_statement(OilGame& game);

}  // namespace pozzly
