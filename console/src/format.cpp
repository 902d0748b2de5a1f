#include "console/format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace console {

namespace {

// A non-negative decimal value: 0.d1 d2 d3 ... scaled so that d1 stands at 10^exponent. Both the
// number text and the pictures round this exact form, never a value already cut by the library's
// own shortest-digits printing.
struct Decimal {
  std::string digits;  // significant digits without leading or trailing zeros; empty for zero
  int exponent = 0;    // decimal place of the first digit

  [[nodiscard]] bool is_zero() const { return digits.empty(); }
  // The digit standing at 10^place ('0' outside the digits).
  [[nodiscard]] char digit_at(int place) const {
    const int index = exponent - place;
    if (index < 0 || index >= static_cast<int>(digits.size())) return '0';
    return digits[static_cast<std::size_t>(index)];
  }
};

void strip_trailing_zeros(Decimal& decimal) {
  while (!decimal.digits.empty() && decimal.digits.back() == '0') decimal.digits.pop_back();
}

// A whole number in base 10^9 limbs, least significant first: enough arithmetic for the exact
// decimal expansion of a double, which the standard library of every toolchain we build with
// cannot give (not all of them have a floating-point std::to_chars).
class BigWhole {
 public:
  explicit BigWhole(std::uint64_t value) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(value % limb_base));
      value /= limb_base;
    } while (value != 0);
  }

  // factor < 2^32, so a limb times it plus the carry stays below 2^64.
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % limb_base);
      carry = product / limb_base;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % limb_base));
      carry /= limb_base;
    }
  }

  [[nodiscard]] std::string digits() const {
    std::string text = std::to_string(limbs_.back());
    for (auto limb = limbs_.rbegin() + 1; limb != limbs_.rend(); ++limb) {
      const std::string part = std::to_string(*limb);
      text.append(9 - part.size(), '0');
      text += part;
    }
    return text;
  }

 private:
  static constexpr std::uint64_t limb_base = 1'000'000'000;
  std::vector<std::uint32_t> limbs_;
};

// The exact decimal expansion of |value| (finite). |value| is m x 2^e with a whole m below
// 2^53: for e >= 0 that is a whole number; for e < 0 it is m x 5^-e shifted -e decimal places.
Decimal exact_decimal(double value) {
  Decimal result;
  value = std::fabs(value);
  if (value == 0) return result;
  // m and e straight from the double's bits (taken apart by hand rather than by frexp, which
  // would bring in the maths library for the terminal programs): a 52-bit fraction below the
  // implicit leading 1 and an exponent biased by 1023; below the smallest normal value the
  // exponent field is 0 and there is no implicit 1.
  constexpr int fraction_bits = std::numeric_limits<double>::digits - 1;
  constexpr int exponent_bias = std::numeric_limits<double>::max_exponent - 1;
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);  // (Emscripten's library has no std::bit_cast)
  const auto biased_exponent = static_cast<int>(bits >> fraction_bits);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << fraction_bits) - 1);
  int twos = 1 - exponent_bias - fraction_bits;
  if (biased_exponent != 0) {
    mantissa |= std::uint64_t{1} << fraction_bits;
    twos = biased_exponent - exponent_bias - fraction_bits;
  }
  BigWhole whole(mantissa);
  const int decimal_shift = twos < 0 ? twos : 0;
  // Powers in steps that keep the factor below 2^32: 2^31 and 5^13.
  for (; twos >= 31; twos -= 31) whole.multiply(std::uint32_t{1} << 31);
  if (twos > 0) whole.multiply(std::uint32_t{1} << twos);
  for (int fives = -decimal_shift; fives > 0; fives -= 13) {
    std::uint32_t factor = 1;
    for (int i = 0; i < std::min(fives, 13); ++i) factor *= 5;
    whole.multiply(factor);
  }
  result.digits = whole.digits();
  result.exponent = static_cast<int>(result.digits.size()) - 1 + decimal_shift;
  strip_trailing_zeros(result);
  return result;
}

