// The sound queue in a web page: entries follow each other on the page's clock, and each is
// rendered at once by the console's band-limited square-wave synthesiser and handed to Web Audio
// to be heard at its place on that clock. There is no thread: the queue's state follows from the
// clock whenever the program asks.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "console/audio.h"
#include "console/host.h"
#include "console/internal/square_synth.h"

namespace console {

class BrowserSoundPlayer final : public SoundPlayer {
 public:
  static constexpr int sample_rate = audio_sample_rate;
  static constexpr std::size_t queue_capacity = audio_queue_capacity;
  // The machine's short beep, as the terminal's player sounds it: 800 Hz for a quarter second,
  // over the queue's tone.
  static constexpr int beep_hz = 800;
  static constexpr int beep_units = 100;

  BrowserSoundPlayer();

  [[nodiscard]] std::size_t capacity() const override { return queue_capacity; }
  [[nodiscard]] bool try_push(SoundEntry entry) override;
  [[nodiscard]] std::size_t pending() override;
  [[nodiscard]] Duration time_to_next_change() override;
  void stop_all() override;
  void beep() override;
  void shut_down() override;

 private:
  // A queued entry's place on the page's clock, in frames since the player started.
  struct Placed {
    std::int64_t start = 0;
    std::int64_t end = 0;
  };

  [[nodiscard]] std::int64_t now_frames() const;
  [[nodiscard]] double frames_to_ms(std::int64_t frames) const;
  void drop_played(std::int64_t now);

  double origin_ms_;
  std::deque<Placed> placed_;
  std::int64_t last_end_ = 0;
  bool shut_ = false;
  audio::SquareSynth synth_{sample_rate};
  audio::SquareSynth beep_synth_{sample_rate};
  std::vector<std::int16_t> frames_;
};

}  // namespace console
