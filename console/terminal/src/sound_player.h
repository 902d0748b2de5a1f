// The sound player of the terminal host.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "console/host.h"

namespace console {

// The one place where the terminal host gets its player. `clock` is the host's monotonic clock
// (now()).
[[nodiscard]] std::unique_ptr<SoundPlayer> make_terminal_sound_player(
    std::function<Duration()> clock);

// A player without a speaker: it keeps the queue's timing by the clock, so pending() falls as
// the entries would have sounded, but plays nothing.
class SilentSoundPlayer final : public SoundPlayer {
 public:
  static constexpr std::size_t queue_capacity = 64;

  explicit SilentSoundPlayer(std::function<Duration()> clock);

  [[nodiscard]] std::size_t capacity() const override { return queue_capacity; }
  [[nodiscard]] bool try_push(SoundEntry entry) override;
  [[nodiscard]] std::size_t pending() override;
  void stop_all() override;
  void beep() override {}
  void shut_down() override;

 private:
  void drop_finished();

  std::function<Duration()> clock_;
  // End times of the queued entries, in playing order; each starts when the one before ends.
  std::deque<Duration> ends_;
  bool shut_ = false;
};

}  // namespace console
