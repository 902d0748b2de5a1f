#include "background_player.h"

#include <algorithm>

#include "console/audio.h"

namespace console::audio {

namespace {

// The shortest sleep time_to_next_change gives, so that a caller whose reckoning runs a little
// ahead of the player asks again soon without spinning.
constexpr Duration shortest_wait = std::chrono::microseconds(50);
constexpr std::int64_t ns_per_second = 1'000'000'000;

}  // namespace

BackgroundPlayer::BackgroundPlayer(std::unique_ptr<AudioSink> sink, int sample_rate)
    : sink_(std::move(sink)),
      sample_rate_(sample_rate),
      real_time_(sink_->real_time()),
      lead_(real_time_ ? sink_->lead_frames() : 0),
      block_(sink_->block_frames()),
      lag_(real_time_ ? SquareSynth::latency_frames : 0),
      synth_(sample_rate),
      beep_synth_(sample_rate),
      frames_(static_cast<std::size_t>(std::max(block_, lead_))),
      thread_([this] { run(); }) {}

BackgroundPlayer::~BackgroundPlayer() {
  shut_down();
}

bool BackgroundPlayer::try_push(SoundEntry entry) {
  const std::int64_t now = sink_->clock_frames();
  {
    std::lock_guard lock(mutex_);
    if (quit_ || entry.units <= 0) return true;  // nothing will sound any more
    if (queued_.count + placed_.count >= queue_capacity) return false;
    queued_.push({entry, now});
    ++changes_;
  }
  wake_.notify_one();
  return true;
}

std::size_t BackgroundPlayer::pending() {
  std::lock_guard lock(mutex_);
  return queued_.count + placed_.count;
}

Duration BackgroundPlayer::time_to_next_change() {
  const std::int64_t clock = sink_->clock_frames();
  std::lock_guard lock(mutex_);
  if (placed_.count == 0 && queued_.count == 0) return Duration::zero();
  std::int64_t end = 0;
  if (placed_.count > 0) {
    end = placed_.front().end;
  } else {
    // Not placed yet: it starts where the stream ends (or at its earliest; a stream that is not
    // running first gets its lead).
    const Queued& q = queued_.front();
    std::int64_t start = std::max(timeline_, q.earliest);
    if (real_time_ && !streaming_) start += lead_;
    end = start + std::int64_t{q.entry.units} * frames_per_unit;
  }
  std::int64_t frames = 0;
  if (real_time_) {
    // The player renders the frame `end` once the device has played up to `end` minus the lead.
    std::int64_t played = timeline_;  // a stream that is not running has played everything
    if (streaming_) {
      const auto since = std::min<std::int64_t>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - played_at_).count(),
          ns_per_second);
      played = std::min(timeline_, played_ + since * sample_rate_ / ns_per_second);
    }
    frames = end - lead_ - played;
  } else {
    frames = end - clock;
  }
  // Rounded up, so that a clock moved on by this much reaches the frame.
  const Duration wait = frames_to_time(std::max<std::int64_t>(0, frames));
  return real_time_ ? std::max(wait, shortest_wait) : std::max(wait, Duration{1});
}

void BackgroundPlayer::wait_rendered(std::int64_t frames) {
  std::unique_lock lock(mutex_);
  ++changes_;
  wake_.notify_one();
  rendered_.wait(lock, [&] {
    return quit_ || timeline_ >= frames || (queued_.count == 0 && placed_.count == 0);
  });
}

void BackgroundPlayer::stop_all() {
  {
    std::lock_guard lock(mutex_);
    queued_.clear();
    placed_.clear();
    ++stops_;
    ++changes_;
  }
  wake_.notify_one();
}

void BackgroundPlayer::beep() {
  {
    std::lock_guard lock(mutex_);
    beep_requested_ = true;
    ++changes_;
  }
  wake_.notify_one();
}

void BackgroundPlayer::shut_down() {
  {
    std::lock_guard lock(mutex_);
    queued_.clear();
    placed_.clear();
    ++changes_;
    quit_ = true;
  }
  wake_.notify_one();
  rendered_.notify_all();
  if (thread_.joinable()) thread_.join();
}

