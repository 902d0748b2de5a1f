// The sound output of the console: a background player that works the sound queue with exact
// timing and renders band-limited square waves into a sink (the sound device through ALSA, a
// silent sink that keeps the device's timing, or a WAV file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "console/host.h"

namespace console {

// Frames per second of every sink, and frames of one queue unit (1/400 s).
inline constexpr int audio_sample_rate = 48000;
inline constexpr int frames_per_unit = audio_sample_rate / 400;
// Entries the background player's queue holds.
inline constexpr std::size_t audio_queue_capacity = 64;
// The most sound data a WAV file can hold: its sizes are 32-bit, and the RIFF size counts 36
// bytes of header besides the data.
inline constexpr std::int64_t wav_data_limit_bytes = 0xFFFF'FFFFLL - 36;

// The environment variable that chooses the sound device: an ALSA device name ("hw:1",
// "plughw:0,0", ...), or "none" for silence with the device's timing. Unset or empty: "default".
inline constexpr const char* sound_device_variable = "PCC_SOUND_DEVICE";
inline constexpr std::string_view no_sound_device = "none";
// The device the variable names now ("default" when it names none).
[[nodiscard]] std::string chosen_sound_device();

// The best player this machine offers: the chosen ALSA device ("default" reaches PipeWire and
// PulseAudio desktops as well), or, where it is "none" or cannot be opened, a silent player with
// the same timing. `silent_fallback`, when given, is set when a device was asked for but could not
// be opened.
[[nodiscard]] std::unique_ptr<SoundPlayer> make_audio_player(bool* silent_fallback = nullptr);

// A player on the named ALSA device ("default", "null", "hw:0", ...); null when it cannot be
// opened. ALSA's own error printing is silenced.
[[nodiscard]] std::unique_ptr<SoundPlayer> make_alsa_player(const std::string& device);

// A player that sounds nothing but keeps real time exactly as a device would, with the same lead.
[[nodiscard]] std::unique_ptr<SoundPlayer> make_silent_player();

// A player that renders into a WAV file (48 kHz, mono, 16-bit) on a clock of its own: time passes
// only when advance_to moves it on, as a host's virtual clock does in its waits, and the file then
// holds exactly what a device without latency would have played by that time (a stop cuts the
// sound where the clock stands). Rendering runs as fast as the machine can.
//
// The file gets its final name only once it is complete: a regular file is written under a
// temporary name beside it and renamed at shut_down; after any failure nothing is left.
class FilePlayer : public SoundPlayer {
 public:
  // The player's clock, starting at 0.
  [[nodiscard]] virtual Duration now() = 0;
  // Moves the clock on to `time` (never back) and returns once everything up to then has been
  // rendered.
  virtual void advance_to(Duration time) = 0;
  // After shut_down: empty when the file is complete, otherwise why it could not be written.
  [[nodiscard]] virtual std::string error() = 0;
};

// Null, with `error` set to the reason, when the file cannot be created.
[[nodiscard]] std::unique_ptr<FilePlayer> make_wav_player(const std::filesystem::path& file,
                                                          std::string& error);

}  // namespace console
