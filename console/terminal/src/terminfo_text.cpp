/*
 * Turns the capabilities of one terminfo entry into ready-to-send strings and callables.
 * known_terminal loads the entry into the library's global cur_term, and what follows reads from
 * there until forget_terminal frees it. Names go through string_capability, which folds both kinds
 * of failure into null, and then through append, which resolves padding. Parametrised strings are
 * either parsed once into a DecimalParameters or handed to tiparm at each call. The padding sink,
 * the colour cache and cur_term are plain globals without locking, so calls must not overlap on
 * different threads.
 */
#include "terminfo_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

// Without this, curses.h defines function-like macros such as move(y, x), which would break the
// std::move(text) calls below.
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>
// The capability names that term.h defines as macros and the code here uses as names.
#undef carriage_return
#undef cursor_left
#undef lines
#undef columns

#include "palette.h"

namespace console::terminfo {

namespace {

// tputs hands its callback nothing but the character, so the destination string travels through
// this pointer. It is non-null only while append runs tputs.
std::string* sink = nullptr;

int put_byte(int c) {
  if (sink != nullptr) *sink += static_cast<char>(c);
  return c;
}

// A capability, padding resolved; empty when the terminal lacks it.
void append(std::string& out, const char* capability) {
  // Null adds nothing, which lets callers pass a string_capability result straight in and build
  // sequences from optional parts.
  if (capability == nullptr) return;
  // Only a delay ($<...>) needs the library's output routine.
  if (std::strstr(capability, "$<") == nullptr) {
    out += capability;
    return;
  }
  sink = &out;
  // The count of 1 is the number of lines affected: a delay marked as proportional is taken for a
  // single line.
  tputs(capability, 1, put_byte);
  sink = nullptr;
}

// tigetstr answers null for an absent capability and -1 for a wrong name or type; both come out as
// null here, so callers need one test. The pointer belongs to the entry that is set up and must
// not be used after forget_terminal.
const char* string_capability(const char* name) {
  char* value = tigetstr(name);
  // (char*) -1 marks a name that is not a string capability.
  if (reinterpret_cast<std::intptr_t>(value) == -1) return nullptr;
  return value;
}

// The capability with its parameters, padding resolved; empty when the terminal lacks it.
template <typename... Numbers>
std::string with_parameters(const char* capability, Numbers... numbers) {
  std::string out;
  if (capability == nullptr) return out;
  // tiparm returns a buffer of the library's that a later call overwrites, so the result is copied
  // into `out` at once.
  append(out, tiparm(capability, numbers...));
  return out;
}

std::string capability_text(const char* name) {
  std::string out;
  append(out, string_capability(name));
  return out;
}

// An ECMA-48 select-graphic-rendition sequence: CSI, digits and semicolons, m.
bool is_sgr(std::string_view text) {
  // The two tests cannot match the same character, so at least three bytes are present and both
  // removals below stay in range. "\x1b[m" and "\x1b[1;31m" pass; "\x1b(B\x1b[m" fails at the
  // prefix.
  if (!text.starts_with("\x1b[") || !text.ends_with('m')) return false;
  text.remove_prefix(2);
  text.remove_suffix(1);
  return text.find_first_not_of("0123456789;") == std::string_view::npos;
}

// A parametrised capability in the form nearly every terminal's entry has: bytes sent as they
// are, the parameters in decimal (%p1%d, %p2%d), perhaps counted from 1 (%i before them), %% for
// a percent sign, and no padding. Formatted here, it takes a few dozen instructions where tiparm
// takes about 2,400 (a sprintf for each parameter), and the writer asks for dozens of moves on a
// full screen. Any other capability is left to tiparm.
class DecimalParameters {
 public:
  // Splits a non-null capability into pieces, each a literal text followed by at most one
  // parameter. "\x1b[%i%p1%d;%p2%dH" becomes {"\x1b[", 1}, {";", 2}, {"H", 0} with offset 1, so
  // calling it with (4, 9) gives "\x1b[5;10H". A null optional means the caller must use tiparm.
  static std::optional<DecimalParameters> of(const char* capability) {
    if (std::strstr(capability, "$<") != nullptr) return std::nullopt;
    DecimalParameters form;
    std::string text;
    for (const char* p = capability; *p != '\0'; ++p) {
      if (*p != '%') {
        text += *p;
        continue;
      }
      ++p;
      // A lone % at the end leaves p on the terminator: each test below then fails at its first
      // character, and the function returns before the loop could step past the end.
      if (*p == '%') {
        text += '%';
      } else if (*p == 'i' && form.pieces_.empty()) {
        // The offset applies to all pieces alike, so %i is accepted only before the first
        // parameter; a later one falls through to the refusal.
        ++form.offset_;
      } else if (p[0] == 'p' && (p[1] == '1' || p[1] == '2') && p[2] == '%' && p[3] == 'd') {
        form.pieces_.push_back({std::move(text), p[1] - '0'});
        // A moved-from string has unspecified contents, so it is emptied before the next piece
        // collects text.
        text.clear();
        // Leaves p on the final d; the loop's own increment steps past it.
        p += 3;
      } else {
        return std::nullopt;
      }
    }
    form.pieces_.push_back({std::move(text), 0});
    return form;
  }

