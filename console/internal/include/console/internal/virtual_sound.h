// The headless host's sound player: entries sound on the virtual clock and are logged.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "console/headless.h"
#include "console/host.h"
#include "console/playout.h"

namespace console {

class VirtualSoundPlayer final : public SoundPlayer {
 public:
  // `capacity`: the entries the queue holds (the least a player may hold, unless told).
  explicit VirtualSoundPlayer(std::function<Duration()> clock, std::size_t capacity = 38)
      : clock_(std::move(clock)), capacity_(capacity) {}

  [[nodiscard]] std::size_t capacity() const override { return capacity_; }
  [[nodiscard]] bool try_push(SoundEntry entry) override;
  [[nodiscard]] std::size_t pending() override;
  // Exact on the virtual clock: until the oldest pending entry ends.
  [[nodiscard]] Duration time_to_next_change() override;
  void stop_all() override;
  void beep() override { ++beeps_; }
  void shut_down() override { stop_all(); }

  [[nodiscard]] const std::vector<SoundLogEntry>& log() const { return log_; }
  [[nodiscard]] int beeps() const { return beeps_; }
  // When the oldest pending entry ends (for waits that jump the virtual clock).
  [[nodiscard]] Duration next_end() const;

 private:
  // An entry's units on the playout, first and one past the last.
  struct Queued {
    std::int64_t first;
    std::int64_t end;
    std::size_t log_index;
  };
  void drop_finished();

  std::function<Duration()> clock_;
  std::size_t capacity_;
  Playout playout_{400};
  std::deque<Queued> queue_;
  std::vector<SoundLogEntry> log_;
  int beeps_ = 0;
};

}  // namespace console
