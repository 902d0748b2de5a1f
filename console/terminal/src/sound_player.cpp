#include "sound_player.h"

#include <chrono>
#include <utility>

#if CONSOLE_TERMINAL_HAS_AUDIO
#include "console/audio.h"
#endif

namespace console {

std::unique_ptr<SoundPlayer> make_terminal_sound_player(std::function<Duration()> clock) {
#if CONSOLE_TERMINAL_HAS_AUDIO
  // The sound device's player (silent with exact timing where there is no device).
  (void)clock;
  return make_audio_player();
#else
  // Built without the sound output: the queue only keeps its time.
  return std::make_unique<SilentSoundPlayer>(std::move(clock));
#endif
}

SilentSoundPlayer::SilentSoundPlayer(std::function<Duration()> clock) : clock_(std::move(clock)) {}

bool SilentSoundPlayer::try_push(SoundEntry entry) {
  if (shut_) return true;  // nothing plays any more; the queue never fills
  drop_finished();
  if (ends_.size() >= queue_capacity) return false;
  const Duration length = std::chrono::microseconds(2500) * (entry.units > 0 ? entry.units : 1);
  const Duration start = ends_.empty() ? clock_() : ends_.back();
  ends_.push_back(start + length);
  return true;
}

std::size_t SilentSoundPlayer::pending() {
  drop_finished();
  return ends_.size();
}

void SilentSoundPlayer::stop_all() {
  ends_.clear();
}

void SilentSoundPlayer::shut_down() {
  ends_.clear();
  shut_ = true;
}

void SilentSoundPlayer::drop_finished() {
  const Duration now = clock_();
  while (!ends_.empty() && ends_.front() <= now) ends_.pop_front();
}

}  // namespace console
