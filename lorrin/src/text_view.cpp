// Loading a file into the line store, and the view with its paging and sideways scrolling.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sound.h"
#include "lorrin/services/screen_services.h"
#include "lorrin/services/string_services.h"
#include "lorrin/services/system_services.h"
#include "text_lines.h"
#include "viewer.h"

namespace lorrin {

namespace {

constexpr int esc_scan = 1;
constexpr int enter_scan = 28;
constexpr int page_rows = 24;
constexpr int page_entries = 25;  // the last one is fetched but never shown
constexpr int tab_width = 8;
constexpr int shown_columns = 80;
constexpr int sideways_step = 6;
// The status bar's name field ends before the "Lines=" label.
constexpr std::size_t name_field_width = 17;

void clear_names(ViewerState& state) {
  state.full_path.clear();
  state.file_name.clear();
  state.directory_part.clear();
  state.picked_real_name.clear();
}

Step refuse_large_file(ViewerState& state) {
  const ViewerPalette& p = state.palette;
  console::sound_tone(message_tone_hz, message_tone_ticks);
  clear_area(field_row, field_column, field_row, field_width, p.panel_fill);
  clear_area(status_row, name_field_column, status_row, 12, p.bar_blank);
  fast_print("FILE IS TOO LARGE!", 0, field_row, 34, p.field_text);
  pause_seconds(3);
  state.spec_kept = 0;
  clear_area(field_row, field_column, field_row, field_width, p.panel_fill);
  clear_area(list_top, list_erase_column, list_bottom, list_erase_width, p.panel_fill);
  clear_names(state);
  return Step::prompt;
}

// The whole file, or max_file_bytes + 1 bytes of it when it is (or has grown) larger; nothing
// when reading fails before the end.
std::optional<std::string> read_capped(TextFile& file) {
  std::string bytes(static_cast<std::size_t>(max_file_bytes) + 1, '\0');
  std::size_t size = 0;
  while (size < bytes.size()) {
    const auto n = file.read(std::span<char>(bytes.data() + size, bytes.size() - size));
    if (!n) return std::nullopt;
    if (*n == 0) break;
    size += *n;
  }
  bytes.resize(size);
  return bytes;
}

void redraw(ViewerState& state) {
  console::locate(1, 1);
  std::array<std::string, page_entries> page;
  for (int k = 1; k <= page_entries; ++k) {
    std::string s(max_line_length, ' ');
    int length = 0;
    (void)string_store_get(state.store, text_array, state.top_line + k - 1, s, length);
    page[static_cast<std::size_t>(k - 1)] = expand_tabs(s, tab_width);
  }
  print_string_window(page, 0, page_rows, state.left_column, shown_columns, state.text_colour, 0);
  state.file_viewed = true;
}

}  // namespace

Step open_and_load(ViewerState& state) {
  const ViewerPalette& p = state.palette;
  state.directory_part = directory_part_of(state.file_spec);
  if (state.file_name.empty()) {
    state.file_name = state.file_spec.substr(state.directory_part.size());
  }
  state.full_path = state.directory_part + state.file_name;
  fast_print(fit_text(state.full_path, field_width), 0, field_row, field_column, p.label_text);
  if (drive_is_ready(state.target_drive) == 0) return report(state, Message::drive_not_ready);

  // A picked file is opened by the name the file system knows it by, in the pattern's
  // directory: its name is never read as a path.
  const bool picked = !state.picked_real_name.empty();
  std::optional<TextFile> file =
      picked ? open_listed_file(state.directory_part, state.picked_real_name)
             : open_text_file(state.full_path);
  if (!file) {
    // It was there when the typed name was checked: either it cannot be read, or it has
    // gone since.
    const bool there = picked ? names_listed_entry(state.directory_part, state.picked_real_name)
                              : names_entry(state.full_path);
    return report(state, there ? Message::access_denied : Message::file_not_found);
  }
  if (file->size() > static_cast<std::uint64_t>(max_file_bytes)) {
    file.reset();
    return refuse_large_file(state);
  }
  const std::optional<std::string> read = read_capped(*file);
  file.reset();
  // A file cut short by a failing read is reported, never shown as if it were the whole file.
  if (!read) return report(state, Message::read_error);
  const std::string& bytes = *read;
  if (bytes.size() > static_cast<std::size_t>(max_file_bytes)) return refuse_large_file(state);

  state.next_line = 1;
  clear_area(status_row, counter_field_column, status_row,
             static_cast<int>(state.free_bytes_text.size()), p.bar_blank);
  std::string shown_name = state.file_name;
  upper_case_in_place(shown_name);
  fast_print(fit_text(shown_name, name_field_width), 0, status_row, name_field_column, p.bar_text);

  LineReader reader(bytes);
  for (;;) {
    int highest = 0;
    std::int32_t size = 0;
    std::int32_t free_bytes = 0;
    (void)string_store_info(state.store, text_array, highest, size, free_bytes);
    if (reader.at_end() || free_bytes <= min_free_bytes) break;
    if (state.next_line > max_lines) break;
    std::string line = reader.next_line();
    if (line.size() > max_line_length) line.resize(max_line_length);
    (void)string_store_put(state.store, text_array, state.next_line, line);
    fast_print(std::to_string(state.next_line), 0, status_row, counter_field_column, p.bar_text);
    ++state.next_line;
  }

  if (state.next_line <= page_entries) clear_whole_screen();
  state.top_line = 0;
  state.left_column = 1;
  state.text_colour = 7;
  return view_text(state);
}

Step view_text(ViewerState& state) {
  redraw(state);
  for (;;) {
    int shift = 0;
    int scan = 0;
    int character = 0;
    wait_key_at(hidden_cursor, 0, 1, 1, shift, scan, character);
    switch (scan) {
      case esc_scan: {
        const int released = string_store_release(state.store, text_array);
        state.spec_kept = 0;
        if (released != store_error::ok) return Step::leave;
        clear_whole_screen();
        clear_names(state);
        select_floppy_letter(state, state.current_drive);
        return Step::new_pass;
      }
      case console::scan::f2:
        next_text_colour(state);
        redraw(state);
        break;
      case console::scan::page_up:
        state.top_line -= page_rows;
        if (state.top_line <= page_rows) state.top_line = 0;
        redraw(state);
        break;
      case console::scan::page_down:
      case enter_scan:
        if (state.next_line - page_rows > state.top_line) {
          state.top_line += page_rows;
          redraw(state);
        }
        break;
      case console::scan::right:
        if (shown_columns + state.left_column > static_cast<int>(max_line_length)) {
          state.left_column = 0;
        }
        state.left_column += sideways_step;
        redraw(state);
        break;
      case console::scan::left:
        // From 2 to 6 (after a wrap to the right) the step would pass column 1: it stops there.
        if (state.left_column >= sideways_step + 1) {
          state.left_column -= sideways_step;
          redraw(state);
        } else if (state.left_column > 1) {
          state.left_column = 1;
          redraw(state);
        }
        break;
      case console::scan::home:
        state.top_line = 0;
        redraw(state);
        break;
      case console::scan::end:
        if (state.next_line > page_rows) state.top_line = state.next_line - page_rows;
        redraw(state);
        break;
      case console::scan::up:
        if (state.top_line >= 1) {
          --state.top_line;
          redraw(state);
        }
        break;
      case console::scan::down:
        if (state.top_line + page_rows < state.next_line) {
          ++state.top_line;
          redraw(state);
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace lorrin
