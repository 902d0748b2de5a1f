#include "alsa_sink.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace console::audio {

namespace {

// The device buffer: room for the player's lead and a block with plenty to spare, so that a
// write never has to wait and a busy machine can hold the player up for a while.
constexpr unsigned buffer_latency_us = 40000;
// The player's writes: 5 ms.
constexpr int block_ms = 5;

void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

Duration now() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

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
  if (snd_pcm_get_params(pcm, &buffer, &period) < 0 || buffer == 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  const int block = sample_rate * block_ms / 1000;
  // A device that grants less buffer than asked gets a shorter lead, never a blocking write.
  const int lead =
      std::clamp(static_cast<int>(buffer) - 2 * block, block, sample_rate * lead_ms / 1000);
  // Start playing as soon as the lead's first block is in, not when the whole buffer is full.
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
  return std::unique_ptr<AlsaSink>(new AlsaSink(pcm, sample_rate, block, lead));
}

AlsaSink::AlsaSink(snd_pcm_t* pcm, int sample_rate, int block_frames, int lead_frames)
    : pcm_(pcm), block_frames_(block_frames), lead_frames_(lead_frames), pace_(sample_rate) {}

AlsaSink::~AlsaSink() {
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
}

void AlsaSink::write(std::span<const std::int16_t> frames) {
  std::span<const std::int16_t> rest = frames;
  for (int attempts = 0; !rest.empty() && attempts < 16; ++attempts) {
    const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, rest.data(), rest.size());
    if (n == -EAGAIN) {
      snd_pcm_wait(pcm_, 20);
    } else if (n < 0) {
      // An underrun (the player was late) or a suspend: recover and write again.
      if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) break;
    } else {
      rest = rest.subspan(static_cast<std::size_t>(n));
    }
  }
  // Frames the device would not take at all still count as written: the player's account of
  // time must go on, and a device in that state is not heard anyway.
  written_ += static_cast<std::int64_t>(frames.size());
  (void)pace_.append(now(), static_cast<std::int64_t>(frames.size()));
}

std::int64_t AlsaSink::played_frames() {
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
  // A device can play no faster than real time. (A real device's clock may run a few parts in a
  // million fast against the machine's; the stream stops between sounds, which starts the
  // reckoning afresh long before that matters.)
  return std::min(written_ - delay, pace_.played(now()));
}

void AlsaSink::discard() {
  snd_pcm_drop(pcm_);
  snd_pcm_prepare(pcm_);
  pace_.cut(now());
}

void AlsaSink::idle() {
  snd_pcm_drop(pcm_);
  snd_pcm_prepare(pcm_);
  pace_.cut(now());
}

}  // namespace console::audio
