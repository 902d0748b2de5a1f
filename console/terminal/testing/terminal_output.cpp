#include "console/terminal_output.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/utf8.h"

namespace console::testing {

namespace {

constexpr std::uint8_t esc = 0x1B;

struct Sequence {
  std::size_t length = 0;  // 0: refused
  std::string kind;
};

bool in(int value, std::initializer_list<int> set) {
  for (const int v : set) {
    if (v == value) return true;
  }
  return false;
}

std::vector<int> numbers(std::string_view parameters, bool& well_formed) {
  std::vector<int> values{0};
  well_formed = true;
  for (const char c : parameters) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (values.back() > 100000) well_formed = false;
      values.back() = values.back() * 10 + (c - '0');
    } else {
      well_formed = false;
    }
  }
  return values;
}

// Select Graphic Rendition: attributes on and off, the 8 + 8 colours, and the 256-colour and
// direct forms.
bool allowed_sgr(const std::vector<int>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 38 || v == 48) {
      if (i + 2 < p.size() && p[i + 1] == 5 && p[i + 2] <= 255) {
        i += 2;
        continue;
      }
      if (i + 4 < p.size() && p[i + 1] == 2 && p[i + 2] <= 255 && p[i + 3] <= 255 &&
          p[i + 4] <= 255) {
        i += 4;
        continue;
      }
      return false;
    }
    const bool ok = in(v, {0, 1, 2, 4, 5, 7, 8, 22, 23, 24, 25, 27, 28, 39, 49}) ||
                    (v >= 30 && v <= 37) || (v >= 40 && v <= 47) || (v >= 90 && v <= 97) ||
                    (v >= 100 && v <= 107);
    if (!ok) return false;
  }
  return true;
}

// An SGR's direct colours given with sub-parameters (38:2::R:G:B, or 38:2:R:G:B without the
// colour space; 48 for the background) as the plain form 38;2;R;G;B; nothing for any other use
// of ':'.
std::optional<std::string> direct_colours_as_plain(std::string_view parameters) {
  std::string plain;
  while (true) {
    const std::size_t end = std::min(parameters.find(';'), parameters.size());
    std::string_view group = parameters.substr(0, end);
    if (group.find(':') != std::string_view::npos) {
      if (!group.starts_with("38:2:") && !group.starts_with("48:2:")) return std::nullopt;
      const std::string_view colour = group.substr(0, 2);
      group.remove_prefix(5);
      if (group.starts_with(':')) group.remove_prefix(1);  // the empty colour space
      std::string rgb(group);
      if (std::count(rgb.begin(), rgb.end(), ':') != 2 || rgb.find("::") != std::string::npos ||
          rgb.front() == ':' || rgb.back() == ':') {
        return std::nullopt;
      }
      std::replace(rgb.begin(), rgb.end(), ':', ';');
      plain += std::string(colour) + ";2;" + rgb;
    } else {
      plain += group;
    }
    if (end == parameters.size()) return plain;
    plain += ';';
    parameters.remove_prefix(end + 1);
  }
}

bool allowed_csi(char marker, std::string_view raw_parameters, std::string_view intermediates,
                 char final_byte) {
  std::string parameters(raw_parameters);
  if (raw_parameters.find(':') != std::string_view::npos) {
    if (marker != 0 || !intermediates.empty() || final_byte != 'm') return false;
    const auto plain = direct_colours_as_plain(raw_parameters);
    if (!plain) return false;
    parameters = *plain;
  }
  bool well_formed = false;
  const std::vector<int> p = numbers(parameters, well_formed);
  if (!well_formed) return false;
  if (!intermediates.empty()) {
    // DECSCUSR, the cursor's shape: CSI n SP q.
    return marker == 0 && intermediates == " " && final_byte == 'q' && p.size() == 1 && p[0] <= 6;
  }
  if (marker == '?') {
    // The private modes the host sets and resets: cursor keys, wrap, cursor blink and
    // visibility, the alternate screen.
    if (final_byte != 'h' && final_byte != 'l') return false;
    for (const int mode : p) {
      if (!in(mode, {1, 7, 12, 25, 47, 1047, 1048, 1049})) return false;
    }
    return true;
  }
  if (marker != 0) return false;
  switch (final_byte) {
    case 'm':
      return allowed_sgr(p);
    case 'h':
    case 'l':
      return p.size() == 1 && p[0] == 4;  // insert mode
    case 't':
      // Only the title stack's push and pop that go with the alternate screen; every other
      // window operation is a query or changes the window.
      return p.size() == 3 && (p[0] == 22 || p[0] == 23) && p[1] == 0 && p[2] == 0;
    case 'H':
    case 'f':
    case 'r':
      return p.size() <= 2;
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'I':
    case 'Z':
    case '`':
    case 'a':
    case 'b':
    case 'd':
    case 'e':
    case 'K':
    case 'J':
    case 'X':
    case '@':
    case 'P':
    case 'L':
    case 'M':
    case 'S':
    case 'T':
      return p.size() == 1;
    default:
      return false;  // n (status reports), c (attributes), x, and everything else
  }
}

