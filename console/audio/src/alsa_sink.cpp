#include "alsa_sink.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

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

// The ALSA library, loaded when a device is first opened (on the thread that opens it) rather
// than with the program: loading and relocating it took about 0.35 ms of every start before the
// first screen, in silent runs too. Its types and names are the library's own header's.
struct Alsa {
  decltype(&snd_lib_error_set_handler) lib_error_set_handler = nullptr;
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
  decltype(&snd_pcm_set_params) set_params = nullptr;
  decltype(&snd_pcm_get_params) get_params = nullptr;
  decltype(&snd_pcm_sw_params_malloc) sw_params_malloc = nullptr;
  decltype(&snd_pcm_sw_params_free) sw_params_free = nullptr;
  decltype(&snd_pcm_sw_params_current) sw_params_current = nullptr;
  decltype(&snd_pcm_sw_params_set_start_threshold) sw_params_set_start_threshold = nullptr;
  decltype(&snd_pcm_sw_params_get_boundary) sw_params_get_boundary = nullptr;
  decltype(&snd_pcm_sw_params_set_silence_threshold) sw_params_set_silence_threshold = nullptr;
  decltype(&snd_pcm_sw_params_set_silence_size) sw_params_set_silence_size = nullptr;
  decltype(&snd_pcm_sw_params) sw_params = nullptr;
  decltype(&snd_pcm_drop) drop = nullptr;
  decltype(&snd_pcm_prepare) prepare = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_wait) wait = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_state) state = nullptr;
  decltype(&snd_pcm_delay) delay = nullptr;
  decltype(&snd_pcm_avail_update) avail_update = nullptr;
};

// Nothing when the library is not installed or lacks a function: then there is no ALSA device.
std::optional<Alsa> load_alsa() {
  // The soname the package depends on; the library stays loaded for the process's life.
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  Alsa a;
  bool complete = true;
  const auto find = [&](auto& function, const char* name) {
    void* address = dlsym(library, name);
    complete = complete && address != nullptr;
    // A function's address as dlsym gives it, which POSIX guarantees to be one.
    std::memcpy(&function, &address, sizeof function);
  };
  find(a.lib_error_set_handler, "snd_lib_error_set_handler");
  find(a.open, "snd_pcm_open");
  find(a.close, "snd_pcm_close");
  find(a.set_params, "snd_pcm_set_params");
  find(a.get_params, "snd_pcm_get_params");
  find(a.sw_params_malloc, "snd_pcm_sw_params_malloc");
  find(a.sw_params_free, "snd_pcm_sw_params_free");
  find(a.sw_params_current, "snd_pcm_sw_params_current");
  find(a.sw_params_set_start_threshold, "snd_pcm_sw_params_set_start_threshold");
  find(a.sw_params_get_boundary, "snd_pcm_sw_params_get_boundary");
  find(a.sw_params_set_silence_threshold, "snd_pcm_sw_params_set_silence_threshold");
  find(a.sw_params_set_silence_size, "snd_pcm_sw_params_set_silence_size");
  find(a.sw_params, "snd_pcm_sw_params");
  find(a.drop, "snd_pcm_drop");
  find(a.prepare, "snd_pcm_prepare");
  find(a.writei, "snd_pcm_writei");
  find(a.wait, "snd_pcm_wait");
  find(a.recover, "snd_pcm_recover");
  find(a.state, "snd_pcm_state");
  find(a.delay, "snd_pcm_delay");
  find(a.avail_update, "snd_pcm_avail_update");
  if (!complete) return std::nullopt;
  return a;
}

// Loaded once, by the first thread to ask. Nothing to destroy at exit (a player thread may still
// be using it then).
const Alsa* alsa() {
  static const std::optional<Alsa> loaded = load_alsa();
  static_assert(std::is_trivially_destructible_v<std::optional<Alsa>>);
  return loaded ? &*loaded : nullptr;
}

// For the sink's own calls: a sink exists only once the library has been loaded.
const Alsa& library() {
  return *alsa();
}

}  // namespace

void silence_alsa_errors() {
  if (const Alsa* a = alsa()) a->lib_error_set_handler(&ignore_alsa_error);
}