// Keeps the first `count` significant digits, rounding half up on the digits dropped (the
// expansion is exact, so a first dropped digit of 5 or more means at least one half).
Decimal round_to_digits(Decimal decimal, int count) {
  if (count >= static_cast<int>(decimal.digits.size())) return decimal;
  if (count < 0) return Decimal{};
  const bool round_up = decimal.digits[static_cast<std::size_t>(count)] >= '5';
  decimal.digits.resize(static_cast<std::size_t>(count));
  if (round_up) {
    int index = count - 1;
    while (index >= 0 && decimal.digits[static_cast<std::size_t>(index)] == '9') {
      decimal.digits[static_cast<std::size_t>(index)] = '0';
      --index;
    }
    if (index >= 0) {
      ++decimal.digits[static_cast<std::size_t>(index)];
    } else {
      decimal.digits.insert(decimal.digits.begin(), '1');
      ++decimal.exponent;
    }
  }
  strip_trailing_zeros(decimal);
  if (decimal.is_zero()) decimal.exponent = 0;
  return decimal;
}

// Rounds half up at the place 10^-decimals.
Decimal round_to_places(const Decimal& decimal, int decimals) {
  if (decimal.is_zero()) return decimal;
  return round_to_digits(decimal, decimal.exponent + decimals + 1);
}

std::string non_finite_text(double value) {
  if (std::isnan(value)) return " NAN";
  return value < 0 ? "-INF" : " INF";
}

