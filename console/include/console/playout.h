// The one timer of the sound output: something that plays out at a steady rate from the moment it
// is handed over, as a speaker plays a queue or a device plays its buffer. What is appended while
// earlier items still play follows them without a gap; what is appended after everything has
// played starts at once. Times are the caller's monotonic clock; positions count the items
// (queue units, frames) appended since the start, so they only grow.
#pragma once

#include <cstdint>

#include "console/host.h"

namespace console {

class Playout {
 public:
  // `items_per_second`: 400 for queue units, 48000 for frames at 48 kHz.
  explicit Playout(std::int64_t items_per_second) : rate_(items_per_second) {}

  // Appends `count` items at `now`; returns the position of the first.
  std::int64_t append(Duration now, std::int64_t count);
  // Items played by `now` (a position, at most appended()).
  [[nodiscard]] std::int64_t played(Duration now) const;
  // The earliest time at which played() reaches `position` (at most appended()).
  [[nodiscard]] Duration time_played(std::int64_t position) const;
  // The position after the last item appended.
  [[nodiscard]] std::int64_t appended() const { return end_; }
  // Everything appended counts as played from `now` on: a stop.
  void cut(Duration now);

 private:
  std::int64_t rate_;
  Duration run_start_{};       // when the current run started playing
  std::int64_t run_base_ = 0;  // position of the current run's first item
  std::int64_t end_ = 0;
};

}  // namespace console
