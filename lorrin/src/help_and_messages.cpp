// The help screen, the colour of the shown text, and the error display of the status bar.
#include "console/keyboard.h"
#include "console/sound.h"
#include "help_text.h"
#include "lorrin/services/screen_services.h"
#include "lorrin/services/string_services.h"
#include "lorrin/services/system_services.h"
#include "viewer.h"

namespace lorrin {

namespace {

constexpr int esc_scan = 1;

}  // namespace

// Saves all 25 rows and 80 columns before drawing, so that leaving can put the previous screen
// back. The directory question saves into the same buffer, so the two must not overlap.
Step show_help_screen(ViewerState& state) {
  const ViewerPalette& p = state.palette;
  save_screen_area(1, 1, 25, 80, state.screen_buffer);
  fast_print("F1=Help", 0, 1, 3, p.help_marker);
  draw_box(p.panel_fill, 1, p.frame, 0, 2, 1, 25, 80);
  draw_box(p.panel_fill, 1, p.frame, 0, 3, 10, 9, 70);
  // The text goes on after both boxes, which would otherwise cover it: row 3 lands on the inner
  // box's top edge, rows 4 to 8 inside it.
  for (const HelpLine& line : help_lines) {
    fast_print(line.text, 0, line.row, line.column, p.label_text);
  }
  fast_print(version_text, 0, 1, 49, p.bar_text);
  for (;;) {
    int shift = 0;
    int scan = 0;
    int character = 0;
    wait_key_at(hidden_cursor, 0, 1, 1, shift, scan, character);
    if (scan == esc_scan) break;
  }
  fast_print("F1= elp", 0, 1, 3, p.bar_text);
  fast_print("H", 0, 1, 6, p.bar_hotkey);
  restore_screen_area(1, 1, 25, 80, state.screen_buffer);
  // The prompt offers this text again while spec_kept is not 0, now in lower case.
  lower_case_in_place(state.file_spec);
  return Step::prompt;
}

// With an adapter code of 3 or more the colour steps through 1 to 15 and skips 0: 14 gives 15,
// then 15 becomes 16 and wraps to 1. Lower codes stay at 7.
void next_text_colour(ViewerState& state) {
  if (state.adapter_code >= 3) {
    ++state.text_colour;
    if (state.text_colour > 15) state.text_colour = 1;
  } else {
    state.text_colour = 7;
  }
}

// The views refer to string literals, so they outlive the call; a value outside the cases gives an
// empty view.
std::string_view message_text(Message message) {
  switch (message) {
    case Message::invalid_drive:
      return "INVALID DRIVE";
    case Message::drive_not_ready:
      return "DRIVE NOT READY";
    case Message::file_not_found:
      return "FILE NOT FOUND";
    case Message::access_denied:
      return "ACCESS DENIED";
    case Message::read_error:
      return "READ ERROR";
  }
  return {};
}

// Draws nothing itself: it stores what show_error will read, and callers return its step directly.
Step report(ViewerState& state, Message message) {
  state.error_kind = message;
  state.error_message = message_text(message);
  return Step::show_error;
}

Step show_error(ViewerState& state) {
  const ViewerPalette& p = state.palette;
  fast_print(state.error_message, 0, status_row, name_field_column, p.message);
  console::sound_tone(message_tone_hz, message_tone_ticks);
  pause_seconds(2);
  // Only a drive that is not ready waits for the user; the other messages go by themselves.
  if (state.error_kind == Message::drive_not_ready) {
    fast_print(" Insert disk, press any key when ready...", 0, field_row, field_column,
               p.field_text);
    (void)console::wait_key();
  }
  // A failed directory change arrives here with its list still on the screen.
  clear_area(list_top, list_erase_column, list_bottom, list_erase_width, p.panel_fill);
  clear_area(field_row, field_column, field_row, field_width, p.panel_fill);
  clear_area(status_row, name_field_column, status_row,
             static_cast<int>(state.error_message.size()), p.bar_blank);
  // A name picked from the list is dropped, while file_spec stays for the prompt.
  state.file_name.clear();
  state.picked_real_name.clear();
  return Step::prompt;
}

}  // namespace lorrin
