// Shared set-up for the keno game's tests: the game on a headless host with a fixed time of day,
// a host that keeps every frame it was shown, and readings of the board's colours.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "board.h"
#include "console/forwarding_host.h"
#include "console/headless.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_expect.h"
#include "draveno/draveno.h"
#include "keno_game.h"

namespace draveno::testing {

using console::Duration;
using console::HeadlessHost;
using console::RunOutcome;
using console::RunResult;
using console::Screen;
using namespace std::chrono_literals;

// Attributes of the board's numbers.
inline constexpr int plain = 0x06;         // 6 on 0
inline constexpr int spot = 0x30;          // 0 on 3
inline constexpr int drawn_number = 0x70;  // 0 on 7
inline constexpr int match = 0xD0;         // 16 on 5: blinking black on magenta

// A host that forwards to a headless host and keeps a copy of every frame presented.
class RecordingHost final : public console::ForwardingHost {
 public:
  explicit RecordingHost(HeadlessHost& inner) : ForwardingHost(inner) {}
  std::vector<Screen> frames;

  void present(const Screen& screen, const console::CursorView& cursor) override {
    frames.push_back(screen);
    ForwardingHost::present(screen, cursor);
  }
};

// The game on a headless host at 10:00:37 (the first draw is seeded with 37).
struct KenoRun {
  KenoRun() { host.set_time_of_day(10, 0, 37, 0); }
  RunResult run() { return console::run_headless(host, draveno::run, "draveno"); }
  // Types an answer and Enter.
  KenoRun& answer(std::string_view text) {
    host.type(text).type("\r");
    return *this;
  }
  HeadlessHost host;
};

// The attribute of number n's first digit on the board as drawn (the boards may stand shifted up).
inline int number_attribute(const Screen& screen, int n, int rows_up = 0) {
  return screen.at(board_row(n) - rows_up, board_column(n) + 1).attribute;
}

// The numbers whose cells show one of the attributes.
inline std::set<int> numbers_shown(const Screen& screen, std::initializer_list<int> attributes,
                                   int rows_up = 0) {
  std::set<int> numbers;
  for (int n = lowest_number; n <= highest_number; ++n) {
    const int attribute = number_attribute(screen, n, rows_up);
    for (const int wanted : attributes) {
      if (attribute == wanted) numbers.insert(n);
    }
  }
  return numbers;
}

// The twenty numbers the reference generator draws for a first game seeded with `second`, in the
// order drawn, worked out once outside the game and typed in.
struct ReferenceDraw {
  int second;
  std::array<int, 20> numbers;
};
inline constexpr std::array<ReferenceDraw, 5> first_game_draws{{
    {0, {13, 77, 42, 48, 7, 55, 10, 66, 47, 70, 62, 38, 8, 19, 16, 76, 57, 28, 9, 14}},
    {17, {34, 26, 50, 12, 79, 8, 3, 72, 80, 41, 58, 25, 27, 35, 69, 17, 76, 63, 30, 57}},
    {37, {35, 59, 3, 79, 21, 1, 16, 58, 43, 69, 65, 48, 30, 56, 76, 20, 75, 27, 2, 19}},
    {38, {16, 51, 57, 64, 27, 19, 12, 76, 50, 24, 33, 31, 29, 43, 59, 74, 13, 40, 3, 54}},
    {59, {29, 16, 74, 35, 46, 3, 13, 56, 2, 10, 68, 9, 52, 77, 39, 75, 53, 47, 44, 69}},
}};

// A second game seeded with 41 after a first one seeded with 37: reseeding keeps part of the
// generator's state, so it depends on the first.
inline constexpr std::array<int, 20> second_game_after_37_seeded_41 = {
    30, 80, 31, 25, 36, 59, 39, 29, 43, 79, 50, 45, 62, 58, 7, 47, 1, 74, 11, 6};

// The twenty numbers of the first game, seeded with `second` (one of the typed-in seconds).
inline std::set<int> draw_for_second(int second) {
  for (const ReferenceDraw& draw : first_game_draws) {
    if (draw.second == second) return {draw.numbers.begin(), draw.numbers.end()};
  }
  ADD_FAILURE() << "no reference draw for second " << second;
  return {};
}

// Numbers 1-80 that are not in `drawn`, the first `count` of them.
inline std::vector<int> not_drawn(const std::set<int>& drawn, std::size_t count) {
  std::vector<int> numbers;
  for (int n = lowest_number; n <= highest_number && numbers.size() < count; ++n) {
    if (!drawn.contains(n)) numbers.push_back(n);
  }
  return numbers;
}

}  // namespace draveno::testing
