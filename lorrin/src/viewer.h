// The viewer's state record and its steps. The program is one flow of steps over one
// `ViewerState`: each step draws, reads keys and names the step that comes next, and
// `run_viewer` goes from step to step until the program ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lorrin/services/string_store.h"
#include "palette.h"

namespace lorrin {

// Where the flow goes after a step.
enum class Step {
  new_pass,    // re-read the drive and directory, redraw the main screen, create the store
  prompt,      // edit_file_spec
  check_spec,  // validate_spec
  pick_file,   // the file list
  browse,      // the directory and drive list
  help,        // the help screen
  show_error,  // error_message on the status bar, then the prompt
  load,        // open_and_load, then the view
  leave,       // leave_viewer
};

// The line store's array of the viewer, its size and its highest index.
inline constexpr int text_array = 1;
inline constexpr std::int32_t text_budget = 90'000;
inline constexpr int max_lines = 5'000;
// A file larger than this is refused; one more byte than this is ever read.
inline constexpr std::int64_t max_file_bytes = 90'000;
inline constexpr std::size_t max_line_length = 160;
// Loading stops once the store has this many free bytes or fewer.
inline constexpr std::int32_t min_free_bytes = 50;

// The screen's regions (row, column, 1-based).
inline constexpr int status_row = 1;
inline constexpr int name_field_column = 47;     // file name, counts, error messages
inline constexpr int counter_field_column = 70;  // free bytes, line counter
inline constexpr int field_row = 4;              // the input field: columns 15 to 77
inline constexpr int field_column = 15;
inline constexpr int field_width = 63;
inline constexpr int path_row = 7;  // the path line: columns 5 to 67
inline constexpr int path_column = 5;
// A deeper path runs on to column 75, inside the frame, keeping its end.
inline constexpr int path_shown_width = 71;
inline constexpr int list_top = 9;  // the list area, erased as 70 cells from column 6
inline constexpr int list_bottom = 20;
inline constexpr int list_erase_column = 6;
inline constexpr int list_erase_width = 70;

// The messages that show_error puts on the status bar. Only a drive that is not ready waits for
// a key; the others go by themselves.
enum class Message { invalid_drive, drive_not_ready, file_not_found, access_denied, read_error };
[[nodiscard]] std::string_view message_text(Message message);

// The 600 Hz tone of every message, 4 clock ticks long.
inline constexpr int message_tone_hz = 600;
inline constexpr float message_tone_ticks = 4.0F;

// The help screen and the directory question save the whole screen here: 2,000 cells of a
// character and an attribute.
using ScreenBuffer = std::array<std::uint8_t, 4'000>;

struct ViewerState {
  int adapter_code = 0;
  int floppy_count = 0;
  std::string current_drive;      // "C:"
  std::string current_directory;  // upper case, from a backslash
  std::string file_spec;
  int spec_kept = 0;  // non-zero: file_spec is offered again, else "*.*"
  std::string target_drive;
  std::string directory_part;
  std::string file_name;
  std::string full_path;
  // The name the file system knows a picked file by (the list shows it in lower case).
  std::string picked_real_name;
  Message error_kind = Message::file_not_found;
  std::string error_message;  // the text of error_kind
  std::string free_bytes_text;
  int next_line = 0;
  int top_line = 0;
  int left_column = 1;
  int text_colour = 7;
  ViewerPalette palette;
  bool file_viewed = false;  // a file has been shown since the program started
  StringStore store;
  ScreenBuffer screen_buffer{};
};

// A text cut to `width` cells for a field that must not run on past its frame: a longer text
// keeps its end (the part that names the file or the directory), after "...".
[[nodiscard]] std::string fit_text(std::string_view text, std::size_t width);

// Start-up and each pass.
[[noreturn]] void run_viewer(std::string_view command_tail);
void draw_main_screen(const ViewerState& state);
void clear_area(int top, int left, int bottom, int width, std::uint8_t colour);
// The whole 80 x 25 screen black: one row of 2,000 blanks from (1, 1), running on from row to
// row.
void clear_whole_screen();
void show_free_bytes(ViewerState& state, std::int64_t n);
// The current drive and directory on the path line, erased first as far as a path can reach.
void show_path_line(const ViewerState& state);
// The current directory read again, and the path line redrawn when it has changed: a directory
// removed from outside gives way to the nearest one above it, and what the viewer shows and does
// next (a list, "..") is about the directory really in use.
void follow_current_directory(ViewerState& state);
[[nodiscard]] Step start_pass(ViewerState& state);
[[nodiscard]] Step edit_file_spec(ViewerState& state);
[[nodiscard]] Step validate_spec(ViewerState& state);
void select_floppy_letter(const ViewerState& state, std::string_view drive);
[[noreturn]] void leave_viewer(ViewerState& state);

// The lists.
[[nodiscard]] Step pick_file(ViewerState& state);
[[nodiscard]] Step browse_directories(ViewerState& state);

// Loading and viewing.
[[nodiscard]] Step open_and_load(ViewerState& state);
[[nodiscard]] Step view_text(ViewerState& state);

// Help, colours and messages.
[[nodiscard]] Step show_help_screen(ViewerState& state);
void next_text_colour(ViewerState& state);
[[nodiscard]] Step show_error(ViewerState& state);
// Sets the message for show_error, which is the step this returns.
[[nodiscard]] Step report(ViewerState& state, Message message);

}  // namespace lorrin
