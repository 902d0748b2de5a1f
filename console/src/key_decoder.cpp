#include "console/internal/key_decoder.h"

#include <array>
#include <cstdint>

#include "console/screen.h"
#include "console/utf8.h"

namespace console {

namespace {

constexpr std::uint8_t esc = 0x1B;

// The keys that terminals send as sequences, and the PC scan codes of each with its modifiers.
enum class Named : std::uint8_t {
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  home,
  up,
  page_up,
  left,
  center,
  right,
  end,
  down,
  page_down,
  insert,
  del,
};

struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;  // 0: the combination has no PC code
};

constexpr std::array<ScanCodes, 23> scan_codes{{
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
    {71, 71, 119, 151},    // Home
    {72, 72, 141, 152},    // Up
    {73, 73, 132, 153},    // Page Up
    {75, 75, 115, 155},    // Left
    {76, 76, 143, 0},      // keypad 5 (centre)
    {77, 77, 116, 157},    // Right
    {79, 79, 117, 159},    // End
    {80, 80, 145, 160},    // Down
    {81, 81, 118, 161},    // Page Down
    {82, 82, 146, 162},    // Insert
    {83, 83, 147, 163},    // Delete
}};

// xterm's modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

Modifiers from_parameter(int parameter) {
  const int bits = parameter > 0 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & (2 | 8)) != 0, (bits & 4) != 0};
}

// The PC keyboard gives Alt precedence over Ctrl over Shift.
std::optional<HostKey> named_key(Named key, Modifiers m) {
  const ScanCodes& codes = scan_codes[static_cast<std::size_t>(key)];
  const std::uint8_t code = m.alt     ? codes.alt
                            : m.ctrl  ? codes.ctrl
                            : m.shift ? codes.shift
                                      : codes.plain;
  if (code == 0) return std::nullopt;
  return HostKey{HostKey::Kind::extended, code};
}

HostKey character(std::uint8_t code) {
  return {HostKey::Kind::character, code};
}
HostKey extended(std::uint8_t code) {
  return {HostKey::Kind::extended, code};
}

enum class Status : std::uint8_t { complete, incomplete };

struct Parse {
  Status status = Status::complete;
  std::size_t consumed = 0;
  std::optional<HostKey> key;
  bool overlong = false;  // a control sequence too long to keep: its rest is to be swallowed
};

Parse incomplete() {
  return {Status::incomplete, 0, std::nullopt};
}
Parse done(std::size_t consumed, std::optional<HostKey> key = std::nullopt) {
  return {Status::complete, consumed, key};
}

