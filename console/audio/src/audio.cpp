#include "console/audio.h"

#include "alsa_sink.h"
#include "background_player.h"
#include "silent_sink.h"
#include "wav_sink.h"

namespace console {

namespace {

// The silent sink models a device like the one ALSA would give: 5 ms blocks, 40 ms of buffer.
constexpr int silent_block_frames = audio_sample_rate / 200;
constexpr int silent_buffer_frames = audio_sample_rate / 25;
constexpr int wav_block_frames = 1024;

}  // namespace

std::unique_ptr<SoundPlayer> make_alsa_player(const std::string& device) {
  std::unique_ptr<audio::AlsaSink> sink = audio::AlsaSink::open(device, audio_sample_rate);
  if (!sink) return nullptr;
  return std::make_unique<audio::BackgroundPlayer>(std::move(sink), audio_sample_rate);
}

std::unique_ptr<SoundPlayer> make_silent_player() {
  return std::make_unique<audio::BackgroundPlayer>(
      std::make_unique<audio::SilentSink>(audio_sample_rate, silent_block_frames,
                                          silent_buffer_frames),
      audio_sample_rate);
}

std::unique_ptr<SoundPlayer> make_wav_player(const std::filesystem::path& file) {
  std::unique_ptr<audio::WavSink> sink = audio::WavSink::create(
      file, audio_sample_rate, wav_block_frames, audio::SquareSynth::latency_frames);
  if (!sink) return nullptr;
  return std::make_unique<audio::BackgroundPlayer>(std::move(sink), audio_sample_rate);
}

std::unique_ptr<SoundPlayer> make_audio_player() {
  if (std::unique_ptr<SoundPlayer> alsa = make_alsa_player("default")) return alsa;
  return make_silent_player();
}

}  // namespace console
