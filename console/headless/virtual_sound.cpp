#include "virtual_sound.h"

namespace console {

void VirtualSoundPlayer::drop_finished() {
  const Duration now = clock_();
  while (!queue_.empty() && queue_.front().end <= now) queue_.pop_front();
}

bool VirtualSoundPlayer::try_push(SoundEntry entry) {
  drop_finished();
  if (queue_.size() >= capacity()) return false;
  const Duration now = clock_();
  const Duration start = queue_.empty() ? now : std::max(now, queue_.back().end);
  const Duration end = start + sound_unit * entry.units;
  queue_.push_back(Queued{start, end, log_.size()});
  log_.push_back(SoundLogEntry{entry.frequency_hz, start, entry.units});
  return true;
}

std::size_t VirtualSoundPlayer::pending() {
  drop_finished();
  return queue_.size();
}

Duration VirtualSoundPlayer::time_to_next_change() {
  drop_finished();
  return queue_.empty() ? Duration::zero() : queue_.front().end - clock_();
}

void VirtualSoundPlayer::stop_all() {
  const Duration now = clock_();
  // Entries that had not started never sounded; the one sounding is cut where it stands.
  for (const Queued& q : queue_) {
    SoundLogEntry& logged = log_[q.log_index];
    if (q.start >= now) {
      logged.units = 0;
    } else if (q.end > now) {
      logged.units = static_cast<int>((now - q.start) / sound_unit);
    }
  }
  std::erase_if(log_, [](const SoundLogEntry& e) { return e.units == 0; });
  queue_.clear();
}

Duration VirtualSoundPlayer::next_end() const {
  return queue_.empty() ? clock_() : queue_.front().end;
}

}  // namespace console
