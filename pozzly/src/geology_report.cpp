// The geology report of the picked site and the question whether to drill it.
#include <string>

#include "console/screen.h"
#include "oil_game.h"

namespace pozzly {

namespace {

constexpr int double_horizontal = 205;
constexpr int double_vertical = 186;
constexpr int double_top_left = 201;
constexpr int double_top_right = 187;
constexpr int double_bottom_left = 200;
constexpr int double_bottom_right = 188;

// The two corners come on top of the inner length, so the line is inner_length + 2 columns wide:
// 23 gives columns 28 to 52, and 39 gives columns 20 to 60.
std::string box_line(int left, int inner_length, int right) {
  return console::char_of_code(left) + console::repeat_char(inner_length, double_horizontal) +
         console::char_of_code(right);
}

void draw_boxes() {
  console::clear_screen();
  console::set_colour(13, 0);
  console::locate(1, 28);
  console::print_text(box_line(double_top_left, 23, double_top_right), console::End::newline);
  console::locate(2, 28);
  // The blanks pad the title to exactly 23 characters, the inner length of the lines above and
  // below; at another length the right edge would miss its corners.
  console::print_text(console::char_of_code(double_vertical) + "    GEOLOGY REPORT     " +
                          console::char_of_code(double_vertical),
                      console::End::newline);
  console::locate(3, 28);
  console::print_text(box_line(double_bottom_left, 23, double_bottom_right), console::End::newline);

  console::locate(4, 20);
  console::print_text(box_line(double_top_left, 39, double_top_right), console::End::newline);
  for (int row = 5; row <= 11; ++row) {
    console::locate(row, 20);
    console::print_text(console::char_of_code(double_vertical));
    console::locate(row, 60);
    console::print_text(console::char_of_code(double_vertical));
  }
  console::locate(12, 20);
  console::print_text(box_line(double_bottom_left, 39, double_bottom_right), console::End::newline);
}

}  // namespace

void show_geology_report(OilGame& game) {
  draw_boxes();

  console::set_colour(3, 0);
  WellState& well = game.well;
  const auto site = static_cast<std::size_t>(game.site_index);
  // Copies the zone and class into the well in progress, where later steps look for them:
  // read_new_test_depth takes zone_bottom as the deepest depth it accepts. The well's costs and
  // depth are not reset here.
  well.zone_top = game.site.zone_top[site];
  well.zone_bottom = game.site.zone_bottom[site];
  well.depth_class = game.site.depth_class[site];

  console::locate(6, 30);
  console::print_text("Potential Pay Zone :", console::End::newline);
  console::locate(7, 29);
  console::set_colour(15, 0);
  console::print_number(well.zone_top);
  console::print_text("To");
  console::print_number(well.zone_bottom);
  console::print_text("Ft.", console::End::newline);
  console::set_colour(3, 0);

  console::locate(9, 26);
  console::print_text("Target Zone Starts At");
  // Only shown, not stored in the well. A class 1 zone of 4000 to 7000 feet gives a target of
  // 4500.
  const float target_depth = well.zone_top + 500.0F;
  console::print_number(target_depth);
  console::print_text("Ft.", console::End::newline);

  console::locate(14, 27);
  console::set_colour(15, 0);
  console::print_text("Do You Wish To Drill? <Y/N>");
  console::set_colour(3, 0);
  // The answer stays in the game's two flags; run_oil_game reads yes_answer straight after this
  // step to decide whether drill_well runs.
  read_yes_no(game);
}

}  // namespace pozzly
