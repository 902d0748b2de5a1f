#include "console/text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "console/format.h"
#include "console/internal/failure.h"

namespace console {

namespace {

constexpr int max_text_length = 32767;
// Larger than any text's count of digits, so sums of it with a digit position cannot overflow.
constexpr long long exponent_limit = 1'000'000'000'000LL;

bool is_skipped_space(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value of one hexadecimal or octal digit, or -1 when c is none in that base.
int digit_value(char c, int base) {
  int value = -1;
  if (is_digit(c)) {
    value = c - '0';
  } else if (base == 16 && upper(c) >= 'A' && upper(c) <= 'F') {
    value = upper(c) - 'A' + 10;
  }
  return value < base ? value : -1;
}

// The leading number of a text: its value, where it ends, and whether there was one at all.
struct ScannedNumber {
  double value = 0;
  std::size_t end = 0;
  bool found = false;
};

ScannedNumber scan_based(std::string_view text, std::size_t pos) {
  ScannedNumber result;
  int base = 8;
  ++pos;  // the ampersand
  if (pos < text.size() && upper(text[pos]) == 'H') {
    base = 16;
    ++pos;
  } else if (pos < text.size() && upper(text[pos]) == 'O') {
    ++pos;
  }
  for (; pos < text.size() && digit_value(text[pos], base) >= 0; ++pos) {
    result.value = result.value * base + digit_value(text[pos], base);
    result.found = true;
  }
  result.end = pos;
  return result;
}

ScannedNumber scan_decimal(std::string_view text, std::size_t pos) {
  ScannedNumber result;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // The number in the form strtod reads in every locale: the digits without the point, then
  // "e" and the exponent that puts the point back.
  std::string normal;
  long long fraction_digits = 0;
  bool point = false;
  bool digits = false;
  // The power of ten of the first significant digit, before the written exponent: whether a
  // value beyond the double range is too large or too small follows from it, not from the sign
  // of the exponent ("2" and 308 zeros with "E-0" is too large).
  long long leading_power = 0;
  bool significant = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (is_digit(c)) {
      digits = true;
      if (!point && (significant || c != '0')) {
        if (significant) ++leading_power;
        significant = true;
      } else if (point && !significant) {
        --leading_power;
        significant = c != '0';
      }
    } else if (c == '.' && !point) {
      point = true;
      continue;
    } else {
      break;
    }
    normal += c;
    if (point) ++fraction_digits;
  }
  if (!digits) return result;
  long long written_exponent = 0;
  if (pos < text.size() && (upper(text[pos]) == 'E' || upper(text[pos]) == 'D')) {
    std::size_t exponent_pos = pos + 1;
    bool negative_exponent = false;
    if (exponent_pos < text.size() && (text[exponent_pos] == '+' || text[exponent_pos] == '-')) {
      negative_exponent = text[exponent_pos] == '-';
      ++exponent_pos;
    }
    // Only an exponent with digits belongs to the number.
    if (exponent_pos < text.size() && is_digit(text[exponent_pos])) {
      for (; exponent_pos < text.size() && is_digit(text[exponent_pos]); ++exponent_pos) {
        // Far beyond any double either way; kept there so that it cannot overflow.
        if (written_exponent < exponent_limit) {
          written_exponent = written_exponent * 10 + (text[exponent_pos] - '0');
        }
      }
      if (negative_exponent) written_exponent = -written_exponent;
      pos = exponent_pos;
    }
  }
  normal += 'e';
  normal += std::to_string(written_exponent - fraction_digits);
  // errno is the caller's: what it held (a failed write not yet reported) stays.
  const int caller_errno = errno;
  errno = 0;
  result.value = std::strtod(normal.c_str(), nullptr);
  const bool out_of_range = errno == ERANGE;
  errno = caller_errno;
  // strtod also reports a subnormal result as out of range; only an overflow to infinity or an
  // underflow to zero is one here.
  if (out_of_range && (result.value == 0 || std::isinf(result.value))) {
    // Out of range is either above the largest double or below the smallest one.
    result.value =
        leading_power + written_exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  if (negative) result.value = -result.value;
  result.end = pos;
  result.found = true;
  return result;
}

ScannedNumber scan_number(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && is_skipped_space(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '&') return scan_based(text, pos);
  ScannedNumber result = scan_decimal(text, pos);
  if (!result.found) result.end = pos;
  return result;
}

void check_count(int n, std::string_view operation) {
  if (n < 0) fail(operation);
}

}  // namespace

std::string number_to_text(float value) {
  return format_single(value);
}
std::string number_to_text(double value) {
  return format_double(value);
}
std::string number_to_text(int value) {
  return format_integer(value);
}

double text_to_number(std::string_view text) {
  return scan_number(text).value;
}

bool parse_whole_number(std::string_view text, double& value) {
  const ScannedNumber number = scan_number(text);
  if (!number.found) {
    // Nothing but blanks reads as 0; a lone sign, point or "&H" is no number.
    if (text.find_first_not_of(" \t\n") != std::string_view::npos) return false;
    value = 0;
    return true;
  }
  std::size_t pos = number.end;
  while (pos < text.size() && is_skipped_space(text[pos])) ++pos;
  // A number beyond every double is no value a program could use: the line is asked for again.
  if (pos != text.size() || !std::isfinite(number.value)) return false;
  value = number.value;
  return true;
}

std::string repeat_char(int n, int code) {
  if (n < 0 || n > max_text_length || code < 0 || code > 255) fail("repeat_char");
  return std::string(static_cast<std::size_t>(n), static_cast<char>(code));
}

std::string repeat_char(int n, std::string_view text) {
  if (text.empty()) fail("repeat_char");
  return repeat_char(n, static_cast<unsigned char>(text.front()));
}

std::string blank_text(int n) {
  if (n < 0 || n > max_text_length) fail("blank_text");
  return std::string(static_cast<std::size_t>(n), ' ');
}

std::string left_text(std::string_view text, int n) {
  check_count(n, "left_text");
  return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string right_text(std::string_view text, int n) {
  check_count(n, "right_text");
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(n));
  return std::string(text.substr(text.size() - count));
}

std::string mid_text(std::string_view text, int start, int n) {
  if (start < 1) fail("mid_text");
  check_count(n, "mid_text");
  const auto first = static_cast<std::size_t>(start - 1);
  if (first >= text.size()) return {};
  return std::string(text.substr(first, static_cast<std::size_t>(n)));
}

std::string char_of_code(int code) {
  if (code < 0 || code > 255) fail("char_of_code");
  return std::string(1, static_cast<char>(code));
}

int code_of_char(std::string_view text) {
  if (text.empty()) fail("code_of_char");
  return static_cast<unsigned char>(text.front());
}

std::string upper_text(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upper(c);
  return result;
}

std::string lower_text(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

int find_text(int start, std::string_view text, std::string_view pattern) {
  if (start < 1) fail("find_text");
  const auto first = static_cast<std::size_t>(start - 1);
  // An empty pattern is found where the search starts, as long as that is inside the text.
  if (first >= text.size()) return 0;
  const std::size_t found = text.find(pattern, first);
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

}  // namespace console
