// The background player: a thread of its own that takes queue entries in order, renders them as
// band-limited square waves into a sink and keeps an account of which entries the listener has
// heard. The program thread pushes, stops and asks; the player thread only consumes. Both share
// one small mutex, held only for a few assignments at a time, never while rendering or writing.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "audio_sink.h"
#include "console/host.h"
#include "square_synth.h"

namespace console::audio {

class BackgroundPlayer final : public SoundPlayer {
 public:
  static constexpr std::size_t queue_capacity = 64;
  // The machine's short beep: 800 Hz for a quarter second, mixed over the queue's tone.
  static constexpr int beep_hz = 800;
  static constexpr int beep_units = 100;

  BackgroundPlayer(std::unique_ptr<AudioSink> sink, int sample_rate);
  ~BackgroundPlayer() override;
  BackgroundPlayer(const BackgroundPlayer&) = delete;
  BackgroundPlayer& operator=(const BackgroundPlayer&) = delete;

  [[nodiscard]] std::size_t capacity() const override { return queue_capacity; }
  [[nodiscard]] bool try_push(SoundEntry entry) override;
  [[nodiscard]] std::size_t pending() override;
  [[nodiscard]] Duration time_to_next_change() override;
  void stop_all() override;
  void beep() override;
  void shut_down() override;

  // Returns once the timeline has been rendered up to `frames`, or there is nothing more to
  // render for now (for a sink with a clock of its own, after moving that clock).
  void wait_rendered(std::int64_t frames);

 private:
  // A queue entry placed on the player's frame timeline.
  struct Placed {
    int frequency_hz = 0;
    std::int64_t start = 0;  // first frame
    std::int64_t end = 0;    // one past the last frame
  };
  // A pushed entry and the sink's clock when it was pushed: it starts no earlier.
  struct Queued {
    SoundEntry entry;
    std::int64_t earliest = 0;
  };
  template <typename T>
  struct Ring {
    std::array<T, queue_capacity> items{};
    std::size_t first = 0;
    std::size_t count = 0;
    [[nodiscard]] T& front() { return items[first]; }
    [[nodiscard]] T& back() { return items[(first + count - 1) % queue_capacity]; }
    void push(T value) { items[(first + count++) % queue_capacity] = value; }
    void pop() {
      first = (first + 1) % queue_capacity;
      --count;
    }
    void clear() { count = 0; }
  };

  void run();
  // Under the lock: entries whose last frame the listener has heard leave the account.
  void forget_heard(std::int64_t played);
  // The device-stream frame by which the timeline's frame `f` counts as heard. On a device that
  // is when the generator's output for it has been played; a file counts it at once, so that an
  // entry ends on its own last frame and the next one follows without the generator's lag (the
  // lag's frames are written after the last entry, at shut_down).
  [[nodiscard]] std::int64_t heard_at(std::int64_t f) const { return f + lag_; }

  std::unique_ptr<AudioSink> sink_;
  int sample_rate_;
  std::int64_t lag_;
  SquareSynth synth_;
  SquareSynth beep_synth_;

  std::mutex mutex_;
  std::condition_variable wake_;      // the player thread: something to do
  std::condition_variable rendered_;  // wait_rendered: the timeline moved on
  Ring<Queued> queued_;               // pushed, not yet placed on the timeline
  Ring<Placed> placed_;               // placed, not yet heard to the end
  std::int64_t timeline_ = 0;         // frames rendered so far (the next frame to place)
  std::uint64_t stops_ = 0;           // stop_all calls so far
  bool beep_requested_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace console::audio