bool is_parameter(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool is_intermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool is_final(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

// Numeric parameters separated by ';' (sub-parameters after ':' ignored); an empty one is 0.
std::vector<int> split_parameters(std::string_view text) {
  std::vector<int> values{0};
  bool in_sub_parameter = false;
  for (const char c : text) {
    if (c == ';') {
      values.push_back(0);
      in_sub_parameter = false;
    } else if (c == ':') {
      in_sub_parameter = true;
    } else if (c >= '0' && c <= '9' && !in_sub_parameter && values.back() < 10000) {
      values.back() = values.back() * 10 + (c - '0');
    }
  }
  return values;
}

int parameter(const std::vector<int>& values, std::size_t index, int fallback) {
  return index < values.size() && values[index] != 0 ? values[index] : fallback;
}

// Keys named by a final letter: CSI 1;5C, SS3 P, ...
std::optional<Named> letter_key(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return Named::up;
    case 'B':
      return Named::down;
    case 'C':
      return Named::right;
    case 'D':
      return Named::left;
    case 'E':
      return Named::center;
    case 'F':
      return Named::end;
    case 'H':
      return Named::home;
    case 'P':
      return Named::f1;
    case 'Q':
      return Named::f2;
    case 'R':
      return Named::f3;
    case 'S':
      return Named::f4;
    default:
      return std::nullopt;
  }
}

// Keys named by a number: CSI 15~ and its rxvt forms. Shifted is set for the codes that the
// Linux console and rxvt send for Shift+F3 ... Shift+F10.
std::optional<Named> numbered_key(int number, bool& shifted) {
  shifted = false;
  switch (number) {
    case 1:
    case 7:
      return Named::home;
    case 2:
      return Named::insert;
    case 3:
      return Named::del;
    case 4:
    case 8:
      return Named::end;
    case 5:
      return Named::page_up;
    case 6:
      return Named::page_down;
    case 11:
      return Named::f1;
    case 12:
      return Named::f2;
    case 13:
      return Named::f3;
    case 14:
      return Named::f4;
    case 15:
      return Named::f5;
    case 17:
      return Named::f6;
    case 18:
      return Named::f7;
    case 19:
      return Named::f8;
    case 20:
      return Named::f9;
    case 21:
      return Named::f10;
    case 23:
      return Named::f11;
    case 24:
      return Named::f12;
    default:
      break;
  }
  shifted = true;
  switch (number) {
    case 25:
      return Named::f3;
    case 26:
      return Named::f4;
    case 28:
      return Named::f5;
    case 29:
      return Named::f6;
    case 31:
      return Named::f7;
    case 32:
      return Named::f8;
    case 33:
      return Named::f9;
    case 34:
      return Named::f10;
    default:
      return std::nullopt;
  }
}

std::optional<HostKey> interpret_csi(std::string_view parameters, std::uint8_t final_byte) {
  // Private forms (mouse reports, answers to queries) are never keys.
  if (!parameters.empty() && parameters.front() >= '<' && parameters.front() <= '?') {
    return std::nullopt;
  }
  const std::vector<int> values = split_parameters(parameters);
  if (const auto key = letter_key(final_byte)) {
    return named_key(*key, from_parameter(parameter(values, 1, 1)));
  }
  switch (final_byte) {
    case 'Z':
      return extended(15);  // Shift+Tab
    case 'a':
      return named_key(Named::up, {.shift = true});
    case 'b':
      return named_key(Named::down, {.shift = true});
    case 'c':
      return named_key(Named::right, {.shift = true});
    case 'd':
      return named_key(Named::left, {.shift = true});
    case '~':
    case '^':
    case '$':
    case '@': {
      bool shifted = false;
      const auto key = numbered_key(values[0], shifted);
      if (!key) return std::nullopt;
      Modifiers m = from_parameter(parameter(values, 1, 1));
      m.shift = m.shift || shifted || final_byte == '$' || final_byte == '@';
      m.ctrl = m.ctrl || final_byte == '^' || final_byte == '@';
      return named_key(*key, m);
    }
    default:
      return std::nullopt;
  }
}

std::optional<HostKey> interpret_ss3(std::string_view parameters, std::uint8_t final_byte) {
  const std::vector<int> values = split_parameters(parameters);
  const Modifiers m = from_parameter(values.back() != 0 ? values.back() : 1);
  if (const auto key = letter_key(final_byte)) return named_key(*key, m);
  switch (final_byte) {
    case 'a':
      return named_key(Named::up, {.ctrl = true});  // rxvt's Ctrl+arrows
    case 'b':
      return named_key(Named::down, {.ctrl = true});
    case 'c':
      return named_key(Named::right, {.ctrl = true});
    case 'd':
      return named_key(Named::left, {.ctrl = true});
    case 'M':
      return character(13);  // keypad Enter in application mode
    case 'X':
      return character('=');
    default:
      break;
  }
  if (final_byte >= 'j' && final_byte <= 'y') {
    static constexpr std::string_view keypad = "*+,-./0123456789";
    return character(static_cast<std::uint8_t>(keypad[final_byte - 'j']));
  }
  return std::nullopt;
}

// ESC [ or ESC O followed by parameters and a final byte. `first` is the index after the
// introducer.
Parse parse_control_sequence(std::string_view s, std::size_t first, bool csi, bool timed_out) {
  for (std::size_t j = first; j < s.size(); ++j) {
    const auto b = static_cast<std::uint8_t>(s[j]);
    if (j >= KeyDecoder::max_sequence_bytes) {
      Parse p = done(j);
      p.overlong = true;
      return p;
    }
    // rxvt ends its Shift forms with '$' where the standard has an intermediate byte.
    const bool rxvt_final = csi && b == '$' && j > first;
    if (is_final(b) || rxvt_final) {
      const std::string_view parameters = s.substr(first, j - first);
      return done(j + 1, csi ? interpret_csi(parameters, b) : interpret_ss3(parameters, b));
    }
    if (is_parameter(b)) continue;
    if (csi && is_intermediate(b)) continue;
    // A control byte or any other stray byte breaks the sequence: drop what came before it.
    return done(j);
  }
  if (!timed_out) return incomplete();
  if (s.size() == first) {
    // ESC [ or ESC O on its own: Alt with that key.
    return done(first, extended(csi ? 26 : 24));
  }
  return done(s.size());
}

Parse parse_escape(std::string_view s, bool timed_out) {
  if (s.size() < 2) return timed_out ? done(1, character(esc)) : incomplete();
  const auto next = static_cast<std::uint8_t>(s[1]);
  switch (next) {
    case '[':
      // The Linux console's F1-F5: ESC [ [ A ... ESC [ [ E.
      if (s.size() >= 3 && s[2] == '[') {
        if (s.size() < 4) return timed_out ? done(3) : incomplete();
        const auto letter = static_cast<std::uint8_t>(s[3]);
        if (letter >= 'A' && letter <= 'E') {
          return done(4, named_key(static_cast<Named>(letter - 'A'), {}));
        }
        return done(4);
      }
      return parse_control_sequence(s, 2, true, timed_out);
    case 'O':
      return parse_control_sequence(s, 2, false, timed_out);
    case 0x7F:
    case 8:
      return done(2, extended(14));  // Alt+Backspace
    case 13:
      return done(2, extended(28));  // Alt+Enter
    case 9:
      return done(2, extended(165));  // Alt+Tab
    default:
      break;
  }
  if (const auto code = alt_scan_code(next)) return done(2, extended(*code));
  // Anything else after Esc (another Esc, a control key, a non-ASCII character) was typed after
  // it: the Esc stands alone.
  return done(1, character(esc));
}

Parse parse_utf8(std::string_view s, bool timed_out) {
  const Utf8Char c = decode_utf8(s);
  switch (c.status) {
    case Utf8Char::Status::truncated:
      return timed_out ? done(c.length) : incomplete();
    case Utf8Char::Status::invalid:
      return done(c.length);  // dropped, up to the byte that may start the next key
    case Utf8Char::Status::valid:
      break;
  }
  if (const auto code = unicode_to_cp437(c.scalar); code && *code >= 0x80) {
    return done(c.length, character(*code));
  }
  return done(c.length);
}

Parse parse_one(std::string_view s, bool timed_out) {
  const auto b = static_cast<std::uint8_t>(s[0]);
  if (b == esc) return parse_escape(s, timed_out);
  if (b == 3) return done(1, HostKey{HostKey::Kind::interrupt, 3});
  if (b == 0x7F) return done(1, character(8));
  if (b == 0) return done(1, extended(3));  // Ctrl+@, as the PC keyboard reports Ctrl+2
  if (b < 0x80) return done(1, character(b));
  return parse_utf8(s, timed_out);
}

}  // namespace

