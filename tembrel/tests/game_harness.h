// Helpers for the game's tests on the headless host: a host that types keys when the screen
// shows the ball where a test wants it (so a ball is released on a chosen row whatever the
// aiming speed), the set-up keys of a game, and screen rows as text.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/forwarding_host.h"
#include "console/headless.h"
#include "console/screen.h"
#include "console/screen_expect.h"

namespace tembrel::testing {

// The headless host with triggers: each trigger waits, in order, until its test holds for the
// console's screen at one of the console's looks at the keyboard, and then types its key. The
// scripted keys of the headless host (set-up answers) work alongside.
class LaneHost final : public console::ForwardingHost {
 public:
  using ScreenTest = std::function<bool(const console::Screen&)>;

  LaneHost();
  console::HeadlessHost& script() { return inner_; }

  LaneHost& when(ScreenTest test, std::string key);
  // Releases the ball when the aiming ball stands on `row` (16-24) in column 1; on row 24 that
  // is after a full sweep up and down.
  LaneHost& release_on(int row);
  LaneHost& release_on(std::initializer_list<int> rows);
  // Types `key` when the rolling ball has reached `column` of any lane row.
  LaneHost& when_rolling_at(int column, std::string key);
  // Calls `observer` with the console's screen at every look at the keyboard, beside the
  // triggers.
  LaneHost& watch(std::function<void(const console::Screen&)> observer);
  // Copies the screen into `out` the first time `test` holds (types nothing).
  LaneHost& capture_when(ScreenTest test, console::Screen& out);
  // Copies the screen when the mark of ball `ball` (0-2) of `frame` stands on bowler `bowler`'s
  // sheet row, in the layout of `width` columns.
  LaneHost& capture_after_mark(int width, int bowler, int frame, int ball, console::Screen& out);
  [[nodiscard]] bool triggers_done() const { return triggers_.empty(); }

  void collect_keys(std::vector<console::HostKey>& out, bool waiting_for_key) override;
  // Stops the program (outcome stopped, "script ran out") once the triggers and the scripted keys
  // are used up and 10 s more have passed.
  void wait_until(console::Duration deadline) override;

 private:
  struct Trigger {
    ScreenTest test;
    std::string key;
  };
  console::HeadlessHost inner_;
  std::deque<Trigger> triggers_;
  std::optional<console::Duration> done_since_;
  std::vector<std::function<void(const console::Screen&)>> observers_;
};

// The column of the mark of ball `ball` (0-2) of `frame` in the layout of `width` columns.
[[nodiscard]] int mark_column(int width, int frame, int ball);

// The row of the ball in column 1 (the aiming ball), or 0.
[[nodiscard]] int aiming_row(const console::Screen& screen);

// Adapter codes of the two layouts.
inline constexpr int colour_adapter = 7;
inline constexpr int monochrome_adapter = 1;

// Types the bowler count, the names (each with Enter) and the difficulty (with Enter).
void type_set_up(console::HeadlessHost& script, const std::vector<std::string>& names,
                 std::string_view difficulty);

// Runs the game on the host; the result and the final screen.
console::RunResult run_game(LaneHost& host);

using console::testing::row_text;
// The character and attribute of one cell.
[[nodiscard]] int code_at(const console::Screen& screen, int row, int column);
[[nodiscard]] int attribute_at(const console::Screen& screen, int row, int column);

// The pins standing on the lane (cells holding character 234).
[[nodiscard]] int standing_pins(const console::Screen& screen);

}  // namespace tembrel::testing
