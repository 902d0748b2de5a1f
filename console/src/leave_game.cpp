// The F10 leave-game confirmation and its hint on row 25.
#include "console/keyboard.h"
#include "console/screen.h"
#include "console_state.h"
#include "run_control.h"

namespace console {

namespace {

void clear_row_25(const LeaveGameValues& values) {
  locate(25, 1);
  print_spaces(values.clear_blanks);
  print_text("");
}

bool read_yes_no() {
  for (;;) {
    const std::string key = read_key();
    if (key == "Y" || key == "y") return true;
    if (key == "N" || key == "n") return false;
  }
}

}  // namespace

LeaveGameRegistration use_leave_game(LeaveGameValues values) {
  begin_operation();
  // Unique in the whole process, so a registration of an earlier run never matches a later one.
  static std::uint64_t last_registration = 0;
  ConsoleState& s = state();
  s.saved_row = values.initial_saved_row;
  s.saved_column = values.initial_saved_column;
  s.leave = std::move(values);
  s.leave_registration = ++last_registration;
  return LeaveGameRegistration(s.leave_registration);
}

LeaveGameRegistration::~LeaveGameRegistration() {
  ConsoleState* s = running_console();
  // A later registration, a restart or the end of the run has replaced these values already.
  if (s == nullptr || s->leave_registration != id_) return;
  s->leave = LeaveGameValues{};
  s->leave_registration = 0;
}

void confirm_leave_game() {
  disable_function_key(10);
  ConsoleState& s = state();
  s.saved_row = cursor_row();
  s.saved_column = cursor_column();
  const LeaveGameValues& values = s.leave;
  clear_row_25(values);
  if (values.question_foreground || values.question_background) {
    set_colour(values.question_foreground, values.question_background);
  }
  locate(25, values.question_column);
  print_text("Do You Wish To Leave This Game? <Y/N>");
  const bool yes = values.yes_no_reader ? values.yes_no_reader() : read_yes_no();
  if (yes) {
    if (values.exit_routine) values.exit_routine();
    end_program();
  }
  show_f10_hint();
}

void show_f10_hint() {
  ConsoleState& s = state();
  const LeaveGameValues& values = s.leave;
  clear_row_25(values);
  set_colour(values.hint_foreground, values.hint_background);
  locate(25, values.hint_column);
  print_text(" Strike <F10> To Leave This Game ");
  set_colour(3, 0);
  if (values.restore_cursor_always || (s.saved_row != 1 && s.saved_column >= 1)) {
    locate(s.saved_row, s.saved_column);
  }
  enable_function_key(10);
}

}  // namespace console
