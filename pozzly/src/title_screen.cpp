// The title screen and the instructions.
#include "console/keyboard.h"
#include "console/screen.h"
#include "oil_game.h"
#include "title_text.h"

namespace pozzly {

namespace {
constexpr int full_block = 219;

// Leaves columns 2 to 79 of rows 2 to 22 free; the title, the question and the instructions are
// all printed inside that area.
void draw_block_border() {
  console::clear_screen();
  console::locate(1, 1);
  console::print_text(console::repeat_char(80, full_block), console::End::newline);
  for (int row = 2; row <= 22; ++row) {
    console::locate(row, 1);
    console::print_text(console::char_of_code(full_block));
    console::locate(row, 80);
    console::print_text(console::char_of_code(full_block));
  }
  console::locate(23, 1);
  console::print_text(console::repeat_char(80, full_block));
}

// Does not clear the screen first, so the border and the title stay around the text until a key is
// struck.
void show_instructions() {
  for (const InstructionLine& line : instruction_lines) {
    console::locate(line.row, instructions_column);
    console::print_text(line.text, console::End::newline);
  }
  console::set_colour(15, 0);
  console::locate(25, 28);
  console::print_text(strike_any_key);
  console::set_colour(3, 0);
  wait_for_any_key();
  console::clear_screen();
}
}  // namespace

void show_title_screen(OilGame& game) {
  draw_block_border();
  console::set_colour(15, 0);
  console::locate(3, 24);
  console::print_text(game_title);
  console::locate(12, 23);
  console::print_text(instructions_question);
  console::set_colour(3, 0);
  read_yes_no(game);
  // read_yes_no sets exactly one of the two flags, so testing this one is enough. Both ways out of
  // the title screen leave it cleared for the message of generate_site_field.
  if (game.no_answer) {
    console::clear_screen();
    return;
  }
  // Printed over the title screen; the row 12 line covers the question.
  show_instructions();
}

}  // namespace pozzly
