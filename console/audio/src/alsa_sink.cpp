#include "alsa_sink.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>

namespace console::audio {

namespace {

// Device buffer: long enough to ride out a busy machine, short enough that a new tone starts
// promptly and stop_all's cut is near at once.
constexpr unsigned buffer_latency_us = 40000;

void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silence_alsa_errors() {
  snd_lib_error_set_handler(&ignore_alsa_error);
}

std::unique_ptr<AlsaSink> AlsaSink::open(const std::string& device, int sample_rate) {
  silence_alsa_errors();
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return nullptr;
  }
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                         static_cast<unsigned>(sample_rate), 1, buffer_latency_us) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  snd_pcm_uframes_t buffer = 0;
  snd_pcm_uframes_t period = 0;
  if (snd_pcm_get_params(pcm, &buffer, &period) < 0 || period == 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  const auto block = static_cast<int>(std::min<snd_pcm_uframes_t>(period, 1024));
  // Start playing as soon as one block is in, not when the whole buffer is full: the player
  // writes a single block after a short tone and then lets the device run dry.
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  if (snd_pcm_sw_params_current(pcm, sw) == 0) {
    snd_pcm_sw_params_set_start_threshold(pcm, sw, static_cast<snd_pcm_uframes_t>(block));
    // Should the device run dry before the player stops it, ALSA fills the buffer with silence
    // as it plays, so no stale frames are heard.
    snd_pcm_uframes_t boundary = 0;
    if (snd_pcm_sw_params_get_boundary(sw, &boundary) == 0) {
      snd_pcm_sw_params_set_silence_threshold(pcm, sw, 0);
      snd_pcm_sw_params_set_silence_size(pcm, sw, boundary);
    }
    snd_pcm_sw_params(pcm, sw);
  }
  return std::unique_ptr<AlsaSink>(new AlsaSink(pcm, block));
}

AlsaSink::AlsaSink(snd_pcm_t* pcm, int block_frames) : pcm_(pcm), block_frames_(block_frames) {}

AlsaSink::~AlsaSink() {
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
}

void AlsaSink::wait_for_room() {
  while (true) {
    {
      std::lock_guard lock(mutex_);
      snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
      if (avail < 0) {
        snd_pcm_recover(pcm_, static_cast<int>(avail), 1);
        return;
      }
      if (avail >= block_frames_) return;
    }
    // Outside the lock: the program thread may ask for the delay meanwhile.
    if (snd_pcm_wait(pcm_, 100) < 0) {
      std::lock_guard lock(mutex_);
      snd_pcm_prepare(pcm_);
      return;
    }
  }
}

void AlsaSink::write(std::span<const std::int16_t> frames) {
  std::span<const std::int16_t> rest = frames;
  for (int attempts = 0; !rest.empty() && attempts < 16; ++attempts) {
    snd_pcm_sframes_t n = 0;
    {
      std::lock_guard lock(mutex_);
      n = snd_pcm_writei(pcm_, rest.data(), rest.size());
      if (n < 0 && n != -EAGAIN) {
        // An underrun (the player was late) or a suspend: recover and write again.
        if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) break;
        continue;
      }
      if (n > 0) rest = rest.subspan(static_cast<std::size_t>(n));
    }
    if (n == -EAGAIN) snd_pcm_wait(pcm_, 20);  // outside the lock, as in wait_for_room
  }
  // Frames the device would not take at all still count as written: the player's account of
  // time must go on, and a device in that state is not heard anyway.
  std::lock_guard lock(mutex_);
  written_ += static_cast<std::int64_t>(frames.size());
}

std::int64_t AlsaSink::played_frames() {
  std::lock_guard lock(mutex_);
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm_, &delay) < 0) {
    // Not running: either not started yet (all still held) or run dry (all heard).
    const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
    snd_pcm_uframes_t buffer = 0;
    snd_pcm_uframes_t period = 0;
    snd_pcm_get_params(pcm_, &buffer, &period);
    const bool prepared = snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED;
    delay = prepared && avail >= 0 ? static_cast<snd_pcm_sframes_t>(buffer) - avail : 0;
  }
  delay = std::clamp<snd_pcm_sframes_t>(delay, 0, written_);
  return written_ - delay;
}

void AlsaSink::discard() {
  std::lock_guard lock(mutex_);
  snd_pcm_drop(pcm_);
  snd_pcm_prepare(pcm_);
}

void AlsaSink::idle() {
  std::lock_guard lock(mutex_);
  snd_pcm_drop(pcm_);
  snd_pcm_prepare(pcm_);
}

}  // namespace console::audio
