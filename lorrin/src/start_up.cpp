// Start-up, each pass of the main loop, the main screen and the end of the program.
#include <algorithm>
#include <string>
#include <utility>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sound.h"
#include "help_text.h"
#include "lorrin/lorrin.h"
#include "lorrin/services/machine_data.h"
#include "lorrin/services/screen_services.h"
#include "lorrin/services/string_services.h"
#include "lorrin/services/system_services.h"
#include "viewer.h"

namespace lorrin {

namespace {

constexpr int full_block = 219;
constexpr int single_lines = 1;

// Leading blanks are skipped and the rest is upper-cased, so "/b" counts as well as "/B", wherever
// it stands in the tail. A tail that is empty or all blanks becomes an empty text, because substr
// at npos would throw.
bool tail_asks_for_monochrome(std::string_view command_tail) {
  const auto first = command_tail.find_first_not_of(' ');
  std::string tail(first == std::string_view::npos ? "" : command_tail.substr(first));
  upper_case_in_place(tail);
  return tail.find("/B") != std::string::npos;
}

// The drive as its letter and a colon, "C:".
std::string drive_name(int code) {
  std::string drive(1, static_cast<char>(code));
  upper_case_in_place(drive);
  return drive + ":";
}

// Returns once a key is pressed; start_pass then reads the drive again and repeats its test.
void show_disk_not_ready() {
  console::clear_screen();
  console::sound_tone(message_tone_hz, message_tone_ticks);
  console::locate(4, 17);
  console::set_colour(15, 0);
  console::print_text("Disk not ready, Press any key to continue...", console::End::newline);
  (void)console::wait_key();
  console::clear_screen();
}

void box(const ViewerState& state, int top, int left, int bottom, int right) {
  draw_box(state.palette.panel_fill, single_lines, state.palette.frame, 0, top, left, bottom,
           right);
}

}  // namespace

// With width 17, a text of 20 characters becomes "..." plus its last 14, again 17 in all. A text
// that has to be cut needs a width of at least 3, since the subtraction is unsigned.
std::string fit_text(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  std::string fitted = "...";
  fitted += text.substr(text.size() - (width - fitted.size()));
  return fitted;
}

// Both end rows are included, so equal top and bottom erase a single row.
void clear_area(int top, int left, int bottom, int width, std::uint8_t colour) {
  const std::string blanks(static_cast<std::size_t>(width), ' ');
  for (int row = top; row <= bottom; ++row) fast_print(blanks, 0, row, left, colour);
}

void clear_whole_screen() {
  clear_area(1, 1, 1, 2000, 0x00);
}

// The text is kept in the state because open_and_load erases as many cells as it has before the
// line counter goes into the same field. 90000 gives "90000Mem", 8 cells.
void show_free_bytes(ViewerState& state, std::int64_t n) {
  state.free_bytes_text = std::to_string(n) + "Mem";
  fast_print(state.free_bytes_text, 0, status_row, counter_field_column, state.palette.bar_text);
}

void draw_main_screen(const ViewerState& state) {
  const ViewerPalette& p = state.palette;
  fast_print(std::string(80, static_cast<char>(full_block)), 0, 1, 1, p.bar_fill);
  // Each label leaves out its highlighted letter, which is drawn separately below: this one starts
  // at column 3 with its gap at column 6, where the "H" goes. Moving a label means moving its
  // letter too.
  fast_print("F1= elp", 0, 1, 3, p.bar_text);
  fast_print("F2= olor", 0, 1, 20, p.bar_text);
  fast_print("ilename=", 0, 1, 39, p.bar_text);
  fast_print("ines=", 0, 1, 65, p.bar_text);
  fast_print("H", 0, 1, 6, p.bar_hotkey);
  fast_print("C", 0, 1, 23, p.bar_hotkey);
  fast_print("F", 0, 1, 38, p.bar_hotkey);
  fast_print("L", 0, 1, 64, p.bar_hotkey);
  // The outer box comes before the two inner ones and the labels because its filled interior would
  // cover them. The inner boxes enclose the input field on row 4 and the list area on rows 9 to
  // 20.
  box(state, 2, 1, 23, 80);
  box(state, 3, 14, 5, 79);
  fast_print("File  ame:", 0, 4, 3, p.label_text);
  fast_print("N", 0, 4, 8, p.label_hotkey);
  box(state, 8, 5, 21, 76);
  fast_print(program_title.substr(0, 1), 0, 22, 8, p.label_hotkey);
  std::string rest(program_title.substr(1));
  rest += ", ";
  rest += rights_notice;
  fast_print(rest, 0, 22, 9, p.label_text);
}

[[noreturn]] void run_viewer(std::string_view command_tail) {
  // Ctrl+C is a key wherever the viewer reads keys (its lists, questions and message waits too):
  // the program ends only through leave_viewer.
  const console::BreakTrap break_trapped;
  ViewerState state;
  // Nothing has been set up yet at this point, so the program ends directly and not through
  // leave_viewer, which releases the line store.
  if (system_version() < 210) {
    console::clear_screen();
    console::set_colour(7, 0);
    console::print_text("requires Dos 2.1 or higher", console::End::newline);
    console::end_program();
  }
  console::clear_screen();
  console::set_text_mode();
  int printers = 0;
  int game_port = 0;
  int serial_ports = 0;
  int video_mode = 0;
  int memory_kb = 0;
  int coprocessor = 0;
  read_equipment_flags(printers, game_port, serial_ports, state.floppy_count, video_mode, memory_kb,
                       coprocessor);
  state.adapter_code = console::display_adapter_type();
  // The override has to come after the adapter is detected and before the palette is chosen from
  // the code.
  if (tail_asks_for_monochrome(command_tail)) state.adapter_code = 1;
  state.palette = uses_colour_set(state.adapter_code) ? colour_set : monochrome_set;

  // The first step must be new_pass: it fills in the drive and directory and creates the store
  // that loading writes to.
  Step step = Step::new_pass;
  for (;;) {
    switch (step) {
      case Step::new_pass:
        step = start_pass(state);
        break;
      case Step::prompt:
        step = edit_file_spec(state);
        break;
      case Step::check_spec:
        step = validate_spec(state);
        break;
      case Step::pick_file:
        step = pick_file(state);
        break;
      case Step::browse:
        step = browse_directories(state);
        break;
      case Step::help:
        step = show_help_screen(state);
        break;
      case Step::show_error:
        step = show_error(state);
        break;
      case Step::load:
        step = open_and_load(state);
        break;
      case Step::leave:
        // No break is needed, as leave_viewer does not return.
        leave_viewer(state);
    }
  }
}

Step start_pass(ViewerState& state) {
  for (;;) {
    // Read again on every try, so a change of current drive during the wait is picked up.
    state.current_drive = drive_name(current_drive_code());
    if (drive_is_ready(state.current_drive) != 0) break;
    show_disk_not_ready();
  }
  state.current_directory = directory_of_drive("");
  // follow_current_directory compares against this text after upper-casing its own reading, so
  // both must be in the same case.
  upper_case_in_place(state.current_directory);
  // draw_main_screen writes only rows 1 to 23, so anything left on rows 24 and 25 has to be erased
  // here.
  if (state.file_viewed) clear_whole_screen();
  draw_main_screen(state);

  // The store's memory comes from the store's own system memory, which always has room for it,
  // so there is no heap of the program's to cut down first.
  std::int32_t budget = text_budget;
  // Each pass creates the store anew; view_text releases the previous one before it returns
  // new_pass.
  if (string_store_create(state.store, text_array, budget, max_lines) != store_error::ok) {
    leave_viewer(state);
  }
  show_free_bytes(state, budget);

  // Row 7 lies inside the outer box, so the path can be written only after the main screen is
  // drawn.
  show_path_line(state);
  return Step::prompt;
}

void show_path_line(const ViewerState& state) {
  clear_area(path_row, path_column, path_row, path_shown_width, state.palette.panel_fill);
  fast_print(fit_text(state.current_drive + state.current_directory, path_shown_width), 0, path_row,
             path_column, state.palette.field_text);
}

void follow_current_directory(ViewerState& state) {
  std::string directory = directory_of_drive("");
  upper_case_in_place(directory);
  if (directory == state.current_directory) return;
  state.current_directory = std::move(directory);
  show_path_line(state);
}

// The result of the release is ignored because the program ends either way; this is also reached
// when creating the store has failed.
[[noreturn]] void leave_viewer(ViewerState& state) {
  (void)string_store_release(state.store, text_array);
  console::set_colour(7, 0, 0);
  console::clear_screen();
  console::end_program();
}

// Never returns to its caller, since run_viewer leaves only by ending the program.
void run(std::string_view command_tail) {
  run_viewer(command_tail);
}

}  // namespace lorrin
