// A host that answers every question of the program from a recording, in order. Alone it is
// headless: nothing is shown and no wait takes time. With a live host behind it (the terminal),
// the screens go there and the waits keep the recorded pace (or `speed` times faster); keys
// typed meanwhile are ignored, except Esc, which stops the replay (Ctrl+C too, as an interrupt:
// status 130). With a live host and speed 0 the screens go there at every wait without any
// waiting (a terminal whose output is kept).
//
// When the program asks for something that the recording does not have next, the replay stops
// the program (HostStop, exit status 1) and divergence() says which line and what was asked.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/host.h"
#include "console/recording.h"

namespace console {

// One entry of the replay's sound log: what the program gave the sound queue, when.
struct ReplaySound {
  enum class Kind : std::uint8_t { tone, stop, beep };
  Kind kind = Kind::tone;
  std::int64_t time_us = 0;
  int frequency_hz = 0;
  int units = 0;
  friend bool operator==(const ReplaySound&, const ReplaySound&) = default;
};

class ReplayHost final : public Host {
 public:
  // `recording` must outlive the host. `live`: the host that shows the replay, or nullptr.
  explicit ReplayHost(const Recording& recording, Host* live = nullptr, double speed = 1.0);
  ~ReplayHost() override;
  ReplayHost(const ReplayHost&) = delete;
  ReplayHost& operator=(const ReplayHost&) = delete;

  void present(const Screen& screen, const CursorView& cursor) override;
  void collect_keys(std::vector<HostKey>& out, bool waiting_for_key) override;
  [[nodiscard]] Duration now() override;
  void wait_until(Duration deadline) override;
  [[nodiscard]] Duration time_since_midnight() override;
  [[nodiscard]] int display_adapter() override;
  [[nodiscard]] SoundPlayer& sound() override;
  [[nodiscard]] bool reports_shift_apart() override;
  void ending_abnormally() override;
  void shut_down(const Screen& final_screen) override;

  // The answer to a question the program puts to the file system (`question`: the first fields
  // of the fs line): the fields after it. A different question next stops the replay.
  [[nodiscard]] std::span<const std::string> answer(std::span<const std::string> question);
  // Stops the replay because the answer just given makes no sense to the program (`why`).
  [[noreturn]] void refuse_answer(std::string_view why);
  // The replay host that is replaying now (the last one made and not yet destroyed), if any.
  [[nodiscard]] static ReplayHost* active();

  // True once the program ended exactly where the recording ends.
  [[nodiscard]] bool consumed_exactly() const { return consumed_; }
  // Empty, or "line N: ..." naming where the program left the recording.
  [[nodiscard]] const std::string& divergence() const { return divergence_; }
  // True when Esc or Ctrl+C on the live host stopped the replay.
  [[nodiscard]] bool stopped_by_user() const { return stopped_by_user_; }
  // With speed 0: called each time the live host has been given a frame to show, before the
  // program goes on (to take what the live host sent at the recorded time).
  void on_shown(std::function<void()> action) { on_shown_ = std::move(action); }
  // The recorded time of the last answer given; may be read from another thread.
  [[nodiscard]] std::int64_t recorded_time_us() const { return now_us_.load(); }

  // Every screen the program showed (at each wait, when it changed), and the last one.
  [[nodiscard]] const std::vector<Screen>& screens() const { return screens_; }
  [[nodiscard]] const Screen& final_screen() const { return final_screen_; }
  [[nodiscard]] const std::vector<ReplaySound>& sound_log() const { return sound_log_; }

 private:
  class Sound;

  // The next event, which must be of `kind` (either of two for key polls); otherwise the replay
  // stops with the divergence. Consumes it.
  const RecordedEvent& take(RecordedEvent::Kind kind, std::string_view asked);
  [[noreturn]] void diverge(std::string message);
  void stop_if_recorded();
  void keep_pace();

  const Recording& recording_;
  std::size_t next_ = 0;
  std::int64_t polls_left_ = 0;  // of the none line at next_ - 1
  std::atomic<std::int64_t> now_us_ = 0;
  Host* live_;
  double speed_;  // 0: no waits
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::unique_ptr<Sound> sound_;
  std::vector<HostKey> live_keys_;
  std::function<void()> on_shown_;

  Screen latest_;
  std::vector<Screen> screens_;
  Screen final_screen_;
  std::vector<ReplaySound> sound_log_;
  std::string divergence_;
  bool consumed_ = false;
  bool stopped_by_user_ = false;
};

}  // namespace console
