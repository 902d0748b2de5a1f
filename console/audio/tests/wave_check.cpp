/*
 * Reads 16-bit sound back from disk and measures it by its zero crossings or by its spectrum. Both
 * readers load the entire file and hand a byte range to one shared decoder; a WAV has its header
 * checked first. The spectral measurement windows the samples, transforms them in place and sorts
 * the power of the bins by their distance from the tone's harmonics.
 */
#include "wave_check.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

namespace console::audio::testing {

namespace {

std::vector<unsigned char> slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes are widened before the shift, as one promoted to int could reach the sign bit. `at + 3`
// must lie inside `b`.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::vector<std::int16_t> frames_of(const std::vector<unsigned char>& bytes, std::size_t from,
                                    std::size_t count) {
  std::vector<std::int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto lo = static_cast<unsigned>(bytes[from + 2 * i]);
    const auto hi = static_cast<unsigned>(bytes[from + 2 * i + 1]);
    out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  return out;
}

void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // Bit-reversed order: j counts as i does but carries from the top bit down, so for n = 8, i = 1
  // gives j = 4. The size must be a power of two.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> w_len(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (std::size_t j = 0; j < len / 2; ++j) {
        const std::complex<double> u = a[i + j];
        const std::complex<double> v = a[i + j + len / 2] * w;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
        w *= w_len;
      }
    }
  }
}

}  // namespace

std::vector<std::int16_t> read_wav(const std::filesystem::path& file, int& rate) {
  const std::vector<unsigned char> b = slurp(file);
  // A failure here leaves `rate` untouched; data cut short is found only after `rate` is set.
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF") return {};
  rate = static_cast<int>(u32(b, 24));
  const std::size_t data_bytes = u32(b, 40);
  if (b.size() < 44 + data_bytes) return {};
  return frames_of(b, 44, data_bytes / 2);
}

std::vector<std::int16_t> read_raw(const std::filesystem::path& file) {
  const std::vector<unsigned char> b = slurp(file);
  return frames_of(b, 0, b.size() / 2);
}

double crossing_frequency(std::span<const std::int16_t> samples, int rate) {
  double first = -1.0;
  double last = -1.0;
  int crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const double a = samples[i - 1];
    const double b = samples[i];
    if ((a < 0.0) != (b < 0.0)) {
      // Interpolates between the two samples: -100 then 300 at i = 1 cross at 0.25. The signs
      // differ, so a - b is not zero.
      const double t = static_cast<double>(i - 1) + a / (a - b);
      if (first < 0.0) first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  // Two crossings make a period: 3 crossings over 480 samples at 48000 Hz are one period in 0.01
  // s, 100 Hz.
  return (crossings - 1) / 2.0 / ((last - first) / rate);
}

double alias_margin_db(std::span<const std::int16_t> samples, int rate, double frequency_hz) {
  constexpr std::size_t n = 16384;
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 2.0 * std::numbers::pi * static_cast<double>(i) / (n - 1);
    // The window falls to nearly 0 at both ends, so a tone that does not fit a whole number of
    // periods leaks little into far bins.
    const double window =
        0.35875 - 0.48829 * std::cos(w) + 0.14128 * std::cos(2 * w) - 0.01168 * std::cos(3 * w);
    a[i] = samples[i] * window;
  }
  fft(a);
  const double bin_hz = static_cast<double>(rate) / n;
  constexpr double near_bins = 8.0;  // the window's main lobe and a little more
  double tone = 0.0;
  double other = 0.0;
  for (std::size_t k = 0; k <= n / 2; ++k) {
    const double f = static_cast<double>(k) * bin_hz;
    const double power = std::norm(a[k]);
    // The nearest odd harmonic: 2.6 times the tone gives 3. Energy at even multiples therefore
    // counts as other, while that near the third harmonic and up enters neither sum.
    const double harmonic = std::max(1.0, std::round((f / frequency_hz - 1.0) / 2.0) * 2.0 + 1.0);
    const bool near_harmonic = harmonic * frequency_hz < rate / 2.0 &&
                               std::abs(f - harmonic * frequency_hz) <= near_bins * bin_hz;
    if (near_harmonic && harmonic == 1.0) {
      tone += power;
    } else if (!near_harmonic) {
      other += power;
    }
  }
  return 10.0 * std::log10(tone / std::max(other, 1e-30));
}

}  // namespace console::audio::testing
