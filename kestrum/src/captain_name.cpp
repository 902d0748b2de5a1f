// The name question, the title screen and the instructions.
#include <string>

#include "console/key_codes.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "depth_charge_game.h"
#include "title_text.h"

namespace kestrum {

namespace {

using console::End;

constexpr int full_block = 219;
constexpr int cursor_left_code = 29;

// Clears the screen and frames rows 1 to 23 across 80 columns, leaving row 25 free for the prompt
// of the instructions.
void draw_block_border() {
  console::clear_screen();
  console::locate(1, 1);
  console::print_text(console::repeat_char(80, full_block), End::newline);
  for (int row = 2; row <= 22; ++row) {
    console::locate(row, 1);
    console::print_text(console::char_of_code(full_block), End::newline);
    console::locate(row, 80);
    console::print_text(console::char_of_code(full_block), End::newline);
  }
  console::locate(23, 1);
  console::print_text(console::repeat_char(80, full_block));
}

// True for Y or y, false for N or n; every other key is ignored.
bool read_yes_no() {
  // Polls without pausing; an empty text, meaning no key yet, matches neither answer and goes
  // round again.
  for (;;) {
    const std::string key = console::read_key();
    if (key == "Y" || key == "y") return true;
    if (key == "N" || key == "n") return false;
  }
}

void show_instructions() {
  for (const InstructionLine& line : instruction_lines) {
    console::locate(line.row, instructions_column);
    console::print_text(line.text, End::newline);
  }
  console::locate(25, 27);
  console::set_colour(15, 0);
  console::print_text(strike_any_key);
  console::set_colour(3, 0);
  // Keys are not drained first, so one already waiting ends the pause at once.
  while (console::read_key().empty()) {
  }
}

}  // namespace

// Echoes and collects keys until Enter and returns exactly name_length characters, whatever was
// typed. Keys left over from before the question are dropped first.
std::string read_name() {
  while (!console::read_key().empty()) {
  }
  // Stays unpadded while typing, so its size equals the number of characters shown and tells when
  // erasing must stop.
  std::string typed_name;
  for (;;) {
    const std::string key = console::read_key();
    if (key.empty()) continue;
    // Extended keys arrive as two characters, the second being the scan code.
    const bool extended = key.size() == 2;
    if (key == std::string(1, console::key_code::enter)) break;
    if (key == std::string(1, console::key_code::backspace) ||
        (extended && key[1] == static_cast<char>(console::scan::left))) {
      // Nothing to erase: the cursor stays where it is.
      if (typed_name.empty()) continue;
      // Steps back, blanks the character and steps back again, so the next one is printed in its
      // place.
      console::print_text(console::char_of_code(cursor_left_code));
      console::print_text(" ");
      console::print_text(console::char_of_code(cursor_left_code));
      typed_name.pop_back();
      continue;
    }
    // Tested after Enter and the erasing keys, so those still work once eight characters are in; a
    // ninth character is ignored.
    if (extended || typed_name.size() >= name_length) continue;
    std::string character = key;
    // Lower-case letters sit 32 codes above capitals: a is 97 and becomes 65, A.
    if (character >= "a" && character <= "z") character = console::char_of_code(key[0] - 32);
    typed_name += character;
    console::print_text(character);
  }
  // ANN gains five spaces; Enter alone gives eight spaces.
  typed_name.resize(name_length, ' ');
  return typed_name;
}

void ask_captain_name(DepthChargeGame& game) {
  console::clear_screen();
  console::set_colour(15, 0, 0);
  console::locate(4, 20);
  console::print_text(name_question);
  game.captain_name = read_name();
  console::set_colour(3, 0);

  draw_block_border();
  console::set_colour(15, 0, 0);
  console::locate(4, 30);
  console::print_text(game_title, End::newline);
  console::locate(10, 25);
  console::print_text(instructions_question, End::newline);
  console::set_colour(3, 0);
  // Y shows the instructions and waits for a key; N returns at once to the caller, which starts
  // the opening tune.
  if (read_yes_no()) show_instructions();
}

}  // namespace kestrum
