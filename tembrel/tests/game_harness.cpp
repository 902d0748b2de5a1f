#include "game_harness.h"

#include "tembrel/tembrel.h"

namespace tembrel::testing {

LaneHost::LaneHost() : ForwardingHost(inner_) {
  // The triggers, not the scripted keys, decide when a game has nothing more to do.
  inner_.set_idle_limit(std::chrono::hours(1));
}

void LaneHost::wait_until(console::Duration deadline) {
  // A key wait without a deadline would end only at the inner host's idle limit; while triggers
  // remain, time goes on in small steps so that triggers on the clock still come.
  if (deadline == console::Duration::max() && !triggers_.empty()) {
    deadline = inner_.now() + std::chrono::milliseconds(10);
  }
  inner_.wait_until(deadline);
  if (!triggers_.empty() || !inner_.script_done()) {
    done_since_.reset();
    return;
  }
  if (!done_since_) done_since_ = inner_.now();
  // Longer than the longest pause of the game.
  if (inner_.now() - *done_since_ > std::chrono::seconds(10)) {
    throw console::HostStop{1, "script ran out"};
  }
}

LaneHost& LaneHost::when(ScreenTest test, std::string key) {
  triggers_.push_back(Trigger{std::move(test), std::move(key)});
  return *this;
}

LaneHost& LaneHost::release_on(int row) {
  // Each release waits for a moment without an aiming ball (the roll of the ball before), so that
  // the ball just released is not taken for the next one. Row 24 comes only after a sweep.
  when([](const console::Screen& s) { return aiming_row(s) == 0; }, "");
  if (row == 24) when([](const console::Screen& s) { return aiming_row(s) == 23; }, "");
  return when([row](const console::Screen& s) { return aiming_row(s) == row; }, " ");
}

LaneHost& LaneHost::release_on(std::initializer_list<int> rows) {
  for (const int row : rows) release_on(row);
  return *this;
}

LaneHost& LaneHost::when_rolling_at(int column, std::string key) {
  return when(
      [column](const console::Screen& s) {
        for (int row = 16; row <= 24; ++row) {
          if (s.at(row, column).code == 'O' && s.at(row, 1).code != 'O') return true;
        }
        return false;
      },
      std::move(key));
}

LaneHost& LaneHost::watch(std::function<void(const console::Screen&)> observer) {
  observers_.push_back(std::move(observer));
  return *this;
}

LaneHost& LaneHost::capture_when(ScreenTest test, console::Screen& out) {
  return when(
      [test = std::move(test), &out](const console::Screen& s) {
        if (!test(s)) return false;
        out = s;
        return true;
      },
      "");
}

LaneHost& LaneHost::capture_after_mark(int width, int bowler, int frame, int ball,
                                       console::Screen& out) {
  const int row = 2 * bowler + 3;
  const int column = mark_column(width, frame, ball);
  return capture_when(
      [row, column](const console::Screen& s) { return s.at(row, column).code != ' '; }, out);
}

int mark_column(int width, int frame, int ball) {
  // 3 x frame + 7 (40 columns) or + 26 (80 columns), + the ball.
  return 3 * frame + (width == 40 ? 7 : 26) + ball;
}

void LaneHost::collect_keys(std::vector<console::HostKey>& out, bool waiting_for_key) {
  inner_.collect_keys(out, waiting_for_key);
  for (const auto& observer : observers_) observer(console::current_screen());
  while (!triggers_.empty() && triggers_.front().test(console::current_screen())) {
    const std::string key = std::move(triggers_.front().key);
    triggers_.pop_front();
    if (key.empty()) continue;  // a trigger that only waits for its moment
    out.push_back(
        console::HostKey{console::HostKey::Kind::character, static_cast<std::uint8_t>(key[0])});
    break;
  }
}

int aiming_row(const console::Screen& screen) {
  for (int row = 16; row <= 24; ++row) {
    if (screen.at(row, 1).code == 'O') return row;
  }
  return 0;
}

void type_set_up(console::HeadlessHost& script, const std::vector<std::string>& names,
                 std::string_view difficulty) {
  script.type(std::to_string(names.size()));
  for (const std::string& name : names) script.type(name).type("\r");
  script.type(difficulty).type("\r");
}

console::RunResult run_game(LaneHost& host) {
  return console::run_program(host, console::ProgramInfo{"tembrel"}, tembrel::run);
}

int code_at(const console::Screen& screen, int row, int column) {
  return screen.at(row, column).code;
}

int attribute_at(const console::Screen& screen, int row, int column) {
  return screen.at(row, column).attribute;
}

int standing_pins(const console::Screen& screen) {
  int count = 0;
  for (int row = 16; row <= 24; ++row) {
    for (int column = 1; column <= screen.width(); ++column) {
      if (screen.at(row, column).code == 234) ++count;
    }
  }
  return count;
}

}  // namespace tembrel::testing