std::unique_ptr<AlsaSink> AlsaSink::open(const std::string& device, int sample_rate) {
  const Alsa* a = alsa();
  if (a == nullptr) return nullptr;
  silence_alsa_errors();
  snd_pcm_t* pcm = nullptr;
  if (a->open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return nullptr;
  }
  if (a->set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                    static_cast<unsigned>(sample_rate), 1, buffer_latency_us) < 0) {
    a->close(pcm);
    return nullptr;
  }
  snd_pcm_uframes_t buffer = 0;
  snd_pcm_uframes_t period = 0;
  if (a->get_params(pcm, &buffer, &period) < 0 || buffer == 0) {
    a->close(pcm);
    return nullptr;
  }
  const int block = sample_rate * block_ms / 1000;
  // A device that grants less buffer than asked gets a shorter lead, never a blocking write.
  const int lead =
      std::clamp(static_cast<int>(buffer) - 2 * block, block, sample_rate * lead_ms / 1000);
  // Start playing as soon as the lead's first block is in, not when the whole buffer is full.
  snd_pcm_sw_params_t* sw = nullptr;
  if (a->sw_params_malloc(&sw) == 0 && a->sw_params_current(pcm, sw) == 0) {
    a->sw_params_set_start_threshold(pcm, sw, static_cast<snd_pcm_uframes_t>(block));
    // Should the device run dry before the player stops it, ALSA fills the buffer with silence
    // as it plays, so no stale frames are heard.
    snd_pcm_uframes_t boundary = 0;
    if (a->sw_params_get_boundary(sw, &boundary) == 0) {
      a->sw_params_set_silence_threshold(pcm, sw, 0);
      a->sw_params_set_silence_size(pcm, sw, boundary);
    }
    a->sw_params(pcm, sw);
  }
  if (sw != nullptr) a->sw_params_free(sw);
  return std::unique_ptr<AlsaSink>(new AlsaSink(pcm, sample_rate, block, lead));
}

AlsaSink::AlsaSink(snd_pcm_t* pcm, int sample_rate, int block_frames, int lead_frames)
    : pcm_(pcm), block_frames_(block_frames), lead_frames_(lead_frames), pace_(sample_rate) {}

AlsaSink::~AlsaSink() {
  library().drop(pcm_);
  library().close(pcm_);
}

void AlsaSink::write(std::span<const std::int16_t> frames) {
  std::span<const std::int16_t> rest = frames;
  for (int attempts = 0; !rest.empty() && attempts < 16; ++attempts) {
    const snd_pcm_sframes_t n = library().writei(pcm_, rest.data(), rest.size());
    if (n == -EAGAIN) {
      library().wait(pcm_, 20);
    } else if (n < 0) {
      // An underrun (the player was late) or a suspend: recover and write again.
      if (library().recover(pcm_, static_cast<int>(n), 1) < 0) break;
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
  if (library().state(pcm_) != SND_PCM_STATE_RUNNING || library().delay(pcm_, &delay) < 0) {
    // Not running: either not started yet (all still held) or run dry (all heard).
    const snd_pcm_sframes_t avail = library().avail_update(pcm_);
    snd_pcm_uframes_t buffer = 0;
    snd_pcm_uframes_t period = 0;
    library().get_params(pcm_, &buffer, &period);
    const bool prepared = library().state(pcm_) == SND_PCM_STATE_PREPARED;
    delay = prepared && avail >= 0 ? static_cast<snd_pcm_sframes_t>(buffer) - avail : 0;
  }
  delay = std::clamp<snd_pcm_sframes_t>(delay, 0, written_);
  // A device can play no faster than real time. (A real device's clock may run a few parts in a
  // million fast against the machine's; the stream stops between sounds, which starts the
  // reckoning afresh long before that matters.)
  return std::min(written_ - delay, pace_.played(now()));
}

void AlsaSink::discard() {
  library().drop(pcm_);
  library().prepare(pcm_);
  pace_.cut(now());
}

void AlsaSink::idle() {
  library().drop(pcm_);
  library().prepare(pcm_);
  pace_.cut(now());
}

}  // namespace console::audio
