#include "terminfo_text.h"

#include <cstdint>
#include <string_view>

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace console::terminfo {

namespace {

std::string* sink = nullptr;

int put_byte(int c) {
  if (sink != nullptr) *sink += static_cast<char>(c);
  return c;
}

// A capability, padding resolved; empty when the terminal lacks it.
void append(std::string& out, const char* capability) {
  if (capability == nullptr) return;
  sink = &out;
  tputs(capability, 1, put_byte);
  sink = nullptr;
}

const char* string_capability(const char* name) {
  char* value = tigetstr(name);
  // (char*) -1 marks a name that is not a string capability.
  if (reinterpret_cast<std::intptr_t>(value) == -1) return nullptr;
  return value;
}

}  // namespace

bool known_terminal(const char* term, int fd, std::string& reset, DirectColour& direct) {
  int status = 0;
  if (setupterm(term, fd, &status) != OK) return false;
  const bool usable = can_address_cursor();
  if (usable) {
    reset = reset_sequence();
    const bool rgb = tigetflag("RGB") > 0;
    direct.shown = rgb || tigetflag("Tc") > 0;
    direct.sent = rgb && tigetnum("colors") > 256;
  }
  del_curterm(cur_term);
  return usable;
}

bool can_address_cursor() {
  return string_capability("cup") != nullptr;
}

std::string reset_sequence() {
  std::string out;
  append(out, string_capability("sgr0"));
  append(out, string_capability("cnorm"));
  append(out, string_capability("rmcup"));
  return out;
}

std::string plain_sequence() {
  std::string out;
  append(out, string_capability("sgr0"));
  return out;
}

std::string cursor_shape_reset() {
  std::string out;
  if (const char* set = string_capability("Ss"); set != nullptr) {
    const char* standard = tiparm(set, 0);
    constexpr std::string_view decscusr_standard = "\x1b[0 q";
    if (standard != nullptr && standard == decscusr_standard) return std::string(standard);
  }
  append(out, string_capability("Se"));
  return out;
}

std::string clear_sequence() {
  std::string out;
  append(out, string_capability("clear"));
  return out;
}

std::string clear_to_end_of_line() {
  std::string out;
  append(out, string_capability("el"));
  return out;
}

std::string move_sequence(int row, int column) {
  std::string out;
  if (const char* cup = string_capability("cup"); cup != nullptr) {
    append(out, tiparm(cup, row - 1, column - 1));
  }
  return out;
}

std::string line_drawing_sequence(char letter) {
  const char* pairs = string_capability("acsc");
  const char* enter = string_capability("smacs");
  const char* leave = string_capability("rmacs");
  if (pairs != nullptr && enter != nullptr && leave != nullptr) {
    for (const char* p = pairs; p[0] != '\0' && p[1] != '\0'; p += 2) {
      if (p[0] != letter) continue;
      std::string out;
      append(out, enter);
      out += p[1];
      append(out, leave);
      return out;
    }
  }
  return letter == 'q' ? "-" : letter == 'x' ? "|" : "+";
}

bool last_cell_scrolls() {
  return tigetflag("am") > 0 && tigetflag("xenl") <= 0;
}

std::string style_sequence(const CellStyle& style) {
  std::string out = plain_sequence();
  if (style.bold) append(out, string_capability("bold"));
  if (style.blink) append(out, string_capability("blink"));
  if (style.reverse) append(out, string_capability("rev"));
  if (style.underline) append(out, string_capability("smul"));
  if (style.hidden) append(out, string_capability("invis"));
  if (const char* setaf = string_capability("setaf"); setaf != nullptr && style.foreground >= 0) {
    append(out, tiparm(setaf, style.foreground));
  }
  if (const char* setab = string_capability("setab"); setab != nullptr && style.background >= 0) {
    append(out, tiparm(setab, style.background));
  }
  return out;
}

}  // namespace console::terminfo