Duration BackgroundPlayer::frames_to_time(std::int64_t frames) const {
  return Duration{(frames * ns_per_second + sample_rate_ - 1) / sample_rate_};
}

std::int64_t BackgroundPlayer::material_frames(std::int64_t limit) {
  std::int64_t total = 0;
  if (placed_.count > 0) total = std::max<std::int64_t>(0, placed_.back().end - timeline_);
  for (std::size_t i = 0; i < queued_.count && total < limit; ++i) {
    total += std::int64_t{queued_.items[(queued_.first + i) % queue_capacity].entry.units} *
             frames_per_unit;
  }
  return std::min(limit, std::max(total, beep_left_ + beep_tail_));
}

std::int64_t BackgroundPlayer::lay_out(std::int64_t frames) {
  segments_.clear();
  std::int64_t pos = timeline_;
  const std::int64_t end = timeline_ + frames;
  while (pos < end) {
    if (placed_.count > 0 && placed_.back().end > pos) {
      const Placed& p = placed_.back();
      segments_.push_back({p.frequency_hz, static_cast<int>(std::min(p.end, end) - pos)});
      pos += segments_.back().frames;
    } else if (queued_.count > 0 && queued_.front().earliest > pos) {
      // Queued on a clock that had gone on meanwhile: silence until then.
      const std::int64_t until = std::min(queued_.front().earliest, end);
      segments_.push_back({0, static_cast<int>(until - pos)});
      pos = until;
    } else if (queued_.count > 0) {
      const SoundEntry e = queued_.front().entry;
      queued_.pop();
      placed_.push({e.frequency_hz, pos, pos + std::int64_t{e.units} * frames_per_unit});
      last_end_ = placed_.back().end;
    } else {
      break;
    }
  }
  // The beep goes on over silence once the queue has run out.
  const std::int64_t beep = std::min(end - pos, beep_left_ + beep_tail_);
  if (beep > 0) {
    segments_.push_back({0, static_cast<int>(beep)});
    pos += beep;
  }
  return pos - timeline_;
}

void BackgroundPlayer::render_and_write(std::int64_t frames) {
  const std::span<std::int16_t> out(frames_.data(), static_cast<std::size_t>(frames));
  std::size_t at = 0;
  for (const Segment& s : segments_) {
    synth_.render(s.frequency_hz, out.subspan(at, static_cast<std::size_t>(s.frames)));
    at += static_cast<std::size_t>(s.frames);
  }
  // The beep, mixed over the queue's tone; its generator runs on until its edges have settled.
  const bool beeping = beep_left_ > 0 || beep_tail_ > 0;
  if (beeping) {
    const auto sounding = static_cast<std::size_t>(std::min<std::int64_t>(beep_left_, frames));
    beep_synth_.render_add(beep_hz, out.first(sounding));
    beep_synth_.render_add(0, out.subspan(sounding));
    beep_left_ -= static_cast<std::int64_t>(sounding);
    const auto quiet = static_cast<std::int64_t>(out.size() - sounding);
    beep_tail_ = std::max<std::int64_t>(0, beep_tail_ - quiet);
  }
  sink_->write(out);
  {
    std::lock_guard lock(mutex_);
    timeline_ += frames;
    if (beeping) last_end_ = std::max(last_end_, timeline_);
    while (placed_.count > 0 && placed_.front().end <= timeline_) placed_.pop();
  }
  rendered_.notify_all();
}

void BackgroundPlayer::finish_stream() {
  // The program's time has reached the end of what was rendered: the listener hears that much,
  // with the generator's last edge settled, and nothing later.
  segments_.assign(1, Segment{0, static_cast<int>(lag_)});
  render_and_write(lag_);
  const Clock::time_point give_up = Clock::now() + frames_to_time(2 * lead_ + block_);
  while (Clock::now() < give_up) {
    const std::int64_t left = timeline_ - sink_->played_frames();
    if (left <= 0) break;
    std::this_thread::sleep_for(frames_to_time(left));
  }
}

