// The exit screen, then the end of the program (no wait for a key: the advertisement stays
// standing above the command prompt).
#include "console/advert.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "exit_screen_copy.h"
#include "oil_game.h"

namespace pozzly {

namespace {

void print_line(std::string_view text) {
  console::print_text(text, console::End::newline);
}

void empty_lines(int count) {
  for (int i = 0; i < count; ++i) print_line("");
}

}  // namespace

void show_exit_screen() {
  console::set_colour(7, 0);
  console::clear_screen();
  console::set_text_width(80);

  console::set_colour(14, 0);
  print_line(exit_headline);
  console::set_colour(7, 0);
  empty_lines(1);

  console::print_advert_body(exit_first_body_row, exit_body_lines, exit_highlights);  // rows 3-7
  empty_lines(1);
  print_line(exit_order_line);
  empty_lines(1);
  for (std::string_view line : exit_address_lines) print_line(line);
  empty_lines(1);
  print_line(exit_shipping_note);
  empty_lines(2);

  console::locate(19, 8);
  console::set_colour(14, 0);
  console::print_text(distribution_encouraged);
  console::locate(19, 33);
  console::set_colour(15, 0);
  print_line(distribution_request);
  console::set_colour(7, 0);
  empty_lines(2);
  print_line(exit_rights_notice);

  console::end_program();
}

}  // namespace pozzly
