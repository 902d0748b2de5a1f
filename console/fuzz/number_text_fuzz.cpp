// Reading numbers as the console reads typed ones, and their number text. Properties: no crash
// or undefined behaviour on any text; a single-precision value read back from its printed text
// is within half a unit of its seventh significant digit (a double: of its sixteenth); the text
// holds only a sign, digits, a point and an exponent; a text line input accepts as a whole
// number reads as the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "console/text.h"

namespace {

// A property that does not hold ends the run as a crash, naming the property.
void check(bool condition, const char* property) {
  if (condition) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

// Half a unit of the last of `digits` significant digits of `value`, plus one unit of the
// binary type's own rounding when the text is read back.
template <typename Real>
bool within_half_a_unit(Real value, Real back, int digits) {
  if (value == 0) return back == 0;
  const double magnitude = std::fabs(static_cast<double>(value));
  const double exponent = std::floor(std::log10(magnitude));
  const double half_unit = 0.5 * std::pow(10.0, exponent - (digits - 1));
  const double binary_step = std::fabs(
      static_cast<double>(std::nextafter(value, std::numeric_limits<Real>::max()) - value));
  const double difference = std::fabs(static_cast<double>(back) - static_cast<double>(value));
  return difference <= half_unit * (1 + 1e-9) + binary_step;
}

void check_text(const std::string& text) {
  check(!text.empty() && (text[0] == ' ' || text[0] == '-'),
        "the number text starts with its sign");
  for (const char c : text.substr(1)) {
    check((c >= '0' && c <= '9') || c == '.' || c == 'E' || c == 'D' || c == '+' || c == '-',
          "the number text holds only digits, point and exponent");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = console::text_to_number(text);

  double whole = 0;
  if (console::parse_whole_number(text, whole)) {
    check(whole == value || (std::isnan(whole) && std::isnan(value)),
          "a whole number reads as text_to_number reads it");
  }

  if (std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max()) {
    const auto single = static_cast<float>(value);
    const std::string printed = console::number_to_text(single);
    check_text(printed);
    const auto back = static_cast<float>(console::text_to_number(printed));
    check(within_half_a_unit(single, back, 7),
          "a single read back from its text is within half a unit of its 7th digit");
  }
  if (std::isfinite(value)) {
    const std::string printed = console::number_to_text(value);
    check_text(printed);
    check(within_half_a_unit(value, console::text_to_number(printed), 16),
          "a double read back from its text is within half a unit of its 16th digit");
  }
  return 0;
}
