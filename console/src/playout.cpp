#include "console/playout.h"

#include <algorithm>

namespace console {

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;

}  // namespace

std::int64_t Playout::append(Duration now, std::int64_t count) {
  if (played(now) >= end_) {
    // Everything before has played out: a new run starts now.
    run_start_ = now;
    run_base_ = end_;
  }
  const std::int64_t first = end_;
  end_ += count;
  return first;
}

std::int64_t Playout::played(Duration now) const {
  if (now <= run_start_) return run_base_;
  // Whole seconds apart from the rest, so that long spans cannot overflow.
  const std::int64_t ns = (now - run_start_).count();
  const std::int64_t seconds = ns / ns_per_second;
  const std::int64_t in_run = end_ - run_base_;
  if (seconds >= in_run / rate_ + 1) return end_;
  const std::int64_t items = seconds * rate_ + (ns % ns_per_second) * rate_ / ns_per_second;
  return run_base_ + std::min(in_run, items);
}

Duration Playout::time_played(std::int64_t position) const {
  const std::int64_t items = std::clamp<std::int64_t>(position, run_base_, end_) - run_base_;
  // Rounded up: at that time the last of the items has played.
  const std::int64_t ns =
      items / rate_ * ns_per_second + ((items % rate_) * ns_per_second + rate_ - 1) / rate_;
  return run_start_ + Duration{ns};
}

void Playout::cut(Duration now) {
  run_start_ = now;
  run_base_ = end_;
}

}  // namespace console
