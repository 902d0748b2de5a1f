// Helpers for the game's tests on the headless host: a scripted game at a fixed time of day,
// a host that keeps the frames the terminal would show, a run of one game step on a prepared
// screen, and screen readings.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/forwarding_host.h"
#include "console/headless.h"
#include "console/screen.h"
#include "console/screen_expect.h"
#include "depth_charge_game.h"

namespace kestrum::testing {

using namespace std::chrono_literals;

// Keys reach the game a little after it starts waiting, so that they outlive the discarding of
// keys typed in advance that comes before the name and every board question.
inline constexpr console::Duration key_delay = 20ms;

// The headless host with the screen kept whenever the console sends it to be shown: before
// every wait (pauses, key waits), as the terminal host must.
using FrameHost = console::FrameRecorder;

// The second of the minute the scripted games start at; their submarine and torpedoes follow
// from it (worked out by hand with the reference generator from its start state).
inline constexpr int win_second = 37;  // submarine at 63, 57, 69: level 3, P, J and V
inline constexpr int loss_second = 3;  // submarine at 56, 50, 62; the first three torpedoes hit

// A scripted game on the headless host, started at 10:00:`second`.00.
struct ScriptedGame {
  explicit ScriptedGame(int second = win_second);
  // The name and Enter, then N to the instructions question.
  ScriptedGame& start(std::string_view name = "nelson");
  ScriptedGame& keys(std::string_view text);
  ScriptedGame& key(std::string_view key_text);
  // A level digit and a quadrant letter.
  ScriptedGame& charge(int level, char quadrant);
  ScriptedGame& snapshot(console::Screen& out);
  console::RunResult run();
  // Runs through the frame recorder.
  console::RunResult run_recording(FrameHost& frames);

  console::HeadlessHost host;
};

// Runs `body` on a host (headless, or a frame recorder around one) with a fresh game record
// whose board is set up as at start-up (letters, drift table) and changed by `prepare`, after
// the destroyer screen and the board have been drawn.
struct StepRun {
  console::Screen before;  // the screen as `body` found it
  console::Screen after;
  console::RunResult result;
};
StepRun run_step(console::Host& host, const std::function<void(DepthChargeGame&)>& prepare,
                 const std::function<void(DepthChargeGame&)>& body);

[[nodiscard]] std::string f10();
[[nodiscard]] std::string cat(std::initializer_list<std::string_view> parts);

using console::testing::row_has;
using console::testing::row_text;

// Which screen a waiting game shows.
enum class Stage {
  name,
  title,
  instructions,
  level_question,
  quadrant_question,
  periscope,
  won,
  lost,
  leave_question,
  advert,
  unknown
};
[[nodiscard]] Stage stage_of(const console::Screen& screen);

}  // namespace kestrum::testing
