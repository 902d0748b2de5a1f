// console-demo: a check of the terminal. Shows the 256 glyphs and the 16 x 8 colours, and
// echoes the PC code of every key pressed. Esc twice leaves; Ctrl+W switches between 80 and
// 40 columns; Ctrl+L reads a line (the cursor shows while it does); Ctrl+E ends with the
// console's error report (to check that path).
#include <array>
#include <string>
#include <string_view>

#include "console/command_line.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace {

using namespace console;

// The wide chart ends at row 20. Row 21 is for the line input, row 22 for the key's code and row
// 23 for the Esc message.
constexpr int key_row = 22;
constexpr int line_row = 21;

// Two digits cover 0 to 255 only: 224 gives 14 and 0, "E0". A larger value would index past the
// digits.
std::string hex2(int value) {
  static constexpr std::string_view digits = "0123456789ABCDEF";
  return {digits[static_cast<std::size_t>(value / 16)],
          digits[static_cast<std::size_t>(value % 16)]};
}

// An unlisted code gives an empty name, and show_key then prints the number alone. The returned
// views point to string literals, so they stay valid after the call.
std::string_view scan_name(int code) {
  struct Named {
    int code;
    std::string_view name;
  };
  static constexpr std::array<Named, 23> names{{
      {scan::f1, "F1"},
      {scan::f2, "F2"},
      {scan::f3, "F3"},
      {scan::f4, "F4"},
      {scan::f5, "F5"},
      {scan::f6, "F6"},
      {scan::f7, "F7"},
      {scan::f8, "F8"},
      {scan::f9, "F9"},
      {scan::f10, "F10"},
      {scan::home, "Home"},
      {scan::up, "Up"},
      {scan::page_up, "PgUp"},
      {scan::left, "Left"},
      {scan::right, "Right"},
      {scan::end, "End"},
      {scan::down, "Down"},
      {scan::page_down, "PgDn"},
      {scan::insert, "Ins"},
      {scan::del, "Del"},
      {scan::ctrl_left, "Ctrl+Left"},
      {scan::ctrl_right, "Ctrl+Right"},
      {scan::ctrl_end, "Ctrl+End"},
  }};
  for (const Named& n : names) {
    if (n.code == code) return n.name;
  }
  return "";
}

std::string_view character_name(int code) {
  switch (code) {
    case 8:
      return "Backspace";
    case 9:
      return "Tab";
    case 13:
      return "Enter";
    case 27:
      return "Esc";
    default:
      return "";
  }
}

// The key's PC code: "Key: 65 A", "Key: 0+59 F1". An unnamed character's glyph is written into
// its cell rather than printed, so that control codes show their pictures instead of acting.
void show_key(const std::string& key) {
  // A char may be signed, so without the cast code 200 could come out as -56. A key of two
  // characters is an extended one, with its scan code in the second. The key must not be empty.
  const int first = static_cast<unsigned char>(key[0]);
  if (key.size() == 2) {
    const int scan_code = static_cast<unsigned char>(key[1]);
    print_text("Key: 0+" + std::to_string(scan_code) + " " + std::string(scan_name(scan_code)));
    return;
  }
  print_text("Key: " + std::to_string(first) + " ");
  if (!character_name(first).empty()) {
    print_text(character_name(first));
    return;
  }
  // The cursor stands just after the number and its space, so the glyph lands there.
  write_cell(cursor_row(), cursor_column(), first);
}

void draw_wide_screen() {
  set_colour(7, 0);
  clear_screen();
  locate(1, 1);
  print_text("Console demo - the 256 glyphs, the colours and the code of every key");
  locate(2, 1);
  print_text("Esc twice: leave  Ctrl+W: 40/80 columns  Ctrl+L: a line  Ctrl+E: error report");
  for (int block = 0; block < 8; ++block) {
    locate(4 + block, 1);
    print_text(hex2(block * 32));
    // Every second column is used, from 5 to 67, which keeps neighbouring glyphs apart. Code 65 is
    // block 2, place 1: row 6, column 7.
    for (int i = 0; i < 32; ++i) write_cell(4 + block, 5 + 2 * i, block * 32 + i);
  }
  for (int background = 0; background < 8; ++background) {
    locate(13 + background, 1);
    // The row before ended in colour 15 on its own background, so the label needs the plain
    // colours again.
    set_colour(7, 0);
    print_text(std::string(1, 'b').append(std::to_string(background)));
    locate(13 + background, 5);
    for (int foreground = 0; foreground < 16; ++foreground) {
      set_colour(foreground, background);
      // Keeps the low digit only: 10 gives "0A" and then "A". Sixteen samples of three characters
      // fill columns 5 to 52.
      const std::string digit = hex2(foreground).substr(1);
      print_text(std::string(1, ' ').append(digit).append(1, ' '));
    }
  }
  // 30 is colour 14 plus 16, which makes the text blink.
  set_colour(30, 1);
  locate(13, 70);
  print_text("Blink");
  set_colour(7, 0);
}

