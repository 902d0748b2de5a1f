// The lane: the rack, the aiming ball, the roll, the pins read off the screen and the marks.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/screen_expect.h"
#include "game_harness.h"

namespace tembrel {
namespace {

using namespace std::chrono_literals;
using console::Screen;
using console::testing::text_at;
using testing::LaneHost;

struct Layout {
  int adapter;
  int width;
  int rack_column;   // the back row of pins
  int rumble_steps;  // steps of the roll from column 2 up to the pins, each with its rumble
  int ball_columns;  // columns the rolling ball stands in, from 2 on
};
constexpr Layout forty{testing::colour_adapter, 40, 39, 34, 38};
constexpr Layout eighty{testing::monochrome_adapter, 80, 79, 74, 78};

std::string trace(const Layout& layout) {
  return std::to_string(layout.width) + " columns";
}

void set_up(LaneHost& host, const Layout& layout, std::string_view difficulty = "0") {
  host.script().set_adapter(layout.adapter);
  testing::type_set_up(host.script(), {"ann"}, difficulty);
}

// The ten cells of a full rack whose back row stands in column k.
std::vector<std::pair<int, int>> rack_cells(int k) {
  return {{17, k},     {18, k - 1}, {19, k - 2}, {19, k},     {20, k - 3},
          {20, k - 1}, {21, k - 2}, {21, k},     {22, k - 1}, {23, k}};
}

TEST(Rack, TheTenPinsStandAsATriangleInWhiteOnTheLane) {
  for (const Layout& layout : {forty, eighty}) {
    SCOPED_TRACE(trace(layout));
    LaneHost host;
    set_up(host, layout);
    Screen lane;
    host.capture_when([](const Screen& s) { return testing::aiming_row(s) == 23; }, lane);
    (void)testing::run_game(host);
    const int k = layout.rack_column;
    EXPECT_EQ(testing::standing_pins(lane), 10);
    for (const auto& [row, column] : rack_cells(k)) {
      SCOPED_TRACE("pin at " + std::to_string(row) + ", " + std::to_string(column));
      EXPECT_EQ(testing::code_at(lane, row, column), 234);
      // 15 on green; a monochrome display has no green background.
      EXPECT_EQ(testing::attribute_at(lane, row, column), layout.width == 40 ? 0x2F : 0x0F);
    }
  }
}

TEST(Pins, AFullRackByReleaseRow) {
  struct Case {
    int row;
    int down;
  };
  const std::vector<Case> cases{{16, 0}, {17, 1}, {18, 3}, {19, 6}, {20, 10},
                                {21, 6}, {22, 3}, {23, 1}, {24, 0}};
  for (const Layout& layout : {forty, eighty}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(trace(layout) + ", row " + std::to_string(c.row));
      LaneHost host;
      set_up(host, layout);
      Screen after;
      Screen recorded;
      const int total_column = layout.width == 40 ? 11 : 13;
      host.release_on(c.row).capture_after_mark(layout.width, 0, 1, 0, after);
      host.capture_when([&](const Screen& s) { return s.at(12, total_column + 1).code != ' '; },
                        recorded);
      (void)testing::run_game(host);
      ASSERT_TRUE(host.triggers_done());
      const std::string mark = c.down == 10 ? "X" : std::to_string(c.down);
      EXPECT_TRUE(text_at(after, 3, testing::mark_column(layout.width, 1, 0), mark));
      EXPECT_EQ(testing::standing_pins(after), 10 - c.down);
      EXPECT_TRUE(text_at(recorded, 12, total_column, " " + std::to_string(c.down) + " "));
    }
  }
}

TEST(Pins, RowNineteenLeavesFourThatRowTwentyTakesForASpare) {
  for (const Layout& layout : {forty, eighty}) {
    SCOPED_TRACE(trace(layout));
    LaneHost host;
    set_up(host, layout);
    Screen first;
    Screen second;
    host.release_on(19).capture_after_mark(layout.width, 0, 1, 0, first);
    host.release_on(20).capture_after_mark(layout.width, 0, 1, 1, second);
    (void)testing::run_game(host);
    ASSERT_TRUE(host.triggers_done());
    const int k = layout.rack_column;
    EXPECT_EQ(testing::standing_pins(first), 4);
    for (const auto& [row, column] :
         std::vector<std::pair<int, int>>{{20, k - 3}, {21, k - 2}, {22, k - 1}, {23, k}}) {
      EXPECT_EQ(testing::code_at(first, row, column), 234) << row << ", " << column;
    }
    EXPECT_TRUE(text_at(first, 3, testing::mark_column(layout.width, 1, 0), "6"));
    EXPECT_TRUE(text_at(second, 3, testing::mark_column(layout.width, 1, 0), "6/"));
    EXPECT_EQ(testing::standing_pins(second), 0);
  }
}

TEST(Pins, RowEighteenTwiceGivesThreeAndThenNothing) {
  LaneHost host;
  set_up(host, forty);
  Screen second;
  host.release_on({18, 18}).capture_after_mark(40, 0, 1, 1, second);
  (void)testing::run_game(host);
  ASSERT_TRUE(host.triggers_done());
  EXPECT_TRUE(text_at(second, 3, 10, "30"));
  EXPECT_EQ(testing::standing_pins(second), 7);
  EXPECT_TRUE(text_at(second, 12, 1, "ANN:       3 "));
}

TEST(Pins, AKeyTypedBeforeTheAimingRollsAGutterBallOnRowTwentyFour) {
  LaneHost host;
  host.script().set_adapter(forty.adapter);
  host.script().type("1").type("ann\r").type("0\r");
  // In the type-ahead buffer while the rack is still being drawn.
  host.script().key(" ", 0ms, console::HeadlessHost::Delivery::at_time);
  Screen rolling;
  Screen after;
  host.when_rolling_at(20, "").capture_when(
      [](const Screen& s) { return s.at(24, 20).code == 'O'; }, rolling);
  host.capture_after_mark(40, 0, 1, 0, after);
  (void)testing::run_game(host);
  ASSERT_TRUE(host.triggers_done());
  EXPECT_EQ(testing::code_at(rolling, 24, 20), 'O');
  EXPECT_TRUE(text_at(after, 3, 10, "0"));
  EXPECT_EQ(testing::standing_pins(after), 10);
}

// The rows the aiming ball stands on, one per step, until `count` are seen; and the virtual
// time each step took.
struct Sweep {
  std::vector<int> rows;
  std::vector<console::Duration> step_lengths;
};

Sweep watch_aiming(std::string_view difficulty, std::size_t count) {
  LaneHost host;
  set_up(host, forty, difficulty);
  Sweep sweep;
  console::Duration last{};
  host.when(
      [&](const Screen& s) {
        const int row = testing::aiming_row(s);
        if (row == 0 || (!sweep.rows.empty() && sweep.rows.back() == row)) return false;
        const console::Duration now = host.now();
        if (!sweep.rows.empty()) sweep.step_lengths.push_back(now - last);
        last = now;
        sweep.rows.push_back(row);
        return sweep.rows.size() == count;
      },
      "");
  (void)testing::run_game(host);
  return sweep;
}

TEST(Aiming, TheBallRunsUpFromTwentyThreeToSixteenAndDownToTwentyFour) {
  const Sweep sweep = watch_aiming("0", 18);
  EXPECT_EQ(sweep.rows, (std::vector<int>{23, 22, 21, 20, 19, 18, 17, 16, 17, 18, 19, 20, 21, 22,
                                          23, 24, 23, 22}));
}

TEST(Aiming, EachStepLastsLongerTheEasierTheDifficulty) {
  // 25 ms a step, and 0.5 ms more for each step of the aiming delay (4 x the difficulty).
  struct Case {
    std::string difficulty;
    console::Duration step;
  };
  for (const Case& c : {Case{"0", 25ms}, Case{"-5", 25ms}, Case{"10", 45ms}, Case{"60", 145ms},
                        Case{"100", 225ms}, Case{"2.6", 30ms}}) {
    SCOPED_TRACE("difficulty " + c.difficulty);
    const Sweep sweep = watch_aiming(c.difficulty, 6);
    ASSERT_EQ(sweep.step_lengths.size(), 5U);
    for (const console::Duration length : sweep.step_lengths) EXPECT_EQ(length, c.step);
  }
}

// No range is enforced on the difficulty: a huge one, up to the largest number the answer can
// hold, keeps the ball on its row; its pause never wraps round to a short one.
TEST(Aiming, AHugeDifficultyOnlyHoldsTheBallLonger) {
  for (const std::string difficulty : {"1e15", "1e18", "3e38"}) {
    SCOPED_TRACE("difficulty " + difficulty);
    // The run ends at the host's idle limit (an hour) with the ball still on its first row.
    const Sweep sweep = watch_aiming(difficulty, 2);
    EXPECT_EQ(sweep.rows, std::vector<int>{23});
  }
}

// The sound of one ball: the rumble of each roll step when the difficulty is above 0, and the
// clicks of the pins a chain knocks down in every case.
TEST(Sound, TheRumbleOnlyAboveDifficultyZeroTheChainClicksAlways) {
  struct Case {
    std::string difficulty;
    int rumbles;
  };
  for (const Layout& layout : {forty, eighty}) {
    for (const Case& c : {Case{"0", 0}, Case{"1", layout.rumble_steps}}) {
      SCOPED_TRACE(trace(layout) + ", difficulty " + c.difficulty);
      LaneHost host;
      set_up(host, layout, c.difficulty);
      Screen after;
      host.release_on(20).capture_after_mark(layout.width, 0, 1, 0, after);
      (void)testing::run_game(host);
      ASSERT_TRUE(host.triggers_done());
      int rumble = 0;
      int rumble_silence = 0;
      int pin_clicks = 0;
      int pin_silence = 0;
      for (const console::SoundLogEntry& entry : host.script().sound_log()) {
        if (entry.frequency_hz == 37 && entry.units == 1) ++rumble;
        if (entry.frequency_hz == 32767 && entry.units == 1) ++rumble_silence;
        if (entry.frequency_hz == 74 && entry.units == 11) ++pin_clicks;
        if (entry.frequency_hz == 32767 && entry.units == 2) ++pin_silence;
      }
      EXPECT_EQ(rumble, c.rumbles);
      EXPECT_EQ(rumble_silence, c.rumbles);
      // A strike: the head pin's chains take three pins each way, the next pin's one each way.
      EXPECT_EQ(pin_clicks, 8);
      EXPECT_EQ(pin_silence, 8);
      EXPECT_EQ(host.script().sound_log().size(), static_cast<std::size_t>(2 * c.rumbles + 16));
    }
  }
}

TEST(Rolling, TheBallMovesOneColumnAStepAndLeavesTheLaneBlank) {
  LaneHost host;
  set_up(host, forty);
  std::vector<int> columns;
  Screen after;
  host.release_on(16);
  host.when(
      [&](const Screen& s) {
        for (int column = 2; column <= 39; ++column) {
          if (s.at(16, column).code != 'O') continue;
          if (columns.empty() || columns.back() != column) columns.push_back(column);
        }
        return s.at(3, 10).code != ' ';
      },
      "");
  host.capture_after_mark(40, 0, 1, 0, after);
  (void)testing::run_game(host);
  std::vector<int> expected;
  for (int column = 2; column <= 39; ++column) expected.push_back(column);
  EXPECT_EQ(columns, expected);
  // The ball is erased after its mark: the lane row holds nothing but blanks in green.
  LaneHost erased_host;
  set_up(erased_host, forty);
  Screen erased;
  erased_host.release_on(16).when(
      [&](const Screen& s) { return s.at(3, 10).code != ' ' && s.at(16, 39).code == ' '; }, "");
  erased_host.capture_when([](const Screen&) { return true; }, erased);
  (void)testing::run_game(erased_host);
  EXPECT_EQ(testing::row_text(erased, 16), "");
  EXPECT_EQ(testing::attribute_at(erased, 16, 39), 0x20);
}

// Every step of the roll lasts 5 ms: the two one-unit rumble tones above difficulty 0, as long
// a silent pause at 0, and the steps through the pins in silence in both cases. Only the first
// rumble step is shorter: its click starts at once, where later ones wait for the silence before.
TEST(Rolling, EveryStepLastsFiveMillisecondsUpToTheLastColumn) {
  for (const Layout& layout : {forty, eighty}) {
    for (const std::string difficulty : {"0", "1"}) {
      SCOPED_TRACE(trace(layout) + ", difficulty " + difficulty);
      LaneHost host;
      set_up(host, layout, difficulty);
      std::vector<console::Duration> arrivals;
      host.release_on(16);
      host.watch([&](const Screen& s) {
        const auto column = static_cast<int>(arrivals.size()) + 2;
        if (column < layout.width && s.at(16, column).code == 'O') arrivals.push_back(host.now());
      });
      Screen after;
      host.capture_after_mark(layout.width, 0, 1, 0, after);
      (void)testing::run_game(host);
      ASSERT_EQ(arrivals.size(), static_cast<std::size_t>(layout.ball_columns));
      for (std::size_t i = 1; i < arrivals.size(); ++i) {
        const console::Duration step = i == 1 && difficulty == "1" ? 2500us : 5000us;
        EXPECT_EQ(arrivals[i] - arrivals[i - 1], step) << "column " << i + 2;
      }
    }
  }
}

// P (the p key with Caps Lock on) freezes the roll until the next key, which is used for nothing
// else; Shift+p gives "p", which the roll ignores.
TEST(Rolling, PPausesUntilAnyKey) {
  LaneHost host;
  set_up(host, forty);
  console::Duration typed{};
  Screen in_pause;
  Screen after;
  host.release_on(20).when_rolling_at(10, "p");
  host.when(
      [&](const Screen&) {
        typed = host.now();
        return true;
      },
      "");
  host.capture_when([&](const Screen&) { return host.now() - typed > 3s; }, in_pause);
  host.when([&](const Screen&) { return host.now() - typed > 4s; }, "x");
  host.capture_after_mark(40, 0, 1, 0, after);
  (void)testing::run_game(host);
  ASSERT_TRUE(host.triggers_done());
  EXPECT_EQ(testing::code_at(in_pause, 20, 10), 'O');
  EXPECT_EQ(testing::code_at(in_pause, 20, 11), ' ');
  EXPECT_EQ(testing::standing_pins(in_pause), 10);
  EXPECT_TRUE(text_at(after, 3, 10, "X"));
}

TEST(Rolling, ShiftPIsIgnored) {
  LaneHost host;
  set_up(host, forty);
  console::Screen after;
  host.release_on(20).when_rolling_at(10, "P");
  host.capture_after_mark(40, 0, 1, 0, after);
  (void)testing::run_game(host);
  // A pause would wait for a key the script never types: the mark would not come.
  ASSERT_TRUE(host.triggers_done());
  EXPECT_TRUE(text_at(after, 3, 10, "X"));
}

TEST(Rolling, EscLeavesThroughTheAdvertisementWithCapsLockOffAndEightyColumns) {
  for (const Layout& layout : {forty, eighty}) {
    SCOPED_TRACE(trace(layout));
    LaneHost host;
    set_up(host, layout);
    bool caps_during_game = false;
    host.release_on(20).when(
        [&](const Screen&) {
          caps_during_game = host.script().caps_lock();
          return true;
        },
        "");
    host.when_rolling_at(12, "\x1b");
    const console::RunResult result = testing::run_game(host);
    EXPECT_EQ(result.outcome, console::RunOutcome::ended);
    EXPECT_TRUE(caps_during_game);
    EXPECT_FALSE(host.script().caps_lock());
    const Screen& screen = host.script().screen();
    EXPECT_EQ(screen.width(), 80);
    EXPECT_TRUE(text_at(screen, 21, 8, "Distribution Encouraged!"));
    EXPECT_NE(screen.row_utf8(14).find("Dept. T"), std::string::npos) << screen.row_utf8(14);
    EXPECT_EQ(host.script().cursor().row, 24);
  }
}

TEST(Aiming, EscWhileAimingOnlyReleasesTheBall) {
  LaneHost host;
  set_up(host, forty);
  Screen after;
  host.when([](const Screen& s) { return testing::aiming_row(s) == 20; }, "\x1b");
  host.capture_after_mark(40, 0, 1, 0, after);
  const console::RunResult result = testing::run_game(host);
  EXPECT_EQ(result.outcome, console::RunOutcome::stopped);
  EXPECT_TRUE(text_at(after, 3, 10, "X"));
}

// On the monochrome layout the ball, the blanks it leaves and the fallen pins are drawn black on
// the bowler's colour, which a monochrome display shows as plain light-on-black: right of the
// painted lane (columns 40-79, which the next turn does not paint over) every cell keeps what the
// rack picture shows there, the fallen pins blank, and no blank turns light.
TEST(Monochrome, TheLaneRightOfThePaintKeepsTheRackPicture) {
  LaneHost host;
  set_up(host, eighty);
  Screen rack;
  Screen first;
  Screen second;
  Screen next_turn;
  bool racked = false;
  host.watch([&](const Screen& s) {
    if (!racked && testing::aiming_row(s) == 23) {
      rack = s;
      racked = true;
    }
  });
  // After the mark of `ball` in `frame`, once the ball has gone from the lane.
  const auto after_ball = [](int frame, int ball) {
    return [frame, ball](const Screen& s) {
      if (s.at(3, testing::mark_column(80, frame, ball)).code == ' ') return false;
      for (int row = 16; row <= 24; ++row) {
        for (int column = 2; column <= 80; ++column) {
          if (s.at(row, column).code == 'O') return false;
        }
      }
      return true;
    };
  };
  host.release_on(19).capture_when(after_ball(1, 0), first);
  host.release_on(20).capture_when(after_ball(1, 1), second);
  host.capture_when([](const Screen& s) { return testing::aiming_row(s) == 23; }, next_turn);
  (void)testing::run_game(host);
  ASSERT_TRUE(host.triggers_done());
  EXPECT_EQ(testing::standing_pins(first), 4);
  EXPECT_EQ(testing::standing_pins(second), 0);
  struct Shown {
    const char* name;
    const Screen& screen;
    bool pins_may_have_fallen;
  };
  for (const Shown& shown :
       {Shown{"after the first ball", first, true}, Shown{"after the spare", second, true},
        Shown{"the next turn's rack", next_turn, false}}) {
    for (int row = 16; row <= 24; ++row) {
      for (int column = 40; column <= 80; ++column) {
        SCOPED_TRACE(std::string(shown.name) + ", cell " + std::to_string(row) + ", " +
                     std::to_string(column));
        const console::Cell was = rack.at(row, column);
        const console::Cell is = shown.screen.at(row, column);
        const bool fallen = shown.pins_may_have_fallen && was.code == 234 && is.code == ' ';
        if (!fallen) {
          EXPECT_EQ(is.code, was.code);
        }
        // A blank on a monochrome display shows only its background: black, or light.
        EXPECT_EQ(is.attribute & 0x70, was.attribute & 0x70);
      }
    }
  }
}

}  // namespace
}  // namespace tembrel
