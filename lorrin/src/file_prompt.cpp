// The file prompt, the dispatch on the key that left it, and the checks of a typed
// name or pattern.
#include <string>

#include "console/keyboard.h"
#include "lorrin/services/machine_data.h"
#include "lorrin/services/screen_services.h"
#include "lorrin/services/string_services.h"
#include "lorrin/services/system_services.h"
#include "viewer.h"

namespace lorrin {

namespace {

// Scan codes of the keys that leave the prompt other ways than checking the typed name.
constexpr int esc_scan = 1;

// The segment and offset of the byte that says which letter a single diskette drive answers to.
constexpr int floppy_byte_segment = 0x50;
constexpr int floppy_byte_offset = 4;

}  // namespace

Step edit_file_spec(ViewerState& state) {
  const std::string initial = state.spec_kept != 0 ? state.file_spec : "*.*";
  fast_print(initial, 0, field_row, field_column, state.palette.field_text);

  // Scan lines of the cursor: overwrite, insert.
  const bool colour_cursor = state.adapter_code >= 3;
  const int overwrite_cursor = colour_cursor ? 0x0007 : 0x000D;
  const int insert_cursor = colour_cursor ? 0x0607 : 0x0C0D;

  int shift = 0;
  int scan = 0;
  int character = 0;
  std::string result(field_width, ' ');
  int position = 0;
  edit_field(initial, state.palette.field_text, overwrite_cursor, insert_cursor, ' ', field_row,
             field_column, 0, 0, 0, 0, shift, scan, character, result, position);

  // The text before the editor's code 0; a field filled to its last cell has none, and then the
  // initial text is taken again.
  const auto end = result.find('\0');
  state.spec_kept = end == std::string::npos ? 0 : static_cast<int>(end) + 1;
  state.file_spec = end == std::string::npos ? initial : result.substr(0, end);

  if (position >= field_error::base) return Step::leave;
  switch (scan) {
    case console::scan::f5:
      return Step::browse;
    case console::scan::f1:
      return Step::help;
    case esc_scan:
      return Step::leave;
    default:
      return Step::check_spec;
  }
}

Step validate_spec(ViewerState& state) {
  if (state.file_spec.find(':') != std::string::npos) {
    const std::string drive = state.file_spec.substr(0, 1);
    if (drive_is_valid(drive) == 0) return report(state, Message::invalid_drive);
    state.target_drive = drive;
    upper_case_in_place(state.target_drive);
    state.target_drive += ":";
  } else {
    state.target_drive = state.current_drive;
  }
  select_floppy_letter(state, state.target_drive);
  if (drive_is_ready(state.target_drive) == 0) return report(state, Message::drive_not_ready);
  follow_current_directory(state);
  if (file_exists(state.file_spec) == 0) return report(state, Message::file_not_found);
  if (state.file_spec.find_first_of("*?") != std::string::npos) return Step::pick_file;
  state.full_path = state.file_spec;
  return Step::load;
}

void select_floppy_letter(const ViewerState& state, std::string_view drive) {
  if (state.floppy_count != 1) return;
  if (drive == "A:") poke_byte(floppy_byte_segment, floppy_byte_offset, 0);
  if (drive == "B:") poke_byte(floppy_byte_segment, floppy_byte_offset, 1);
}

}  // namespace lorrin
