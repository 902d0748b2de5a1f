/*
 * Keeps a sound queue on a supplied clock: each accepted entry gets a unit span and a log record,
 * and finished entries leave only when a later call drops them.
 */
#include "console/internal/virtual_sound.h"

namespace console {

void VirtualSoundPlayer::drop_finished() {
  const std::int64_t played = playout_.played(clock_());
  while (!queue_.empty() && queue_.front().end <= played) queue_.pop_front();
}

bool VirtualSoundPlayer::try_push(SoundEntry entry) {
  drop_finished();
  if (queue_.size() >= capacity()) return false;
  const std::int64_t first = playout_.append(clock_(), entry.units);
  // The log size is read before the push below, so it is the index of this entry's record.
  queue_.push_back(Queued{first, first + entry.units, log_.size()});
  log_.push_back(SoundLogEntry{entry.frequency_hz, playout_.time_played(first), entry.units});
  return true;
}

std::size_t VirtualSoundPlayer::pending() {
  drop_finished();
  return queue_.size();
}

Duration VirtualSoundPlayer::time_to_next_change() {
  drop_finished();
  return queue_.empty() ? Duration::zero() : playout_.time_played(queue_.front().end) - clock_();
}

void VirtualSoundPlayer::stop_all() {
  const Duration now = clock_();
  const std::int64_t played = playout_.played(now);
  // Entries that had not started never sounded; the one sounding is cut where it stands.
  for (const Queued& q : queue_) {
    SoundLogEntry& logged = log_[q.log_index];
    if (q.first >= played) {
      logged.units = 0;
    } else if (q.end > played) {
      // With 103 units played, an entry spanning 100 to 105 is logged as 3.
      logged.units = static_cast<int>(played - q.first);
    }
  }
  // Erasing shifts the indexes held in queue_, so the queue must be emptied before they are used
  // again.
  std::erase_if(log_, [](const SoundLogEntry& e) { return e.units == 0; });
  queue_.clear();
  playout_.cut(now);
}

// Drops nothing first, so the end returned may already have passed.
Duration VirtualSoundPlayer::next_end() const {
  return queue_.empty() ? clock_() : playout_.time_played(queue_.front().end);
}

}  // namespace console
