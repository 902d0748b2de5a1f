// The board: where its cells sit, drawing them, choosing a target, hiding the submarine and
// what a charge does to the cell it falls on.
#include <algorithm>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "depth_charge_game.h"
#include "rounding.h"
#include "submarine_lies.h"

namespace kestrum {

namespace {

using console::End;

constexpr int prompt_row = 24;
constexpr int prompt_column = 10;

// Blanks the row first so that a longer earlier question leaves no tail behind a shorter one.
void clear_prompt_row() {
  console::locate(prompt_row, 1);
  console::print_spaces(78);
  console::print_text("");
}

void ask(std::string_view question) {
  clear_prompt_row();
  console::locate(prompt_row, prompt_column);
  console::set_colour(15, 0, 0);
  console::print_text(question);
}

}  // namespace

// Whole-number division splits the index into level and row; each level takes five screen rows,
// four of cells and one gap. Cell 40 is level 2, quadrant 16, quadrant row 2, so it lands on
// screen row 9 + 5 + 2 = 16.
int cell_row(int cell) {
  const int level = cell / quadrant_count + 1;
  const int quadrant_row = cell % quadrant_count / quadrant_columns;
  return 9 + 5 * (level - 1) + quadrant_row;
}

// Each lower quadrant row shifts two columns left, which slants the block. Cell 40 has quadrant
// 16, column 4 of row 2: 18 + 40 - 4 = 54.
int cell_column(int cell) {
  const int quadrant = cell % quadrant_count;
  return 18 + 10 * (quadrant % quadrant_columns) - 2 * (quadrant / quadrant_columns);
}

// Repaints all the cells from board_cells, so it restores the marks after draw_ship_screen has
// cleared the screen and removes the burst block that throw_charge leaves.
void draw_board(const DepthChargeGame& game) {
  // The console's cell writes reach whichever display is in use, monochrome or colour.
  for (int level = 1; level <= level_count; ++level) {
    for (int column = 0; column < quadrant_columns; ++column) {
      for (int row = 0; row < 4; ++row) {
        const int cell = quadrant_count * (level - 1) + quadrant_columns * row + column;
        const int code = game.board_cells[static_cast<std::size_t>(cell)];
        console::write_cell(cell_row(cell), cell_column(cell), code);
        if (code == star_code) {
          console::write_cell_attribute(cell_row(cell), cell_column(cell), star_attribute);
        }
      }
    }
  }
  console::set_colour(0, 15);
  console::locate(10, 72);
  console::print_text(" LEVEL 1 ", End::newline);
  console::locate(15, 72);
  console::print_text(" LEVEL 2 ", End::newline);
  console::locate(20, 72);
  console::print_text(" LEVEL 3 ", End::newline);
  console::set_colour(15, 0);
}

// Discards keys struck during the animations, so that only a key pressed after the question
// counts.
std::string wait_fresh_key() {
  while (!console::read_key().empty()) {
  }
  return console::wait_key();
}

void choose_target(DepthChargeGame& game) {
  ask("Choose a level 1, 2, or 3 and strike corresponding key");
  // Compared as texts: an extended key starts with code 0 and never passes.
  std::string key = wait_fresh_key();
  while (!(key > "0" && key < "4")) key = wait_fresh_key();
  game.target_level = static_cast<int>(console::text_to_number(key));
  const int level_base = quadrant_count * game.target_level - quadrant_count;

  ask("Choose a quadrant A thru X and strike corresponding key");
  for (;;) {
    key = wait_fresh_key();
    if (key >= "A" && key < "Y") break;
    if (key >= "a" && key < "y") {
      key = console::char_of_code(console::code_of_char(key) - 32);
      break;
    }
  }
  // Q on level 2 gives 81 - 65 + 24 = cell 40.
  game.target_cell = (console::code_of_char(key) - 'A') + level_base;
}

void place_submarine(DepthChargeGame& game) {
  int centre_quadrant = 0;
  for (;;) {
    // The clock decides how many draws are thrown away: at second 37 it is 370, at second 0 none.
    const int discards = clock_seconds() * 10;
    for (int i = 0; i < discards; ++i) (void)console::random_unit();
    centre_quadrant = whole_part(console::random_unit() * static_cast<float>(quadrant_count));
    // Draws again until the centre is an inner quadrant: 0.5 gives 12, which is refused, and 0.6
    // gives 14, which is kept.
    if (std::find(inner_quadrants.begin(), inner_quadrants.end(), centre_quadrant) !=
        inner_quadrants.end()) {
      break;
    }
  }
  // A draw of 0.7 picks the third level, so quadrant 14 becomes cell 48 + 14 = 62.
  const int centre = whole_part(console::random_unit() * 3.0f) * quadrant_count + centre_quadrant;
  const double seconds = clock_seconds();
  const double draw = console::random_unit();
  console::seed_random(seconds * draw * 50.0);
  const SubmarineLie lie =
      submarine_lies[static_cast<std::size_t>(whole_part(console::random_unit() * 8.0f))];
  // With centre 62 and the vertical lie +6, -6 the entries are 62, 68 and 56, all within cells
  // 48-71.
  game.submarine_cells = {centre, centre + lie.first_end, centre + lie.second_end};
}

bool resolve_charge(DepthChargeGame& game) {
  int& cell = game.board_cells[static_cast<std::size_t>(game.target_cell)];
  // The miss is written first and replaced by a star only if an entry matches.
  cell = miss_code;
  for (int& entry : game.submarine_cells) {
    if (entry == game.target_cell) {
      cell = star_code;
      // Overwriting the entry keeps a second charge on this cell from counting as another hit.
      entry = hit_entry;
      break;
    }
  }
  return std::all_of(game.submarine_cells.begin(), game.submarine_cells.end(),
                     [](int entry) { return entry == hit_entry; });
}

}  // namespace kestrum
