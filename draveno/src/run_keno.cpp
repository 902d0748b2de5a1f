// The keno game's flow: start, instructions, board, picking spots, drawing, result, and again.
#include <string>

#include "board.h"
#include "console/advert.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/whole_number.h"
#include "draveno/draveno.h"
#include "keno_game.h"
#include "keno_texts.h"

namespace draveno {

namespace {

using console::End;

// The department letter of this game's copy of the advertisement.
constexpr char advert_department = 'V';
// The empty counting loop after every drawn number.
constexpr long pause_after_number = 400;

enum class NextStep { picking_spots, drawing };

bool is_key(const std::string& key, char upper) {
  return key.size() == 1 && (key[0] == upper || key[0] == upper - 'A' + 'a');
}

// Start: returns whether the player asked for the instructions.
bool ask_for_instructions() {
  console::clear_screen();
  console::hide_key_labels();
  console::clear_screen();
  console::locate(1, 1);
  console::print_text(texts::instructions_question);
  return is_key(console::wait_key(), 'Y');
}

void show_instructions() {
  console::clear_screen();
  console::set_colour(6, 0);
  for (const std::string_view line : texts::instructions) console::print_text(line, End::newline);
  console::print_text(texts::begin_play);  // row 16
  (void)console::wait_key();
}

void print_legend_item(int column, int foreground, int background, std::string_view text) {
  console::locate(25, column);
  console::set_colour(foreground, background);
  console::print_text(text);
}

void draw_board(KenoGame& game) {
  console::clear_screen();
  game.game_number = 1;
  console::set_colour(6, 0);
  for (int row = board_first_row; row <= board_last_row; ++row) {
    console::tab_to_column(board_column_of_lines);
    console::print_text("");
    if (row == title_row) console::set_colour(4, 0);
    console::print_text(board_line(row), End::newline);
    if (row == title_row) console::set_colour(6, 0);
  }
  print_legend_item(22, 0, 3, texts::legend_spot);
  print_legend_item(35, 0, 7, texts::legend_drawn);
  print_legend_item(49, 16, 5, texts::legend_match);
  console::set_colour(6, 0);
}

// The range checks are written so that an answer that is not a number at all never passes.
bool is_spot_count(float answer) {
  return answer >= 1 && answer <= 11;
}
bool is_spot(float answer) {
  return answer >= lowest_number && answer <= highest_number;
}

void pick_spots(KenoGame& game) {
  game.new_spots = false;
  do {
    console::locate(21, 5);
    console::print_text(console::blank_text(32), End::newline);
    console::locate(21, 5);
    console::input_line(texts::spots_question, game.spot_count_answer);
  } while (!is_spot_count(game.spot_count_answer));
  game.spot_count = console::round_half_even(game.spot_count_answer);

  for (int k = 1; k <= game.spot_count; ++k) {
    do {
      console::locate(21, 5);
      console::print_text(texts::spot_prompt);
      console::print_number(k);
      console::input_line("", game.spot_answer);
      console::locate(21, 30);
      console::print_text(console::blank_text(28), End::newline);
    } while (!is_spot(game.spot_answer));
    // A number typed twice is simply picked again and counts once.
    game.picked[static_cast<std::size_t>(console::round_half_even(game.spot_answer))] = true;
  }
}

void show_number(int n) {
  console::locate(board_row(n), board_column(n));
  console::print_number(n);
}

void draw_numbers(KenoGame& game) {
  const double second = console::text_to_number(console::right_text(console::time_string(), 2));
  console::seed_random(console::round_half_even(static_cast<float>(second)));
  int drawn_count = 0;
  while (drawn_count < numbers_drawn) {
    // random_unit() is below 1, so the product stays below 80 and n within 1-80; it is never
    // negative, so the conversion, which drops the fraction, is its floor.
    const int n = static_cast<int>(console::random_unit() * 80.0f) + 1;
    auto& drawn = game.drawn[static_cast<std::size_t>(n)];
    if (drawn) continue;  // drawn already: the attempt does not count
    drawn = true;
    ++drawn_count;
    console::locate(21, 16);
    console::print_text(texts::drawing);
    if (game.picked[static_cast<std::size_t>(n)]) {
      ++game.matches;
      console::set_colour(16, 5);
    } else {
      console::set_colour(0, 7);
    }
    show_number(n);
    console::set_colour(6, 0);
    console::pause_steps(pause_after_number);
  }
}

NextStep show_result(KenoGame& game) {
  console::locate(21, 1);
  console::set_colour(4, 0);
  console::print_text(texts::spots_matched);
  console::print_number(game.matches);
  console::print_text(texts::play_same);
  console::print_number(game.spot_count_answer);  // as typed, so 10.5 spots may be offered
  console::print_text(texts::spots_again, End::newline);
  console::print_text(texts::other_choices, End::newline);

  for (bool chosen = false; !chosen;) {
    const std::string key = console::wait_key();
    if (is_key(key, 'N')) {
      game.new_spots = true;
      game.picked.fill(false);
      chosen = true;
    } else if (is_key(key, 'P')) {
      chosen = true;
    } else if (is_key(key, 'Q')) {
      console::show_catalogue_advert({.department = advert_department});
    }
  }

  game.matches = 0;
  console::locate(21, 16);
  console::print_text(console::blank_text(51), End::newline);
  console::locate(22, 16);
  console::print_text(console::blank_text(51), End::newline);
  for (int n = lowest_number; n <= highest_number; ++n) {
    game.drawn[static_cast<std::size_t>(n)] = false;
    if (game.picked[static_cast<std::size_t>(n)]) {
      console::set_colour(0, 3);
    } else {
      console::set_colour(6, 0);
    }
    console::locate(board_row(n), board_column(n));
    console::print_number(n, End::newline);
    console::set_colour(6, 0);
  }
  count_next_game(game);
  return game.new_spots ? NextStep::picking_spots : NextStep::drawing;
}

}  // namespace

void count_next_game(KenoGame& game) {
  ++game.game_number;
  console::locate(3, 72);
  // A double prints a whole number below 10^16 in the integer text: sign blank and digits.
  console::print_number(static_cast<double>(game.game_number), End::newline);
}

void run() {
  KenoGame game;
  if (ask_for_instructions()) show_instructions();
  draw_board(game);
  for (NextStep next = NextStep::picking_spots;;) {
    if (next == NextStep::picking_spots) pick_spots(game);
    draw_numbers(game);
    next = show_result(game);
  }
}

}  // namespace draveno