  [[nodiscard]] std::string operator()(int first, int second = 0) const {
    std::string out;
    for (const Piece& piece : pieces_) {
      out += piece.text;
      if (piece.parameter == 0) continue;
      // The longest 32-bit int, -2147483648, takes 11 characters, so to_chars has room for every
      // value and its error code needs no check.
      std::array<char, 12> digits{};
      const int value = (piece.parameter == 1 ? first : second) + offset_;
      const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
      out.append(digits.data(), end);
    }
    return out;
  }

 private:
  struct Piece {
    std::string text;   // sent before the parameter
    int parameter = 0;  // 1 or 2; 0 for the text at the end
  };
  std::vector<Piece> pieces_;
  int offset_ = 0;  // added to both parameters: 1 for each %i
};

// A parametrised capability as the writer's function (empty when the terminal lacks it).
std::function<std::string(int)> one_parameter(const char* name) {
  const char* capability = string_capability(name);
  if (capability == nullptr) return {};
  if (auto form = DecimalParameters::of(capability)) {
    // The closure owns copies of the literal text and no longer refers to the entry, unlike the
    // fallback below, which keeps a pointer into it and calls tiparm each time.
    return [form = std::move(*form)](int n) { return form(n); };
  }
  return [capability](int n) { return with_parameters(capability, n); };
}

// The same with two parameters.
std::function<std::string(int, int)> two_parameters(const char* name) {
  const char* capability = string_capability(name);
  if (capability == nullptr) return {};
  if (auto form = DecimalParameters::of(capability)) {
    return [form = std::move(*form)](int a, int b) { return form(a, b); };
  }
  return [capability](int a, int b) { return with_parameters(capability, a, b); };
}

}  // namespace

namespace {

// What the entry set up says about its colours, worked out once for it.
std::optional<ColourCapabilities> known_colours;

}  // namespace

bool known_terminal(const char* term, int fd, std::string& reset) {
  // The cache describes the previous entry, so it goes before another one is loaded.
  known_colours.reset();
  int status = 0;
  // With a status pointer, setupterm reports failure through its return value; with a null one it
  // would print a message and exit the program.
  if (setupterm(term, fd, &status) != OK) return false;
  // An entry without cursor addressing is freed again, so a false return leaves nothing set up and
  // `reset` untouched.
  if (!can_address_cursor()) {
    forget_terminal();
    return false;
  }
  reset = reset_sequence();
  return true;
}

void forget_terminal() {
  known_colours.reset();
  if (cur_term != nullptr) del_curterm(cur_term);
  // Clearing the pointer makes a repeated call skip the free.
  cur_term = nullptr;
}

ColourCapabilities colour_capabilities() {
  if (known_colours) return *known_colours;
  ColourCapabilities facts;
  // tigetnum gives a negative number for an absent or non-numeric capability, which counts here as
  // no colours.
  facts.colours = std::max(0, tigetnum("colors"));
  const char* setaf = string_capability("setaf");
  facts.sets_colours = setaf != nullptr && facts.colours >= 8;
  facts.shows_direct = tigetflag("RGB") > 0 || tigetflag("Tc") > 0;
  const std::string reset = capability_text("sgr0");
  // sgr0 may carry other bytes around the reset, as in "\x1b(B\x1b[m", so it is searched rather
  // than matched whole. setaf is tried with colour 1 as a sample.
  facts.ecma_sgr =
      (reset.find("\x1b[m") != std::string::npos || reset.find("\x1b[0m") != std::string::npos) &&
      (setaf == nullptr || is_sgr(with_parameters(setaf, 1)));
  for (const char* name : {"bold", "blink", "rev", "smul"}) {
    const std::string text = capability_text(name);
    // A missing attribute does not count against the terminal; one present in another form does,
    // and style_sequence then uses the separate capabilities.
    if (!text.empty() && !is_sgr(text)) facts.ecma_sgr = false;
  }
  facts.erase_keeps_background = tigetflag("bce") > 0;
  known_colours = facts;
  return facts;
}

TerminalControls screen_controls(ColourMode mode, bool exact_size, bool line_feed_moves_down) {
  TerminalControls controls;
  controls.move = two_parameters("cup");
  controls.clear = capability_text("clear");
  controls.erase_to_end_of_line = capability_text("el");
  controls.carriage_return = capability_text("cr");
  if (controls.carriage_return.empty()) controls.carriage_return = "\r";
  // A line feed is offered only if the entry itself uses a bare "\n" to go down or scroll, and
  // output processing will not add a carriage return.
  if (line_feed_moves_down && (capability_text("cud1") == "\n" || capability_text("ind") == "\n")) {
    controls.line_feed = "\n";
  }
  controls.cursor_left = capability_text("cub1");
  controls.right = one_parameter("cuf");
  controls.left = one_parameter("cub");
  controls.up = one_parameter("cuu");
  controls.down = one_parameter("cud");
  controls.to_column = one_parameter("hpa");
  controls.to_row = one_parameter("vpa");
  // Combines the counted and the single-line form. For n = 1 the single form is preferred; for n =
  // 3 the counted one is used, or the single one three times if there is no other. With neither,
  // the function is empty.
  const auto lines = [](const char* many, const char* one) -> std::function<std::string(int)> {
    const std::function<std::string(int)> several = one_parameter(many);
    const std::string single = capability_text(one);
    if (!several && single.empty()) return {};
    return [several, single](int n) -> std::string {
      if (n == 1 && !single.empty()) return std::string(single);
      if (several) return several(n);
      std::string out;
      for (int k = 0; k < n; ++k) out += single;
      return out;
    };
  };
  controls.delete_lines = lines("dl", "dl1");
  controls.insert_lines = lines("il", "il1");
  // Scrolling with them needs the scroll region on the screen's rows, set on entering.
  if (string_capability("csr") == nullptr) {
    controls.delete_lines = {};
    controls.insert_lines = {};
  }
  controls.hide_cursor = capability_text("civis");
  controls.show_cursor = capability_text("cnorm");
  if (string_capability("acsc") != nullptr) {
    controls.line_drawing_on = capability_text("smacs");
    controls.line_drawing_off = capability_text("rmacs");
  }
  const ColourCapabilities colours = colour_capabilities();
  controls.erase_keeps_background = colours.erase_keeps_background;
  controls.last_cell_scrolls = exact_size && last_cell_scrolls();
  controls.ecma_sgr = colours.ecma_sgr;
  controls.colour_parameters = [mode](int colour, bool background) {
    return sgr_colour(colour, background, mode);
  };
  controls.reset_style = capability_text("sgr0");
  controls.bold = capability_text("bold");
  controls.blink = capability_text("blink");
  controls.reverse = capability_text("rev");
  controls.underline = capability_text("smul");
  const char* setaf = string_capability("setaf");
  const char* setab = string_capability("setab");
  controls.colour_sequence = [setaf, setab](int colour, bool background) {
    // A null setaf or setab yields an empty string here, so the closure can be set without
    // checking. Both pointers last only as long as the entry.
    return with_parameters(background ? setab : setaf, colour);
  };
  return controls;
}

int lines() {
  return std::max(0, tigetnum("lines"));
}

int columns() {
  return std::max(0, tigetnum("cols"));
}

std::string enter_sequence(int rows) {
  std::string out = capability_text("smcup");
  append(out, string_capability("enacs"));
  if (const char* csr = string_capability("csr"); csr != nullptr) {
    // csr counts rows from 0, so 24 rows are passed as 0 and 23.
    out += with_parameters(csr, 0, rows - 1);
  }
  return out;
}

std::array<char, 128> line_drawing_characters() {
  std::array<char, 128> sent{};
  const char* pairs = string_capability("acsc");
  if (pairs == nullptr || string_capability("smacs") == nullptr) return sent;
  // Testing both characters of a pair stops an odd-length string before the step of two could jump
  // over its terminator.
  for (const char* p = pairs; p[0] != '\0' && p[1] != '\0'; p += 2) {
    const auto letter = static_cast<unsigned char>(p[0]);
    // The first pair for a letter counts.
    if (letter < 128 && sent[letter] == 0) sent[letter] = p[1];
  }
  return sent;
}

bool can_address_cursor() {
  return string_capability("cup") != nullptr;
}

std::string reset_sequence() {
  std::string out;
  append(out, string_capability("sgr0"));
  // The whole screen as the scroll region, whatever its size: CSI r where the region is set by
  // CSI top;bottom r.
  if (const std::string region = with_parameters(string_capability("csr"), 0, 1);
      region == "\x1b[1;2r") {
    out += "\x1b[r";
  } else if (!region.empty()) {
    // Other forms need real row numbers: 24 lines give 0 to 23, and an entry without a line count
    // gives 0 to 0.
    out += with_parameters(string_capability("csr"), 0, std::max(1, tigetnum("lines")) - 1);
  }
  append(out, string_capability("cnorm"));
  // Leaving comes last because setting the region moves the cursor, while rmcup on many terminals
  // restores the saved position.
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

std::string cursor_shape_sequence(int style) {
  return with_parameters(string_capability("Ss"), style);
}

std::string hide_cursor_sequence() {
  return capability_text("civis");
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
    // cup takes positions counted from 0, so row 1, column 1 is passed as 0, 0.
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
  return std::string(1, line_drawing_stand_in(letter));
}

bool last_cell_scrolls() {
  // xenl marks terminals that hold the wrap back after the last column, so filling the corner does
  // not scroll them. Absent flags read as zero or less.
  return tigetflag("am") > 0 && tigetflag("xenl") <= 0;
}

std::string style_sequence(const CellStyle& style, ColourMode mode) {
  if (colour_capabilities().ecma_sgr) {
    // The leading 0 clears earlier attributes within the same sequence: bold with underline gives
    // "\x1b[0;1;4m". A negative colour adds nothing and so leaves the default from the reset.
    std::string parameters = "0";
    if (style.bold) parameters += ";1";
    if (style.underline) parameters += ";4";
    if (style.blink) parameters += ";5";
    if (style.reverse) parameters += ";7";
    if (style.hidden) parameters += ";8";
    if (style.foreground >= 0) parameters += ";" + sgr_colour(style.foreground, false, mode);
    if (style.background >= 0) parameters += ";" + sgr_colour(style.background, true, mode);
    return "\x1b[" + parameters + "m";
  }
  // The reset must come first, since sgr0 after the attributes would undo them. On this path
  // `mode` plays no part: colour numbers go to setaf and setab as they are.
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
