#include "background_player.h"

#include "console/audio.h"

#include <algorithm>
#include <vector>

namespace console::audio {

namespace {

// The shortest sleep time_to_next_change gives, so that a caller whose device clock runs a
// little behind asks again soon without spinning.
constexpr Duration shortest_wait = std::chrono::microseconds(50);

// A stretch of one frequency inside a block.
struct Segment {
  int frequency_hz = 0;
  int frames = 0;
};

}  // namespace

BackgroundPlayer::BackgroundPlayer(std::unique_ptr<AudioSink> sink, int sample_rate)
    : sink_(std::move(sink)),
      sample_rate_(sample_rate),
      lag_(sink_->real_time() ? SquareSynth::latency_frames : 0),
      synth_(sample_rate),
      beep_synth_(sample_rate),
      thread_([this] { run(); }) {}

BackgroundPlayer::~BackgroundPlayer() {
  shut_down();
}

void BackgroundPlayer::forget_heard(std::int64_t played) {
  while (placed_.count > 0 && heard_at(placed_.front().end) <= played) placed_.pop();
}

bool BackgroundPlayer::try_push(SoundEntry entry) {
  const std::int64_t played = sink_->played_frames();
  const std::int64_t now = sink_->clock_frames();
  {
    std::lock_guard lock(mutex_);
    if (quit_ || entry.units <= 0) return true;  // nothing will sound any more
    forget_heard(played);
    if (queued_.count + placed_.count >= queue_capacity) return false;
    queued_.push({entry, now});
  }
  wake_.notify_one();
  return true;
}

std::size_t BackgroundPlayer::pending() {
  const std::int64_t played = sink_->played_frames();
  std::lock_guard lock(mutex_);
  forget_heard(played);
  return queued_.count + placed_.count;
}

Duration BackgroundPlayer::time_to_next_change() {
  const std::int64_t played = sink_->played_frames();
  std::lock_guard lock(mutex_);
  forget_heard(played);
  if (placed_.count == 0 && queued_.count == 0) return Duration::zero();
  std::int64_t end = 0;
  if (placed_.count > 0) {
    end = placed_.front().end;
  } else {
    // Not placed yet: it will start where the timeline stands (or at its earliest).
    const Queued& q = queued_.front();
    end = std::max(timeline_, q.earliest) + std::int64_t{q.entry.units} * frames_per_unit;
  }
  const std::int64_t frames = std::max<std::int64_t>(0, heard_at(end) - played);
  // Rounded up, so that a clock moved on by this much reaches the frame.
  const Duration wait{(frames * 1'000'000'000 + sample_rate_ - 1) / sample_rate_};
  return sink_->real_time() ? std::max(wait, shortest_wait) : std::max(wait, Duration{1});
}

void BackgroundPlayer::wait_rendered(std::int64_t frames) {
  std::unique_lock lock(mutex_);
  rendered_.wait(lock, [&] {
    const bool nothing_to_render =
        queued_.count == 0 && (placed_.count == 0 || placed_.back().end <= timeline_);
    return quit_ || timeline_ >= frames || nothing_to_render;
  });
}

void BackgroundPlayer::stop_all() {
  {
    std::lock_guard lock(mutex_);
    queued_.clear();
    placed_.clear();
    ++stops_;
  }
  wake_.notify_one();
}

void BackgroundPlayer::beep() {
  {
    std::lock_guard lock(mutex_);
    beep_requested_ = true;
  }
  wake_.notify_one();
}

void BackgroundPlayer::shut_down() {
  {
    std::lock_guard lock(mutex_);
    queued_.clear();
    placed_.clear();
    ++stops_;
    quit_ = true;
  }
  wake_.notify_one();
  rendered_.notify_all();
  sink_->interrupt();
  if (thread_.joinable()) {
    thread_.join();
    sink_->discard();
    sink_->idle();
  }
}

void BackgroundPlayer::run() {
  const int block = sink_->block_frames();
  std::vector<std::int16_t> frames(static_cast<std::size_t>(block));
  std::vector<Segment> segments;
  segments.reserve(static_cast<std::size_t>(block / frames_per_unit) + 4);
  std::uint64_t stops_seen = 0;
  std::int64_t beep_left = 0;  // frames of beep still to sound
  std::int64_t beep_tail = 0;  // frames until the beep generator has settled
  bool streaming = false;

  while (true) {
    {
      std::unique_lock lock(mutex_);
      const auto busy = [&] {
        return quit_ || queued_.count > 0 || placed_.count > 0 || beep_requested_ ||
               beep_tail > 0 || stops_ != stops_seen;
      };
      if (!busy()) {
        rendered_.notify_all();
        if (streaming) {
          lock.unlock();
          sink_->idle();
          lock.lock();
          streaming = false;
        }
        wake_.wait(lock, busy);
      }
      if (quit_) break;
    }

    sink_->wait_for_room();
    const std::int64_t played = sink_->played_frames();
    const int wanted = sink_->frames_wanted();
    bool cut = false;
    int to_render = wanted;
    segments.clear();
    {
      std::lock_guard lock(mutex_);
      if (quit_) break;
      if (stops_ != stops_seen) {
        stops_seen = stops_;
        cut = true;
        beep_left = 0;
      }
      if (beep_requested_) {
        beep_requested_ = false;
        beep_left = static_cast<std::int64_t>(beep_units) * frames_per_unit;
        beep_tail = std::int64_t{2} * SquareSynth::latency_frames;
      }
      // Only what has been rendered can have been heard (a sink with its own clock counts time
      // the player has not rendered yet).
      forget_heard(std::min(played, timeline_));
      // Lay the queue onto this block's frames, entry after entry without a gap.
      std::int64_t pos = timeline_;
      const std::int64_t block_end = timeline_ + wanted;
      while (pos < block_end) {
        if (placed_.count > 0 && placed_.back().end > pos) {
          const Placed& p = placed_.back();
          segments.push_back({p.frequency_hz, static_cast<int>(std::min(p.end, block_end) - pos)});
          pos += segments.back().frames;
        } else if (queued_.count > 0 && queued_.front().earliest > pos) {
          // Queued on a clock that had gone on meanwhile: silence until then.
          const std::int64_t until = std::min(queued_.front().earliest, block_end);
          segments.push_back({0, static_cast<int>(until - pos)});
          pos = until;
        } else if (queued_.count > 0 && placed_.count < queue_capacity) {
          const SoundEntry e = queued_.front().entry;
          queued_.pop();
          placed_.push({e.frequency_hz, pos, pos + std::int64_t{e.units} * frames_per_unit});
        } else {
          break;
        }
      }
      if (pos < block_end) {
        // The queue ran dry inside this block. A device gets the block filled up with silence
        // (a whole block starts it), then nothing more once the last entry's end has been
        // written: silence written ahead would hold back an entry queued the moment the last
        // one has been heard. A file gets only what is needed to finish the last entry.
        std::int64_t rest = block_end - pos;
        if (beep_left == 0 && beep_tail == 0) {
          const std::int64_t needed =
              placed_.count > 0 ? std::max<std::int64_t>(0, heard_at(placed_.back().end) - pos) : 0;
          if (!sink_->real_time()) rest = std::min(rest, needed);
          if (needed == 0) rest = 0;
        }
        if (rest > 0) segments.push_back({0, static_cast<int>(rest)});
        to_render = static_cast<int>(pos - timeline_ + rest);
      }
    }
    if (cut) sink_->discard();
    if (to_render == 0) {
      // Nothing to write: the last entry's end is with the sink. Let the account catch up, and
      // on a device sleep until that end has been heard or something new comes.
      const std::int64_t now_played = sink_->played_frames();
      std::unique_lock lock(mutex_);
      forget_heard(std::min(now_played, timeline_));
      if (sink_->real_time() && placed_.count > 0) {
        const std::int64_t left =
            std::max<std::int64_t>(1, heard_at(placed_.back().end) - now_played);
        wake_.wait_for(lock, Duration{left * 1'000'000'000 / sample_rate_ + 1}, [&] {
          return quit_ || queued_.count > 0 || beep_requested_ || stops_ != stops_seen;
        });
      }
      continue;
    }

    std::span<std::int16_t> out(frames.data(), static_cast<std::size_t>(to_render));
    std::size_t at = 0;
    for (const Segment& s : segments) {
      synth_.render(s.frequency_hz, out.subspan(at, static_cast<std::size_t>(s.frames)));
      at += static_cast<std::size_t>(s.frames);
    }
    // The beep, mixed over the queue's tone; its generator runs on until its edges have settled.
    if (beep_left > 0 || beep_tail > 0) {
      const auto sounding = static_cast<std::size_t>(std::min<std::int64_t>(beep_left, to_render));
      beep_synth_.render_add(beep_hz, out.first(sounding));
      beep_synth_.render_add(0, out.subspan(sounding));
      beep_left -= static_cast<std::int64_t>(sounding);
      const auto quiet = static_cast<std::int64_t>(out.size() - sounding);
      beep_tail = std::max<std::int64_t>(0, beep_tail - quiet);
    }
    sink_->write(out);
    {
      std::lock_guard lock(mutex_);
      timeline_ += to_render;
    }
    rendered_.notify_all();
    streaming = true;
  }
  if (!sink_->real_time()) {
    // A file gets the generator's last frames, the end of the last entry's final edge.
    std::vector<std::int16_t> tail(static_cast<std::size_t>(SquareSynth::latency_frames));
    synth_.render(0, tail);
    sink_->write(tail);
  }
}

}  // namespace console::audio
