// Small signal checks for rendered sound: reading files, zero crossings, spectra.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace console::audio::testing {

// The samples of a 16-bit mono PCM WAV file; `rate` gets its sample rate. Empty when unreadable.
std::vector<std::int16_t> read_wav(const std::filesystem::path& file, int& rate);
// The samples of a raw file of 16-bit little-endian mono frames.
std::vector<std::int16_t> read_raw(const std::filesystem::path& file);

// Frequency from the zero crossings between the first and the last crossing of `samples`.
double crossing_frequency(std::span<const std::int16_t> samples, int rate);

// The band-limited quality of a steady tone of `frequency_hz`: the energy near the fundamental
// over the energy that lies near no harmonic below the folding frequency (aliases and noise), in
// dB. `samples` must hold at least 16384 frames of the tone.
double alias_margin_db(std::span<const std::int16_t> samples, int rate, double frequency_hz);

}  // namespace console::audio::testing
