// The end screen: the win or loss message and the play-again question.
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "depth_charge_game.h"
#include "title_text.h"

namespace kestrum {

namespace {

using console::End;

void show_line(int row, int column, std::string_view text) {
  console::locate(row, column);
  console::print_text(text, End::newline);
}

}  // namespace

// The winner is read from ship_hits alone: the turn loop comes here either with the submarine sunk
// and ship_hits at 0 to 2, or right after the third torpedo hit, so 3 means the destroyer was
// lost.
void show_end_screen(const DepthChargeGame& game) {
  console::clear_screen();
  console::set_colour(15, 0);
  if (game.ship_hits != hits_to_sink) {
    console::locate(10, 30);
    console::print_text(win_greeting);
    console::print_text(game.captain_name, End::newline);
    show_line(12, 30, win_mission);
    console::locate(13, 30);
    console::print_text(win_used_only);
    // Counts the charges of the whole game: a win with the second charge of the third volley shows
    // 8.
    console::print_number(static_cast<float>(game.charges_used));
    console::print_text(win_charges, End::newline);
    show_line(14, 30, win_promotion);
  } else {
    console::locate(10, 26);
    console::print_text(loss_greeting);
    console::print_text(game.captain_name, End::newline);
    show_line(12, 26, loss_ship);
    show_line(13, 26, loss_court);
    show_line(14, 26, loss_judgement);
  }
  console::locate(16, 26);
  console::print_text(play_again_question);
  console::set_colour(3, 0);
  // Other keys and empty reads go round again; neither accepted answer comes back here, which is
  // what lets the function be noreturn.
  for (;;) {
    const std::string key = console::read_key();
    if (key == "N" || key == "n") show_closing_advert();
    if (key == "Y" || key == "y") console::restart_program();
  }
}

}  // namespace kestrum
