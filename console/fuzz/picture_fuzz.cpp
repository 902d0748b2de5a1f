// The picture formatter of print_using on any picture and value. Properties: no crash or
// undefined behaviour; every byte of the output is a byte of the picture or one the field
// writes (digits, sign, point, comma, dollar, blank, the overflow mark and the exponent); and a
// picture of a literal, n '#' and a literal formats a whole number as printf's %*d does, the
// literals standing as they are.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/format.h"

namespace {

// A property that does not hold ends the run as a crash, naming the property.
void check(bool condition, const char* property) {
  if (condition) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

// A literal that cannot start or continue a number field.
std::string literal(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c != '#' && c != '$' && c != '.' && c != ',') out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  double value = 0;
  std::memcpy(&value, data, sizeof value);
  const int digits = 1 + data[8] % 15;
  const bool single = (data[9] & 1) != 0;
  const std::string_view picture(reinterpret_cast<const char*>(data + 10), size - 10);
  if (single) value = static_cast<float>(value);
  if (!std::isfinite(value)) return 0;

  // Any picture.
  if (const std::optional<std::string> out = console::format_using(picture, value)) {
    for (const char c : *out) {
      check(picture.find(c) != std::string_view::npos ||
                std::string_view("0123456789 -+.,$%E").find(c) != std::string_view::npos,
            "every output byte is the picture's or one a field writes");
    }
  }

  // A literal, a field of `digits` positions, a literal, and a whole number that fits.
  const std::size_t half = picture.size() / 2;
  const std::string before = literal(picture.substr(0, half));
  const std::string after = literal(picture.substr(half));
  const double limit = std::pow(10.0, digits);
  const double whole = std::fmod(std::trunc(value), value < 0 ? limit / 10 : limit);
  const std::optional<std::string> out = console::format_using(
      before + std::string(static_cast<std::size_t>(digits), '#') + after, whole);
  check(out.has_value(), "a picture with a field formats");
  char expected[64];
  std::snprintf(expected, sizeof expected, "%*lld", digits, static_cast<long long>(whole));
  check(*out == before + expected + after,
        "a whole number in n # is printf %*d between the literals");
  return 0;
}
