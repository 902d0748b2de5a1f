#include "browser_sound.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <span>

#include "bridge.h"

namespace console {

BrowserSoundPlayer::BrowserSoundPlayer() : origin_ms_(emscripten_get_now()) {}

std::int64_t BrowserSoundPlayer::now_frames() const {
  return static_cast<std::int64_t>((emscripten_get_now() - origin_ms_) * sample_rate / 1000.0);
}

double BrowserSoundPlayer::frames_to_ms(std::int64_t frames) const {
  return origin_ms_ + static_cast<double>(frames) * 1000.0 / sample_rate;
}

void BrowserSoundPlayer::drop_played(std::int64_t now) {
  while (!placed_.empty() && placed_.front().end <= now) placed_.pop_front();
}

bool BrowserSoundPlayer::try_push(SoundEntry entry) {
  if (shut_ || entry.units <= 0) return true;
  const std::int64_t now = now_frames();
  drop_played(now);
  if (placed_.size() >= queue_capacity) return false;
  // Straight after the entry before it, or now when the queue had run dry.
  const std::int64_t start = std::max(now, last_end_);
  const std::int64_t frames = std::int64_t{entry.units} * frames_per_unit;
  placed_.push_back({start, start + frames});
  last_end_ = start + frames;
  // Silence needs only the frames in which the wave before it settles, and a tone sounds for
  // its first 30 s at the most (it keeps its whole time in the queue): one entry of up to an
  // hour cannot take the page's memory.
  const bool audible =
      entry.frequency_hz > 0 && entry.frequency_hz <= audio::SquareSynth::highest_audible_hz;
  constexpr std::int64_t settle_frames = 2 * audio::SquareSynth::latency_frames + 2;
  constexpr std::int64_t longest_sounded_frames = std::int64_t{30} * sample_rate;
  frames_.resize(
      static_cast<std::size_t>(std::min(frames, audible ? longest_sounded_frames : settle_frames)));
  // The synthesiser's output lags its input: what it renders now belongs latency_frames
  // earlier, so it is heard from there (the entry's last frames come with the next one).
  synth_.render(entry.frequency_hz, frames_);
  pcc_sound_play(frames_.data(), static_cast<int>(frames_.size()), sample_rate,
                 frames_to_ms(start - audio::SquareSynth::latency_frames));
  return true;
}

std::size_t BrowserSoundPlayer::pending() {
  drop_played(now_frames());
  return placed_.size();
}

Duration BrowserSoundPlayer::time_to_next_change() {
  const std::int64_t now = now_frames();
  drop_played(now);
  if (placed_.empty()) return Duration::zero();
  const double ms = frames_to_ms(placed_.front().end) - frames_to_ms(now);
  return std::max(Duration{1}, std::chrono::duration_cast<Duration>(
                                   std::chrono::duration<double, std::milli>(ms)));
}

void BrowserSoundPlayer::stop_all() {
  placed_.clear();
  last_end_ = now_frames();
  pcc_sound_stop();
}

void BrowserSoundPlayer::beep() {
  if (shut_) return;
  frames_.resize(static_cast<std::size_t>(beep_units * frames_per_unit));
  beep_synth_.render(beep_hz, frames_);
  pcc_sound_play(frames_.data(), static_cast<int>(frames_.size()), sample_rate,
                 emscripten_get_now());
}

void BrowserSoundPlayer::shut_down() {
  if (shut_) return;
  stop_all();
  shut_ = true;
}

}  // namespace console
