// The closing advertisement of the depth-charge, bowling and keno games.
#include "console/advert.h"

#include <string>

#include "advert_copy.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace console {

namespace {

void print_line(std::string_view text) {
  print_text(text, End::newline);
}

}  // namespace

// Each body line goes first; its words are then printed over its gaps, each ending with a newline
// so that the cursor stands at column 1 of the next row for the next body line.
void print_advert_body(int first_row, std::span<const std::string_view> lines,
                       std::span<const AdvertHighlight> highlights) {
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const int row = first_row + static_cast<int>(index);
    print_line(lines[index]);
    for (const AdvertHighlight& word : highlights) {
      if (word.row != row) continue;
      locate(word.row, word.column);
      if (word.foreground_only) {
        set_colour(word.foreground);
      } else {
        set_colour(word.foreground, 0);
      }
      print_line(word.text);
      set_colour(7, 0);
    }
  }
}

void show_catalogue_advert(const AdvertOptions& options) {
  // The bowling game runs with Caps Lock on and on 40 columns; the lock belongs to the machine.
  if (options.bowling_extras) set_keyboard_locks(0);
  set_colour(7, 0);
  clear_screen();
  if (options.bowling_extras) set_text_width(80);

  set_colour(14, 0);
  print_line(advert_copy::title);  // row 1
  set_colour(7, 0);
  print_line("");  // row 2
  print_advert_body(advert_copy::first_body_row, advert_copy::body,
                    advert_copy::highlights);  // rows 3-11
  print_line("");                              // row 12

  print_line(advert_copy::maker_line);  // rows 13-16
  std::string box_line(advert_copy::box_line_before_department);
  box_line += options.department;
  print_line(box_line);
  print_line(advert_copy::town_line);
  print_line(advert_copy::telephone_line);
  print_line("");  // row 17

  print_line(advert_copy::shipping_note);  // row 18
  print_line("");                          // rows 19 and 20
  print_line("");

  set_colour(14, 0);  // row 21
  locate(21, 8);
  print_text(advert_copy::distribution_text);
  set_colour(15, 0);
  locate(21, 33);
  print_line(advert_copy::upload_text);

  set_colour(7, 0);
  print_line("");                          // row 22
  print_line(advert_copy::rights_notice);  // row 23; the cursor ends on row 24, column 1

  end_program();
}

}  // namespace console
