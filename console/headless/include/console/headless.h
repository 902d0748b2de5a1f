// The headless host for tests: presents nothing, plays keys from a script, keeps a virtual clock
// (every wait advances it at once) and logs the sound queue on that clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "console/run.h"

namespace console {

class VirtualSoundPlayer;

// One sounded queue entry on the virtual clock.
struct SoundLogEntry {
  int frequency_hz = 0;  // 0: silence
  Duration start{};      // virtual time the entry started sounding
  int units = 0;         // length in 1/400 s
  friend bool operator==(const SoundLogEntry&, const SoundLogEntry&) = default;
};

class HeadlessHost final : public Host {
 public:
  HeadlessHost();
  ~HeadlessHost() override;

  // --- The key script. Keys are delivered in order. A key typed "when waiting" (the default)
  // reaches the program once it reads a key with an empty type-ahead buffer and `delay` of
  // virtual time has passed since it started waiting; a key typed "at time" arrives `delay`
  // after the previous key, whatever the program is doing (type-ahead, F10 during a pause).
  // Virtual time passes only in waits; a loop that draws between fruitless key polls (or clock
  // reads) never waits, so every 100 such polls at one instant cost 1 ms, as the loop would on
  // a machine.
  enum class Delivery { when_waiting, at_time };

  // Each byte of `text` (code page 437) as one key.
  HeadlessHost& type(std::string_view text, Duration delay = {},
                     Delivery delivery = Delivery::when_waiting);
  // One key from its key text: one character, or 0 + scan code (see extended_key()).
  HeadlessHost& key(std::string_view key_text, Duration delay = {},
                    Delivery delivery = Delivery::when_waiting);
  HeadlessHost& extended(int scan_code, Duration delay = {},
                         Delivery delivery = Delivery::when_waiting);
  HeadlessHost& interrupt(Duration delay = {}, Delivery delivery = Delivery::when_waiting);
  // Runs `action` (with the current screen) at the point where the next key would be
  // delivered: when the program waits for it. Used to take screens mid-game. The action runs
  // inside the program's key read: it should look (at the screen, the host, console queries)
  // and may add keys, but a key read of its own would run the script from inside itself.
  HeadlessHost& then(std::function<void(const Screen&)> action);
  // Copies the screen into `out` when the program next waits for a key.
  HeadlessHost& snapshot(Screen& out);
  [[nodiscard]] bool script_done() const;

  // --- Settings.
  void set_adapter(int code) { adapter_ = code; }
  void set_time_of_day(int hours, int minutes, int seconds, int hundredths);
  // Virtual time the program may wait (for a key, or in pauses) after the script has run out,
  // before the host stops it (outcome stopped, reason "script ran out"). Counted from the first
  // wait with an empty script; keys added later start the count again once they are used up.
  void set_idle_limit(Duration limit) { idle_limit_ = limit; }

  // --- Inspection.
  [[nodiscard]] const Screen& screen() const;  // the final screen once the program has ended
  [[nodiscard]] const CursorView& cursor() const { return cursor_; }
  [[nodiscard]] Duration elapsed() const { return now_; }
  [[nodiscard]] const std::vector<SoundLogEntry>& sound_log() const;
  [[nodiscard]] int beeps() const;
  [[nodiscard]] bool caps_lock() const { return caps_lock_; }
  [[nodiscard]] bool was_shut_down() const { return shut_down_; }
  // How often the program slept (wait_until calls): its wake-ups.
  [[nodiscard]] long waits() const { return waits_; }

  // Host interface.
  void present(const Screen& screen, const CursorView& cursor) override;
  void collect_keys(std::vector<HostKey>& out, bool waiting_for_key) override;
  Duration now() override { return now_; }
  void wait_until(Duration deadline) override;
  Duration time_since_midnight() override;
  int display_adapter() override { return adapter_; }
  SoundPlayer& sound() override;
  void caps_lock_changed(bool on) override { caps_lock_ = on; }
  // By default a scripted letter is the key as Shift gives it, as a PC keyboard reports it (so
  // Caps Lock swaps its case); set to false, the host stands for a terminal, whose letters come
  // in the case the user's own Caps Lock and Shift made.
  bool reports_shift_apart() override { return reports_shift_apart_; }
  void set_reports_shift_apart(bool apart) { reports_shift_apart_ = apart; }
  void shut_down(const Screen& final_screen) override;

 private:
  struct Step {
    std::optional<HostKey> key;
    std::function<void(const Screen&)> action;
    Duration delay{};
    Delivery delivery = Delivery::when_waiting;
  };

  void take_due_steps(std::vector<HostKey>& out, bool waiting_for_key);
  // Counts a fruitless poll; true when it let virtual time pass.
  bool spin();
  [[nodiscard]] std::optional<Duration> next_due() const;

  // Fruitless key polls at one virtual instant that cost spin_step of virtual time.
  static constexpr int polls_per_spin_step = 100;
  static constexpr Duration spin_step = std::chrono::milliseconds(1);

  std::deque<Step> script_;
  Duration now_{};
  Duration last_delivery_{};
  std::optional<Duration> wait_started_;
  Duration idle_since_{};
  bool idle_ = false;
  Duration spin_time_{};
  int spin_polls_ = 0;
  Duration idle_limit_ = std::chrono::minutes(10);
  long waits_ = 0;
  Duration start_of_day_ = std::chrono::hours(10);
  int adapter_ = 7;
  bool reports_shift_apart_ = true;
  bool caps_lock_ = false;
  bool shut_down_ = false;
  const Screen* live_screen_ = nullptr;
  Screen final_screen_;
  CursorView cursor_;
  std::unique_ptr<VirtualSoundPlayer> sound_;
};

// Runs `entry` on `host` (a headless host with its script set up).
RunResult run_headless(HeadlessHost& host, const std::function<void()>& entry,
                       std::string_view name = "test");

}  // namespace console
