// The new test depth after a no show: its editor, and the messages for a depth above the
// current one or past the pay zone.
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "oil_game.h"

namespace pozzly {

namespace {

constexpr std::size_t depth_entry_kept = 6;  // a key is kept while at most this many are held

bool is_enter(const std::string& key) {
  return key == "\r";
}

bool is_rub_out(const std::string& key) {
  return key == "\b" || key == console::extended_key(console::scan::left);
}

// Reads the typed depth into depth_entry with its echo: Backspace and Left rub out the last
// character, every other key (an extended key with both its characters) is echoed and kept
// until more than six characters are held.
void edit_depth_entry(WellState& well) {
  well.depth_entry.clear();
  for (;;) {
    const std::string key = wait_for_key();
    if (is_enter(key)) return;
    if (is_rub_out(key)) {
      if (!well.depth_entry.empty()) {
        console::print_text(std::string{'\x1d', ' ', '\x1d'});
        well.depth_entry.pop_back();
      }
      continue;
    }
    if (well.depth_entry.size() > depth_entry_kept) continue;
    console::print_text(key);
    well.depth_entry += key;
  }
}

}  // namespace

void read_new_test_depth(OilGame& game) {
  WellState& well = game.well;
  bool from_top = true;
  for (;;) {
    if (from_top) {
      blank_line(23);
      blank_line(24);
      console::set_colour(15, 0);
      console::locate(24, 27);
      console::print_text("Strike Enter Key When Ready");
    }
    // In colour 15 straight after the line above, in colour 3 after "You Must Go Deeper".
    console::locate(23, 27);
    console::print_text("Enter New Test Depth : ");
    console::set_colour(3, 0);
    edit_depth_entry(well);

    console::locate(23, 1, 0);
    console::print_spaces(79);
    console::set_colour(3, 0);
    const auto new_depth = static_cast<float>(console::text_to_number(well.depth_entry));

    if (new_depth < well.depth) {
      console::locate(23, 31);
      console::print_text("You Must Go Deeper ");
      pause();
      blank_line(23);
      from_top = false;
      continue;
    }
    if (new_depth > well.zone_bottom) {
      blank_line(24);
      console::locate(23, 30);
      console::print_text("You Are Past The Pay Zone");
      pause();
      from_top = true;
      continue;
    }
    well.drill_cost = (new_depth - well.depth) * cost_per_foot + well.drill_cost;
    well.depth = new_depth;
    return;
  }
}

}  // namespace pozzly
