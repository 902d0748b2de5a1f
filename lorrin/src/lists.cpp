// The file list of a pattern and the directory and drive list.
#include <algorithm>
#include <optional>
#include <string>

#include "console/key_codes.h"
#include "console/text.h"
#include "lorrin/services/machine_data.h"
#include "lorrin/services/screen_services.h"
#include "lorrin/services/string_list.h"
#include "lorrin/services/string_services.h"
#include "lorrin/services/system_services.h"
#include "viewer.h"

namespace lorrin {

namespace {

constexpr int yes_code = 89;
constexpr int no_code = 78;
constexpr int redisplay = 3;

constexpr int list_rows = 12;
constexpr int list_columns = 5;
constexpr int list_left = 7;

constexpr int floppy_byte_segment = 0x50;
constexpr int floppy_byte_offset = 4;

constexpr std::string_view change_question = "Do you wish to change to this directory? ";

// A count in the console's number form (a blank for the sign) and its word: " 12 Files".
std::string count_text(int n, std::string_view word) {
  return console::number_to_text(static_cast<float>(n)) + " " + std::string(word);
}

// Entry 0 holds the pattern; `names` entries of 12 blanks follow, for the listing to fill.
StringList list_for(std::string_view pattern, int names) {
  StringList list(1 + static_cast<std::size_t>(std::max(names, 0)),
                  ListEntry{std::string(12, ' '), {}});
  list[0].text = pattern;
  return list;
}

void erase_list_area(const ViewerState& state) {
  clear_area(list_top, list_erase_column, list_bottom, list_erase_width, state.palette.panel_fill);
}

void erase_count(const ViewerState& state, const std::string& text) {
  clear_area(status_row, name_field_column, status_row, static_cast<int>(text.size()) + 5,
             state.palette.bar_text);
}

// The three entries ahead of the names: the parent, and the two drives that are not current.
void put_extra_entries(StringList& list, std::string_view current_drive) {
  list[1].text = "..           ";
  if (current_drive == "A:") {
    list[2].text = "[-B-]            ";
    list[3].text = "[-C-]            ";
  } else if (current_drive == "B:") {
    list[2].text = "[-A-]            ";
    list[3].text = "[-C-]            ";
  } else {
    list[2].text = "[-A-]            ";
    list[3].text = "[-B-]            ";
  }
  for (int i = 1; i <= 3; ++i) list[static_cast<std::size_t>(i)].real_name.clear();
}

bool is_drive_entry(std::string_view choice) {
  return choice == "[-A-]" || choice == "[-B-]" || choice == "[-C-]";
}

// On a machine with one diskette drive, the letter it is to answer to before a drive is
// touched.
void point_floppy_at_choice(const ViewerState& state, std::string_view choice) {
  if (state.floppy_count != 1) return;
  const int byte = peek_byte(floppy_byte_segment, floppy_byte_offset);
  const std::string_view drive = state.current_drive;
  int value = -1;
  if (drive == "A:" && choice == "[-B-]") value = 1;
  if (drive == "B:" && choice == "[-A-]") value = 0;
  if (drive == "C:" && choice == "[-A-]" && byte == 1) value = 0;
  if (drive == "C:" && choice == "[-B-]" && byte == 0) value = 1;
  if (value >= 0) poke_byte(floppy_byte_segment, floppy_byte_offset, value);
}

// The drive whose readiness the change needs: the chosen drive, the current diskette drive for
// its parent, the fixed disk for everything else.
std::string drive_to_test(std::string_view current_drive, std::string_view choice) {
  if (choice == "[-A-]" || (choice == ".." && current_drive == "A:")) return "A";
  if (choice == "[-B-]" || (choice == ".." && current_drive == "B:")) return "B";
  return "C";
}

}  // namespace

Step pick_file(ViewerState& state) {
  const int n = count_files(state.file_spec);
  if (n == 0) return Step::leave;

  StringList list = list_for(state.file_spec, n);
  list_files(list);
  for (int i = 1; i <= n; ++i) {
    std::string& text = list[static_cast<std::size_t>(i)].text;
    lower_case_in_place(text);
    text += ' ';
  }
  sort_strings(list, 1, n, 0);

  const std::string text = count_text(n, "Files");
  fast_print(text, 0, status_row, name_field_column, state.palette.bar_text);
  int count = n;
  int key = 0;
  pick_from_list(list, 1, 1, count, key, state.palette.list_text, state.palette.list_highlight,
                 list_rows, list_columns, 0, list_top, list_left);
  clear_area(field_row, field_column, field_row, field_width, state.palette.panel_fill);
  const ListEntry& chosen = list[static_cast<std::size_t>(count)];
  if (key == console::key_code::enter) {
    state.file_name = squeeze_blanks(chosen.text);
    state.picked_real_name = chosen.real_name;
  }
  erase_count(state, text);
  if (key == console::key_code::enter) return Step::load;

  erase_list_area(state);
  state.spec_kept = 0;
  state.file_name.clear();
  return Step::prompt;
}

namespace {

// The directory list as the picker shows it: "..", the two drives that are not current, then
// the plain subdirectories of the current directory in order; and its count text.
struct DirectoryList {
  StringList entries;
  int count = 0;
  std::string count_text;
};

// The entry the user settled on: as the list shows it, and the real name of a subdirectory
// (empty for "..", and the drive entries).
struct Choice {
  std::string shown;
  std::string directory;
};

DirectoryList build_directory_list(const ViewerState& state) {
  const int n = count_subdirectories("*.*");
  DirectoryList list{list_for("*.*", n), n + 3, count_text(n + 3, "Dirs")};
  StringList& entries = list.entries;
  list_subdirectories(entries);
  entries.resize(static_cast<std::size_t>(list.count) + 1);
  for (int i = 1; i <= n; ++i) {
    std::string& text = entries[static_cast<std::size_t>(i)].text;
    upper_case_in_place(text);
    text += ' ';
  }
  for (int i = n + 1; i <= list.count; ++i) {
    entries[static_cast<std::size_t>(i)].text = std::string(13, ' ');
  }
  // The names after the three blank entries that the extra ones take: sorted among the blanks,
  // a name that begins with a control character would come first and be overwritten.
  sort_strings(entries, 1, n, 0);
  std::rotate(entries.begin() + 1, entries.begin() + 1 + n, entries.begin() + 1 + list.count);
  put_extra_entries(entries, state.current_drive);
  return list;
}

// The list, then the question about the entry picked with Enter, until Enter or Y confirms
// (N shows the list again where it was). Nothing when the list ends on another key or the
// question on Esc: the prompt comes next, the screen made ready for it.
std::optional<Choice> confirm_choice(ViewerState& state, const DirectoryList& list) {
  int count = list.count;
  int key = 0;
  pick_from_list(list.entries, 1, 1, count, key, state.palette.field_text,
                 state.palette.list_highlight, list_rows, list_columns, 0, list_top, list_left);
  for (;;) {
    if (key != console::key_code::enter) {
      erase_list_area(state);
      state.spec_kept = 0;
      erase_count(state, list.count_text);
      return std::nullopt;
    }
    const ListEntry& chosen = list.entries[static_cast<std::size_t>(count)];
    const std::string shown = squeeze_blanks(chosen.text);
    save_screen_area(1, 1, 25, 80, state.screen_buffer);
    clear_area(field_row, field_column, field_row, field_width, state.palette.panel_fill);
    fast_print(fit_text(shown, field_width), 0, field_row, field_column, state.palette.field_text);
    draw_box(state.palette.panel_fill, 1, state.palette.frame, 0, 7, 20, 9, 70);

    int answer_key = 0;
    do {
      std::string answer = "Y";
      ask_yes_no(answer, change_question, answer_key, state.palette.field_text,
                 state.palette.field_text, 8, 21);
    } while (answer_key != no_code && answer_key != console::key_code::enter &&
             answer_key != yes_code && answer_key != console::key_code::esc);

    restore_screen_area(1, 1, 25, 80, state.screen_buffer);
    if (answer_key == console::key_code::esc) {
      // The count text on the status bar is left standing.
      erase_list_area(state);
      state.spec_kept = 0;
      return std::nullopt;
    }
    if (answer_key != no_code) return Choice{shown, chosen.real_name};
    key = redisplay;
    pick_from_list(list.entries, 1, 1, count, key, 0, 0, 0, 0, 0, 0, 0);
  }
}

// The change itself: the single-diskette byte, the drive checks, the new drive or directory,
// and the path line that shows it.
Step change_to_choice(ViewerState& state, const Choice& choice, const std::string& count_text) {
  // A subdirectory counts by its real name, so that one named like a drive entry is still a
  // directory: the drive rules below see only the parent and the drive entries.
  const std::string drive_choice = choice.directory.empty() ? choice.shown : "";
  point_floppy_at_choice(state, drive_choice);
  if (drive_is_ready(drive_to_test(state.current_drive, drive_choice)) == 0) {
    return report(state, Message::drive_not_ready);
  }
  if (is_drive_entry(drive_choice)) set_current_drive(drive_choice.substr(2, 1));
  state.current_drive = std::string(1, static_cast<char>(current_drive_code()));
  upper_case_in_place(state.current_drive);
  state.current_drive += ":";
  if (drive_is_ready(state.current_drive) == 0) return report(state, Message::drive_not_ready);
  // Changing to a drive entry fails and changes nothing, so it is not tried: a directory of
  // that name must not be changed to instead.
  if (!choice.directory.empty()) {
    change_to_listed_directory(choice.directory);
  } else if (!is_drive_entry(drive_choice)) {
    change_directory(choice.shown);
  }
  state.current_directory = directory_of_drive("");
  upper_case_in_place(state.current_directory);
  show_path_line(state);

  erase_list_area(state);
  state.spec_kept = 0;
  erase_count(state, count_text);
  return Step::prompt;
}

}  // namespace

Step browse_directories(ViewerState& state) {
  select_floppy_letter(state, state.current_drive);
  if (drive_is_ready("") == 0) return report(state, Message::drive_not_ready);
  follow_current_directory(state);
  const DirectoryList list = build_directory_list(state);
  fast_print(list.count_text, 0, status_row, name_field_column, state.palette.bar_text);
  const std::optional<Choice> choice = confirm_choice(state, list);
  if (!choice) return Step::prompt;
  return change_to_choice(state, *choice, list.count_text);
}

}  // namespace lorrin
