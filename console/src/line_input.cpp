// Prompted line input with "Redo from start" for entries that do not fit the target.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "console_state.h"
#include "output_internal.h"

namespace console {

namespace {

constexpr std::size_t max_line = 255;

// Where an echoed character landed, so Backspace can erase it even after the window scrolled.
struct Echo {
  int row;
  int column;
  long scrolls;
};

void erase_echo(const Echo& echo) {
  ConsoleState& s = state();
  // Row 25 is outside the window: scrolls since the echo did not move it.
  const long row = echo.row > window_rows ? echo.row : echo.row - (s.scroll_count - echo.scrolls);
  s.row = row < 1 ? 1 : static_cast<int>(row);
  s.column = echo.column;
  if (row >= 1) s.screen.at(s.row, s.column) = Cell{32, s.attribute};
}

std::string read_line() {
  ConsoleState& s = state();
  // A handler may read a line while the program reads one: the outer line keeps its cursor.
  struct Active {
    ConsoleState& s;
    bool before;
    ~Active() { s.line_input_active = before; }
  } active{s, s.line_input_active};
  s.line_input_active = true;
  std::string line;
  std::vector<Echo> echoes;
  for (;;) {
    const std::string key = wait_key();
    if (key.size() != 1) continue;  // extended keys do not edit the line
    const auto code = static_cast<std::uint8_t>(key[0]);
    if (code == key_code::enter) break;
    if (code == key_code::backspace) {
      if (!line.empty()) {
        line.pop_back();
        erase_echo(echoes.back());
        echoes.pop_back();
      }
      continue;
    }
    if (code == key_code::esc) {  // Esc abandons what was typed so far
      while (!line.empty()) {
        line.pop_back();
        erase_echo(echoes.back());
        echoes.pop_back();
      }
      continue;
    }
    if (code < 32 || line.size() >= max_line) continue;
    put_glyph(code);
    echoes.push_back(Echo{s.row, s.column - 1, s.scroll_count});
    line += static_cast<char>(code);
  }
  return line;
}

// Text target: a quoted text, or the text up to the end of the line; a comma outside the quotes
// would be a second value, which is malformed.
bool parse_text(std::string_view line, std::string& value) {
  std::size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) {
    value.clear();
    return true;
  }
  if (line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) {
      value = std::string(line.substr(i + 1));
      return true;
    }
    if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return false;
    value = std::string(line.substr(i + 1, close - i - 1));
    return true;
  }
  const std::string_view rest = line.substr(i);
  if (rest.find(',') != std::string_view::npos) return false;
  const std::size_t last = rest.find_last_not_of(' ');
  value = std::string(rest.substr(0, last + 1));
  return true;
}

template <typename Parse>
void input_loop(std::string_view prompt, Parse parse) {
  for (;;) {
    print_text(prompt);
    print_text("? ");
    const std::string line = read_line();
    print_newline();
    if (parse(line)) return;
    print_newline();
    print_text("Redo from start", End::newline);
  }
}

}  // namespace

void input_line(std::string_view prompt, double& target) {
  input_loop(prompt, [&](const std::string& line) { return parse_whole_number(line, target); });
}

void input_line(std::string_view prompt, float& target) {
  // A number beyond single precision would be stored as infinity: ask again instead.
  input_loop(prompt, [&](const std::string& line) {
    double value = 0;
    if (!parse_whole_number(line, value) || std::fabs(value) > std::numeric_limits<float>::max()) {
      return false;
    }
    target = static_cast<float>(value);
    return true;
  });
}

void input_line(std::string_view prompt, std::string& target) {
  input_loop(prompt, [&](const std::string& line) { return parse_text(line, target); });
}

}  // namespace console