Sequence control_sequence(std::string_view s) {
  // s starts with ESC [.
  std::size_t i = 2;
  char marker = 0;
  if (i < s.size() && (s[i] == '?' || s[i] == '>' || s[i] == '<' || s[i] == '=')) marker = s[i++];
  const std::size_t parameters_start = i;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';' || s[i] == ':')) ++i;
  const std::string_view parameters = s.substr(parameters_start, i - parameters_start);
  const std::size_t intermediates_start = i;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
  const std::string_view intermediates = s.substr(intermediates_start, i - intermediates_start);
  if (i >= s.size() || s[i] < 0x40 || s[i] > 0x7E) return {};
  const char final_byte = s[i];
  std::string kind = "CSI ";
  if (marker != 0) kind += marker;
  kind += intermediates;
  kind += final_byte;
  if (!allowed_csi(marker, parameters, intermediates, final_byte)) return {};
  return {i + 1, kind};
}

Sequence escape_sequence(std::string_view s) {
  if (s.size() < 2) return {};
  const char next = s[1];
  if (next == '[') return control_sequence(s);
  // Character sets G0/G1 as US ASCII or line drawing.
  if ((next == '(' || next == ')') && s.size() >= 3 && (s[2] == 'B' || s[2] == '0')) {
    return {3, std::string("ESC ") + next + s[2]};
  }
  // The DEC line widths: single (5) and double (6); not the double-height halves or the
  // screen alignment test, which fills the screen.
  if (next == '#' && s.size() >= 3 && (s[2] == '5' || s[2] == '6')) {
    return {3, std::string("ESC #") + s[2]};
  }
  // Keypad modes, cursor save and restore, index, reverse index, next line.
  if (next == '=' || next == '>' || next == '7' || next == '8' || next == 'M' || next == 'D' ||
      next == 'E') {
    return {2, std::string("ESC ") + next};
  }
  // ESC ] OSC, ESC P DCS, ESC _ APC, ESC ^ PM, ESC X SOS, ESC c reset, and the rest.
  return {};
}

// Length of the UTF-8 character at the start of s when it is a printable one, else 0.
std::size_t printable_utf8(std::string_view s) {
  const console::Utf8Char c = console::decode_utf8(s);
  const bool c1 = c.scalar >= 0x80 && c.scalar <= 0x9F;
  return c.status == console::Utf8Char::Status::valid && c.scalar >= 0x80 && !c1 ? c.length : 0;
}

}  // namespace

OutputCheck check_terminal_output(std::string_view bytes) {
  OutputCheck check;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::string_view rest = bytes.substr(i);
    const auto b = static_cast<std::uint8_t>(rest[0]);
    std::size_t length = 0;
    if (b == esc) {
      const Sequence sequence = escape_sequence(rest);
      length = sequence.length;
      if (length > 0) ++check.counts[sequence.kind];
    } else if (b == '\r' || b == '\n' || b == '\b') {
      length = 1;
      ++check.counts[b == '\r' ? "CR" : b == '\n' ? "LF" : "BS"];
    } else if (b >= 0x20 && b < 0x7F) {
      length = 1;
      ++check.text_characters;
    } else if (b >= 0x80) {
      length = printable_utf8(rest);
      if (length > 0) ++check.text_characters;
    }
    if (length == 0) {
      check.refused = std::string(rest.substr(0, 16));
      check.refused_at = i;
      return check;
    }
    i += length;
  }
  return check;
}

std::string escaped(std::string_view bytes) {
  static constexpr std::string_view hex = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

}  // namespace console::testing