std::optional<std::uint8_t> alt_scan_code(std::uint8_t c) {
  // Positions on the US keyboard: shifted symbols share the scan code of their key.
  static constexpr std::string_view rows[] = {"1234567890-=", "!@#$%^&*()_+", "qwertyuiop[]",
                                              "QWERTYUIOP{}", "asdfghjkl;'`", "ASDFGHJKL:\"~",
                                              "\\zxcvbnm,./", "|ZXCVBNM<>?"};
  static constexpr std::uint8_t first_code[] = {120, 120, 16, 16, 30, 30, 43, 43};
  for (std::size_t r = 0; r < std::size(rows); ++r) {
    const std::size_t at = rows[r].find(static_cast<char>(c));
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(first_code[r] + at);
  }
  return std::nullopt;
}

void KeyDecoder::feed(std::string_view bytes, Duration now, std::vector<HostKey>& out) {
  expire(now, out);
  const std::size_t old_size = held_.size();
  held_.append(bytes);
  decode(false, out);
  const std::size_t consumed = old_size + bytes.size() - held_.size();
  if (consumed >= old_size) held_since_ = now;  // only bytes of this call are left
  if (skipping_) skipping_since_ = now;
}

void KeyDecoder::expire(Duration now, std::vector<HostKey>& out) {
  // The rest of an overlong sequence comes at once or not at all: later bytes are typed keys.
  if (skipping_ && now - skipping_since_ >= sequence_timeout) skipping_ = false;
  if (!held_.empty() && now - held_since_ >= timeout()) decode(true, out);
}

std::optional<Duration> KeyDecoder::deadline() const {
  if (held_.empty()) return std::nullopt;
  return held_since_ + timeout();
}

Duration KeyDecoder::timeout() const {
  // Esc, or Esc and one more byte (Alt+[ and Alt+O look like that), may be a person typing.
  const bool typed_escape = held_.size() <= 2 && static_cast<std::uint8_t>(held_[0]) == esc;
  return typed_escape ? escape_timeout : sequence_timeout;
}

void KeyDecoder::decode(bool timed_out, std::vector<HostKey>& out) {
  while (!held_.empty()) {
    if (skipping_) {
      // Swallow the overlong sequence's parameters and its final byte.
      const auto b = static_cast<std::uint8_t>(held_[0]);
      if (is_parameter(b) || is_intermediate(b)) {
        held_.erase(0, 1);
        continue;
      }
      skipping_ = false;
      if (is_final(b)) {
        held_.erase(0, 1);
        continue;
      }
    }
    const Parse p = parse_one(held_, timed_out);
    if (p.status == Status::incomplete) break;
    if (p.key) out.push_back(*p.key);
    if (p.overlong) skipping_ = true;
    held_.erase(0, p.consumed);
  }
}

}  // namespace console