void BackgroundPlayer::run() {
  std::uint64_t stops_seen = 0;
  std::unique_lock lock(mutex_);
  while (!quit_) {
    // Anything that happens from here on ends the waits below.
    const std::uint64_t seen = changes_;
    const auto changed = [&] { return changes_ != seen; };
    if (stops_ != stops_seen) {
      stops_seen = stops_;
      beep_left_ = 0;
      if (streaming_) {
        // The cut: what the device still holds goes too.
        streaming_ = false;
        lock.unlock();
        sink_->discard();
        lock.lock();
      }
    }
    if (beep_requested_) {
      beep_requested_ = false;
      beep_left_ = std::int64_t{beep_units} * frames_per_unit;
      beep_tail_ = std::int64_t{2} * SquareSynth::latency_frames;
    }
    lock.unlock();
    const std::int64_t played = sink_->played_frames();
    const Clock::time_point now = Clock::now();
    lock.lock();
    if (quit_ || stops_ != stops_seen) continue;
    played_ = played;
    played_at_ = now;

    if (!real_time_) {
      // A file: render what the queue holds, up to the file's clock.
      const std::int64_t laid = lay_out(std::min(played - timeline_, block_));
      if (laid <= 0) {
        rendered_.notify_all();
        wake_.wait(lock, changed);
        continue;
      }
      lock.unlock();
      render_and_write(laid);
      lock.lock();
      continue;
    }

    const std::int64_t material = material_frames(block_);
    if (!streaming_) {
      if (material == 0) {
        wake_.wait(lock, changed);
        continue;
      }
      // The stream starts with its lead of silence, so that the first entry, too, is heard the
      // fixed latency after the program's time.
      streaming_ = true;
      segments_.assign(1, Segment{0, static_cast<int>(lead_)});
      lock.unlock();
      render_and_write(lead_);
      lock.lock();
      continue;
    }
    const std::int64_t room = played + lead_ - timeline_;
    if (material > 0) {
      if (played >= timeline_) {
        // The device ran dry (the player was held up): start again with the lead.
        streaming_ = false;
        continue;
      }
      // Entries are rendered as soon as the lead has room for them (a block, or all there is):
      // the next entry a foreground program queues then follows straight after.
      const std::int64_t needed = std::min(material, block_);
      if (room < needed) {
        wake_.wait_until(lock, now + frames_to_time(needed - room), changed);
        continue;
      }
      const std::int64_t laid = lay_out(std::min(room, block_));
      lock.unlock();
      render_and_write(laid);
      lock.lock();
      continue;
    }
    if (played >= heard_at(last_end_)) {
      // Everything has been heard: the device may stop until the next entry.
      streaming_ = false;
      lock.unlock();
      sink_->idle();
      lock.lock();
      continue;
    }
    // Nothing queued: silence keeps the stream going until the last entry has been heard. It is
    // written only once half the lead has played, which leaves a foreground program that long to
    // queue its next entry straight after the last one; a later entry follows the silence.
    if (room < lead_ / 2) {
      wake_.wait_until(lock, now + frames_to_time(lead_ / 2 - room), changed);
      continue;
    }
    const std::int64_t silence = std::min(room, lead_);
    segments_.assign(1, Segment{0, static_cast<int>(silence)});
    lock.unlock();
    render_and_write(silence);
    lock.lock();
  }
  const bool play_out = streaming_ && stops_ == stops_seen;
  lock.unlock();
  if (real_time_) {
    if (play_out) finish_stream();
    sink_->discard();
    sink_->idle();
  } else {
    // A file gets the generator's last frames, the end of the last entry's final edge.
    std::vector<std::int16_t> tail(static_cast<std::size_t>(SquareSynth::latency_frames));
    synth_.render(0, tail);
    sink_->write(tail);
    sink_->idle();
  }
}

}  // namespace console::audio
