// The destroyer screen with its damage marks, and the periscope screen.
#include "pictures.h"

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "depth_charge_game.h"

namespace kestrum {

namespace {

constexpr int lower_half_block = 220;

template <std::size_t N>
void draw_picture(const std::array<PictureRun, N>& picture) {
  // Cell writes, so that the picture appears at once; the console's cell writes reach whichever
  // display is in use, monochrome or colour.
  console::set_colour(15, 0, 0);
  console::clear_screen();
  for (const PictureRun& run : picture) {
    for (int column = run.first; column <= run.last; ++column) {
      console::write_cell(run.row, column, run.code);
    }
  }
}

void print_damage_mark(int row, int column) {
  console::locate(row, column);
  console::print_text(console::repeat_char(3, lower_half_block), console::End::newline);
}

}  // namespace

void draw_ship_screen(const DepthChargeGame& game) {
  draw_picture(destroyer_picture);
  if (game.ship_hits >= 2) print_damage_mark(7, 35);
  if (game.ship_hits >= 1) print_damage_mark(7, 45);
  console::show_f10_hint();
}

void draw_periscope_screen() {
  draw_picture(periscope_picture);
}

void draw_periscope_damage(const DepthChargeGame& game) {
  if (game.ship_hits == 2) print_damage_mark(12, 35);
  if (game.ship_hits == 1 || game.ship_hits == 2) print_damage_mark(12, 42);
}

}  // namespace kestrum
