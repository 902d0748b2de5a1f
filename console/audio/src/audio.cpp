/*
 * Puts a BackgroundPlayer, with its own rendering thread, on one of three sinks: ALSA, silent or
 * WAV. The environment's choice goes to ALSA first and drops to the silent sink when no device
 * opens. The WAV variant adds a clock that the program moves by hand: the sink hands it to the
 * player thread, which renders up to it. shut_down ends that thread before the file is finished.
 */
#include "console/audio.h"

#include <algorithm>
#include <cstdlib>

#include "alsa_sink.h"
#include "background_player.h"
#include "silent_sink.h"
#include "wav_sink.h"

namespace console {

namespace {

// An upper bound, about 21 ms of sound; the player cuts a block short where the clock stands.
constexpr int wav_block_frames = 1024;

}  // namespace

std::unique_ptr<SoundPlayer> make_alsa_player(const std::string& device) {
  std::unique_ptr<audio::AlsaSink> sink = audio::AlsaSink::open(device, audio_sample_rate);
  if (!sink) return nullptr;
  return std::make_unique<audio::BackgroundPlayer>(std::move(sink), audio_sample_rate);
}

std::unique_ptr<SoundPlayer> make_silent_player() {
  return std::make_unique<audio::BackgroundPlayer>(
      std::make_unique<audio::SilentSink>(audio_sample_rate), audio_sample_rate);
}

namespace {

// The background player on a WAV sink, with the sink's clock as the player's.
class WavFilePlayer final : public FilePlayer {
 public:
  // sink_ is declared before player_, so the raw pointer is taken before the move empties `sink`.
  explicit WavFilePlayer(std::unique_ptr<audio::WavSink> sink)
      : sink_(sink.get()), player_(std::move(sink), audio_sample_rate) {}

  [[nodiscard]] std::size_t capacity() const override { return player_.capacity(); }
  [[nodiscard]] bool try_push(SoundEntry entry) override { return player_.try_push(entry); }
  [[nodiscard]] std::size_t pending() override { return player_.pending(); }
  [[nodiscard]] Duration time_to_next_change() override { return player_.time_to_next_change(); }
  void stop_all() override { player_.stop_all(); }
  void beep() override { player_.beep(); }
  void shut_down() override {
    player_.shut_down();
    // The player has written its tail and joined its thread by now; the flag keeps a second call
    // from finishing the sink again.
    if (!finished_) {
      finished_ = true;
      error_ = sink_->finish();
    }
  }
  [[nodiscard]] std::string error() override { return error_; }

  // The clock stands on whole frames; its time is the first nanosecond of the frame, so that
  // moving it on by a rounded-up wait always lands on the frame meant.
  [[nodiscard]] Duration now() override {
    // Frame 1 begins at 20833.3 ns and gives 20834, which advance_to turns back into 1; 20833
    // would give 0.
    return Duration{(frames_ * 1'000'000'000 + audio_sample_rate - 1) / audio_sample_rate};
  }
  void advance_to(Duration time) override {
    frames_ = std::max(frames_, time.count() * audio_sample_rate / 1'000'000'000);
    // The clock must move before the wait, since the player thread renders queued entries no
    // further than the sink's clock.
    sink_->set_clock(frames_);
    player_.wait_rendered(frames_);
  }

 private:
  audio::WavSink* sink_;  // owned by player_
  audio::BackgroundPlayer player_;
  std::int64_t frames_ = 0;
  bool finished_ = false;
  std::string error_;
};

}  // namespace

std::unique_ptr<FilePlayer> make_wav_player(const std::filesystem::path& file, std::string& error) {
  std::unique_ptr<audio::WavSink> sink = audio::WavSink::create(
      file, audio_sample_rate, wav_block_frames, audio::SquareSynth::latency_frames, error);
  if (!sink) return nullptr;
  return std::make_unique<WavFilePlayer>(std::move(sink));
}

std::string chosen_sound_device() {
  const char* device = std::getenv(sound_device_variable);
  return device == nullptr || device[0] == '\0' ? "default" : device;
}

std::unique_ptr<SoundPlayer> make_audio_player(bool* silent_fallback) {
  const std::string device = chosen_sound_device();
  if (silent_fallback != nullptr) *silent_fallback = false;
  if (device != no_sound_device) {
    if (std::unique_ptr<SoundPlayer> alsa = make_alsa_player(device)) return alsa;
    if (silent_fallback != nullptr) *silent_fallback = true;
  }
  return make_silent_player();
}

}  // namespace console