void draw_narrow_screen() {
  set_colour(7, 0);
  clear_screen();
  locate(2, 5);
  print_text(std::string(1, static_cast<char>(201)) + std::string(28, static_cast<char>(205)) +
             std::string(1, static_cast<char>(187)));
  locate(3, 5);
  print_text(std::string(1, static_cast<char>(186)) + "  Console demo, 40 columns " +
             std::string(1, static_cast<char>(186)));
  locate(4, 5);
  print_text(std::string(1, static_cast<char>(200)) + std::string(28, static_cast<char>(205)) +
             std::string(1, static_cast<char>(188)));
  locate(6, 5);
  set_colour(14, 1);
  // Glyph 219 fills its cell with the foreground, while the shade 177 lets the background show
  // through.
  print_text(std::string(6, static_cast<char>(219)) + std::string(6, static_cast<char>(177)));
  set_colour(7, 0);
}

// Draws the chart, then loops: wait for a key, echo it, act on it. The way out by Esc breaks the
// loop and ends the program; Ctrl+E leaves by an error instead.
void console_demo() {
  // Step 1: the chart.
  bool wide = true;
  draw_wide_screen();
  bool escape_before = false;
  for (;;) {
    // Step 2: a key.
    const std::string key = wait_key();
    // Step 3: echo it.
    set_colour(15, 0);
    locate(key_row, 1);
    // Wipes the last echo, which may be longer. At 80 columns, 79 spaces stop short of the last
    // one, so no wrap is due.
    print_spaces(79);
    locate(key_row, 1);
    show_key(key);
    set_colour(7, 0);
    // Step 4: branch.
    if (key == "\x1b") {
      // Any other key clears the flag below, so Esc, A, Esc does not leave.
      if (escape_before) break;
      escape_before = true;
      locate(key_row + 1, 1);
      print_text("Esc again to leave");
      continue;
    }
    escape_before = false;
    locate(key_row + 1, 1);
    print_spaces(30);
    // The error unwinds through this loop to run_program, which records exit status 2.
    if (key == "\x05") locate(0);  // an illegal argument: the console's error report
    if (key == "\x0c") {
      locate(line_row, 1);
      print_spaces(79);
      locate(line_row, 1);
      std::string line;
      input_line("Type a line", line);
      // The prompt and the typed text are wiped before the answer takes their row.
      locate(line_row, 1);
      print_spaces(79);
      locate(line_row, 1);
      print_text("You typed: " + line);
    }
    if (key == "\x17") {
      wide = !wide;
      // The width changes before the drawing, because the wide chart goes up to column 70 and
      // beyond.
      set_text_width(wide ? 80 : 40);
      if (wide) draw_wide_screen();
      if (!wide) draw_narrow_screen();
    }
  }
  locate(key_row + 1, 1);
  print_spaces(30);
  locate(key_row + 1, 1);
  print_text("Bye.", End::newline);
  // Unwinds to run_program by an exception, running destructors on the way.
  end_program();
}

}  // namespace

int main(int argc, char** argv) {
  static constexpr console::CommandLineHelp help{
      .name = "console-demo",
      .synopsis = "",
      .about =
          "A check of the terminal: the 256 glyphs of code page 437, the 16 x 8 colours,\n"
          "and the PC code of every key pressed.\n"
          "\n"
          "Keys:\n"
          "  Esc Esc       leave\n"
          "  Ctrl+W        switch between 80 and 40 columns\n"
          "  Ctrl+L        read a line (the cursor shows while it does)\n"
          "  Ctrl+E        end with the console's error report\n",
  };
  // A command line answered here returns its status before the terminal is taken over.
  if (const auto answered = console::answer_command_line(argc, argv, help)) return *answered;
  return console::run_in_terminal({"console-demo"}, console_demo);
}