// The number text with `precision` significant digits: fixed notation while the digits and the
// zeros the point needs fit in that many positions, otherwise scientific with `exponent_letter`.
std::string number_text(double value, int precision, char exponent_letter) {
  if (!std::isfinite(value)) return non_finite_text(value);
  std::string text(1, value < 0 ? '-' : ' ');
  const Decimal decimal = round_to_digits(exact_decimal(value), precision);
  if (decimal.is_zero()) return text + "0";
  const int n = static_cast<int>(decimal.digits.size());
  const int e = decimal.exponent - (n - 1);  // the value is digits x 10^e
  if (std::abs(e) <= precision && e + n <= precision) {
    if (e >= 0) return text + decimal.digits + std::string(static_cast<std::size_t>(e), '0');
    const int integer_digits = n + e;
    if (integer_digits > 0) {
      const auto split = static_cast<std::size_t>(integer_digits);
      return text + decimal.digits.substr(0, split) + "." + decimal.digits.substr(split);
    }
    return text + "." + std::string(static_cast<std::size_t>(-integer_digits), '0') +
           decimal.digits;
  }
  text += decimal.digits[0];
  if (n > 1) text += "." + decimal.digits.substr(1);
  text += exponent_letter;
  text += decimal.exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(decimal.exponent);
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

// The number field of a picture: where it stands and what it asks for.
struct Field {
  std::size_t begin = 0;
  std::size_t end = 0;        // one past the last field character
  int integer_positions = 0;  // P: digit positions, "$$" as two, each comma as one
  int decimals = 0;           // F
  bool point = false;
  bool dollar = false;
  bool commas = false;
};

// Largest field print_using accepts, point and decimal places included.
constexpr int max_field_positions = 24;

std::optional<Field> find_field(std::string_view picture) {
  const auto at = [&](std::size_t i) { return i < picture.size() ? picture[i] : '\0'; };
  std::size_t start = 0;
  while (start < picture.size()) {
    const char c = picture[start];
    if (c == '#' || (c == '$' && at(start + 1) == '$') || (c == '.' && at(start + 1) == '#')) {
      break;
    }
    ++start;
  }
  if (start == picture.size()) return std::nullopt;

  Field field;
  field.begin = start;
  std::size_t i = start;
  if (picture[i] == '$') {
    field.dollar = true;
    field.integer_positions = 2;
    i += 2;
  }
  for (; i < picture.size(); ++i) {
    const char c = picture[i];
    if (c == '#') {
      ++(field.point ? field.decimals : field.integer_positions);
    } else if (c == ',' && !field.point) {
      field.commas = true;
      ++field.integer_positions;
    } else if (c == '.' && !field.point && at(i + 1) == '#') {
      field.point = true;
    } else {
      break;
    }
  }
  field.end = i;
  return field;
}

// Integer digits of a rounded value, with a comma before every third digit from the point.
std::string integer_part(const Decimal& decimal, int integer_digits, bool commas) {
  std::string text;
  for (int place = integer_digits - 1; place >= 0; --place) {
    text += decimal.digit_at(place);
    if (commas && place > 0 && place % 3 == 0) text += ',';
  }
  return text;
}

std::string fraction_part(const Decimal& decimal, const Field& field) {
  if (!field.point) return {};
  std::string text = ".";
  for (int place = -1; place >= -field.decimals; --place) text += decimal.digit_at(place);
  return text;
}

// The number as the field shows it, "%" included when it does not fit.
std::string format_field(const Field& field, double value) {
  if (!std::isfinite(value)) return "%" + non_finite_text(value);
  const bool negative = value < 0;
  const int sign_width = negative ? 1 : 0;
  const int dollar_width = field.dollar ? 1 : 0;
  const std::string sign = negative ? "-" : "";
  const std::string dollar = field.dollar ? "$" : "";
  const Decimal exact = exact_decimal(value);

  const Decimal rounded = round_to_places(exact, field.decimals);
  const int integer_digits = rounded.is_zero() ? 0 : std::max(0, rounded.exponent + 1);
  const int separators = field.commas && integer_digits > 0 ? (integer_digits - 1) / 3 : 0;
  const int needed = integer_digits + separators + dollar_width + sign_width;
  const std::string digits =
      integer_part(rounded, integer_digits, field.commas) + fraction_part(rounded, field);

  if (needed <= field.integer_positions) {
    int fill = field.integer_positions - needed;
    std::string zero;
    if (integer_digits == 0 && fill > 0) {
      zero = "0";
      --fill;
    }
    return std::string(static_cast<std::size_t>(fill), ' ') + sign + dollar + zero + digits;
  }
  if (needed - field.integer_positions <= 4) return "%" + sign + dollar + digits;

  // Far too wide: a mantissa that keeps one position free for the sign, and an exponent.
  const int mantissa_digits = std::max(1, field.integer_positions - (field.dollar ? 2 : 1));
  const Decimal mantissa = round_to_digits(exact, mantissa_digits + field.decimals);
  const int exponent = mantissa.exponent - (mantissa_digits - 1);
  Decimal shifted = mantissa;
  shifted.exponent = mantissa_digits - 1;
  const int fill =
      std::max(0, field.integer_positions - mantissa_digits - dollar_width - sign_width);
  std::string text = "%" + std::string(static_cast<std::size_t>(fill), ' ') + sign + dollar +
                     integer_part(shifted, mantissa_digits, false) + fraction_part(shifted, field);
  text += exponent < 0 ? "E-" : "E+";
  if (std::abs(exponent) < 10) text += '0';
  text += std::to_string(std::abs(exponent));
  return text;
}

}  // namespace

std::string format_single(float value) {
  return number_text(value, 7, 'E');
}

std::string format_double(double value) {
  return number_text(value, 16, 'D');
}

std::string format_integer(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(std::abs(static_cast<long long>(value)));
}

std::optional<std::string> format_using(std::string_view picture, double value) {
  const std::optional<Field> field = find_field(picture);
  if (!field) return std::nullopt;
  const int positions = field->integer_positions + (field->point ? 1 : 0) + field->decimals;
  if (positions > max_field_positions) return std::nullopt;
  std::string text(picture.substr(0, field->begin));
  text += format_field(*field, value);
  text += picture.substr(field->end);
  return text;
}

}  // namespace console
