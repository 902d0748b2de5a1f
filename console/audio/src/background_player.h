// The background player: a thread of its own that takes queue entries in order and renders them
// as band-limited square waves into a sink, one entry straight after the other.
//
// The program's time is the stream's time: an entry leaves the queue once its last frame has been
// rendered into the stream, and the next one is appended right after it. On a device the player
// keeps the stream a fixed lead ahead of what has been played (silence fills it while the queue is
// empty), so the program runs that small fixed latency ahead of the ear and entries follow each
// other without a gap. On a file the stream follows the file's own clock.
//
// The program thread pushes, stops and asks; only the player thread touches the sink. Both share
// one small mutex, held for a few assignments at a time, never while rendering or writing.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio_sink.h"
#include "console/audio.h"
#include "console/host.h"
#include "console/internal/square_synth.h"

namespace console::audio {

class BackgroundPlayer final : public SoundPlayer {
 public:
  static constexpr std::size_t queue_capacity = audio_queue_capacity;
  // The machine's short beep: 800 Hz for a quarter second, mixed over the queue's tone.
  static constexpr int beep_hz = 800;
  static constexpr int beep_units = 100;

  BackgroundPlayer(std::unique_ptr<AudioSink> sink, int sample_rate);
  ~BackgroundPlayer() override;
  BackgroundPlayer(const BackgroundPlayer&) = delete;
  BackgroundPlayer& operator=(const BackgroundPlayer&) = delete;

  [[nodiscard]] std::size_t capacity() const override { return queue_capacity; }
  [[nodiscard]] bool try_push(SoundEntry entry) override;
  // Entries queued and not yet rendered to their last frame.
  [[nodiscard]] std::size_t pending() override;
  [[nodiscard]] Duration time_to_next_change() override;
  void stop_all() override;
  void beep() override;
  void shut_down() override;

  // For a sink with a clock of its own, after moving that clock: returns once the stream has
  // been rendered up to `frames`, or there is nothing more to render for now.
  void wait_rendered(std::int64_t frames);

 private:
  using Clock = std::chrono::steady_clock;

  // A queue entry placed on the stream.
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
  // A stretch of one frequency in the frames of one write.
  struct Segment {
    int frequency_hz = 0;
    int frames = 0;
  };

  void run();
  // Under the lock: the frames of queue entries (and of the beep) that follow the stream's end,
  // counted up to `limit`.
  [[nodiscard]] std::int64_t material_frames(std::int64_t limit);
  // Under the lock: lays up to `frames` of the queue onto the stream from its end, entry after
  // entry, into segments_; returns the frames laid (fewer when the queue runs out first).
  std::int64_t lay_out(std::int64_t frames);
  // Renders segments_ (and the beep over them) and writes them to the sink.
  void render_and_write(std::int64_t frames);
  // At shut_down, on a device: lets the stream play out what has been rendered.
  void finish_stream();
  [[nodiscard]] Duration frames_to_time(std::int64_t frames) const;
  // The device-stream frame by which the stream's frame `f` has been heard: the generator's
  // output lags its input (a file counts it at once; the lag's frames follow at shut_down).
  [[nodiscard]] std::int64_t heard_at(std::int64_t f) const { return f + lag_; }

  std::unique_ptr<AudioSink> sink_;
  int sample_rate_;
  bool real_time_;
  std::int64_t lead_;
  std::int64_t block_;
  std::int64_t lag_;
  SquareSynth synth_;
  SquareSynth beep_synth_;
  // Player thread only.
  std::vector<Segment> segments_;
  std::vector<std::int16_t> frames_;
  std::int64_t beep_left_ = 0;  // frames of beep still to sound
  std::int64_t beep_tail_ = 0;  // frames until the beep generator has settled

  std::mutex mutex_;
  std::condition_variable wake_;      // the player thread: something to do
  std::condition_variable rendered_;  // wait_rendered: the stream moved on
  Ring<Queued> queued_;               // pushed, not yet placed on the stream
  Ring<Placed> placed_;               // placed, not yet rendered to the end
  std::int64_t timeline_ = 0;         // frames rendered so far (the stream's end)
  std::int64_t last_end_ = 0;         // one past the last frame of sound placed (entry or beep)
  bool streaming_ = false;            // a device's stream runs (it has been started)
  // The player's latest reading of the device, from which the program thread reckons when an
  // entry will have been rendered without touching the device itself.
  std::int64_t played_ = 0;
  Clock::time_point played_at_{};
  std::uint64_t stops_ = 0;    // stop_all calls so far
  std::uint64_t changes_ = 0;  // anything the player must look at: a push, a stop, a beep, a
                               // file's clock moved, the end
  bool beep_requested_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace console::audio
