// Tones and music strings on the headless host: the queue's rules, timed on the virtual clock
// and checked through the host's sound log.
#include <optional>
#include <string>
#include <vector>

#include "console/sound.h"
#include "console_fixture.h"

namespace console::testing {
namespace {

// The queue counts time in units of 2.5 ms. One tick of sound_tone is 22 units, so a duration of 4
// gives 88 units, or 220 ms.
constexpr Duration unit = std::chrono::microseconds(2500);

// The log holds queued entries with their planned start and full length before they have sounded,
// so a background tune is complete in it at 0 ms. A cut shortens the entry that is sounding and
// drops those that have not sounded a whole unit.
struct Observed {
  std::vector<SoundLogEntry> log;  // as it stood when the body finished
  Duration returned{};             // virtual time when the body's last call returned
};

// Runs `body` as a program and records the log and the clock as the body ends (the end of the
// program silences what is still queued, and the log shows that cut).
Observed observe(HeadlessHost& host, const std::function<void()>& body,
                 RunResult* result = nullptr) {
  Observed seen;
  const RunResult r = run_body(host, [&] {
    // If the body ends the program with an error, the two assignments after it are not reached and
    // seen keeps an empty log and a zero time. A caller that expects an error must therefore ask
    // the host itself.
    body();
    seen.log = host.sound_log();
    seen.returned = host.elapsed();
  });
  if (result != nullptr) *result = r;
  return seen;
}

// The returned time is when the last call came back, which can be long before its sound is over.
// The error_in member stands last and defaults to null, so rows that end normally can leave it
// out.
struct EdgeCase {
  const char* name;
  std::function<void()> body;
  std::vector<SoundLogEntry> log;
  Duration returned;
  const char* error_in = nullptr;  // the operation that ends the program with error 5
};

// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.name;
}

class SoundEdgeCases : public ::testing::TestWithParam<EdgeCase> {};

// Each row runs on its own host, so its clock starts at 0 ms and no sound or MB setting is carried
// over from another row.
TEST_P(SoundEdgeCases, LogAndReturnTime) {
  HeadlessHost host;
  RunResult result;
  const Observed seen = observe(host, GetParam().body, &result);
  if (GetParam().error_in != nullptr) {
    EXPECT_EQ(result.outcome, RunOutcome::error);
    EXPECT_EQ(result.error_number, 5);
    EXPECT_EQ(result.error_operation, GetParam().error_in);
    EXPECT_EQ(host.sound_log(), GetParam().log);
    EXPECT_EQ(host.elapsed(), GetParam().returned);
    return;
  }
  EXPECT_EQ(result.outcome, RunOutcome::ended);
  EXPECT_EQ(seen.log, GetParam().log);
  EXPECT_EQ(seen.returned, GetParam().returned);
}

// In foreground a tone waits for what was queued before it and returns as it starts, while music
// also waits for its own notes to end. In background both wait only for room. A normal quarter
// note at T120 lasts 200 units: seven eighths of it, 175, is tone and the other 25 are a silence
// entry.
INSTANTIATE_TEST_SUITE_P(
    Queue, SoundEdgeCases,
    ::testing::Values(
        EdgeCase{"one_unit_click", [] { sound_tone(37, 0.05f); }, {{37, 0ms, 1}}, 0ms},
        EdgeCase{"zero_units_do_nothing", [] { sound_tone(600, 0.0001f); }, {}, 0ms},
        EdgeCase{"two_foreground_tones",
                 [] {
                   // The first tone finds the queue empty and returns at 0 ms. The second returns
                   // when it starts, after 88 units or 220 ms, not when it ends after 176.
                   sound_tone(600, 4);
                   sound_tone(700, 4);
                 },
                 {{600, 0ms, 88}, {700, 88 * unit, 88}},
                 88 * unit},
        EdgeCase{"quarter_note_in_foreground",
                 [] { play_music("T120L4C"); },
                 {{1047, 0ms, 175}, {0, 175 * unit, 25}},
                 500ms},
        EdgeCase{"c_flat_is_error_5", [] { play_music("C-"); }, {}, 0ms, "play_music"},
        EdgeCase{"flat_plays_sharp_below",
                 [] { play_music("A-"); },
                 {{1661, 0ms, 175}, {0, 175 * unit, 25}},
                 500ms},
        EdgeCase{"background_then_tones_return_at_once",
                 [] {
                   // The mode set by MB outlasts the call and governs sound_tone too, which is why
                   // the second tone does not wait for the first.
                   play_music("MB");
                   sound_tone(600, 4);
                   sound_tone(700, 4);
                 },
                 {{600, 0ms, 88}, {700, 88 * unit, 88}},
                 0ms},
        EdgeCase{"background_music_returns_at_once",
                 [] { play_music("MBT120L4C"); },
                 {{1047, 0ms, 175}, {0, 175 * unit, 25}},
                 0ms},
        EdgeCase{"mb_anywhere_in_the_string",
                 [] { play_music("T120L4CMB"); },
                 {{1047, 0ms, 175}, {0, 175 * unit, 25}},
                 0ms},
        EdgeCase{"mf_brings_the_wait_back",
                 [] {
                   play_music("MB");
                   play_music("MFT120L4C");
                 },
                 {{1047, 0ms, 175}, {0, 175 * unit, 25}},
                 500ms},
        EdgeCase{"foreground_tone_waits_for_a_background_tune",
                 [] {
                   play_music("MBT120L4C");
                   play_music("MF");
                   // The tone starts after the note's closing silence, at 175 + 25 = 200 units or
                   // 500 ms, not as soon as the note itself falls silent.
                   sound_tone(600, 1);
                 },
                 {{1047, 0ms, 175}, {0, 175 * unit, 25}, {600, 500ms, 22}},
                 500ms},
        EdgeCase{"duration_zero_stops_a_background_tune",
                 [] {
                   play_music("MBT120L4CDE");
                   pause_steps(200);  // 100 ms: 40 units into the first note
                   // The stop drops D and E as well as the rest of C. The log keeps 40 of C's 175
                   // units, and the next tone starts at 100 ms instead of after the whole tune at
                   // 1500 ms.
                   sound_tone(600, 0);
                   play_music("MF");
                   sound_tone(700, 1);
                 },
                 {{1047, 0ms, 40}, {700, 100ms, 22}},
                 100ms},
        EdgeCase{"foreground_tone_after_a_background_call_waits_for_it",
                 [] {
                   play_music("MBT120L4CMF");  // returns at once; later calls are foreground
                   sound_tone(600, 1);
                 },
                 {{1047, 0ms, 175}, {0, 175 * unit, 25}, {600, 500ms, 22}},
                 500ms},
        EdgeCase{"zero_units_do_not_wait_for_the_queue",
                 [] {
                   play_music("MBT120L4CMF");
                   // 0.0001 ticks are 0.0022 units, which round to 0. Such a tone returns before
                   // any wait, even in foreground with a tune still queued.
                   sound_tone(600, 0.0001f);
                 },
                 {{1047, 0ms, 175}, {0, 175 * unit, 25}},
                 0ms},
        EdgeCase{"duration_zero_does_not_wait_in_foreground",
                 [] {
                   play_music("MBT120L4CMF");
                   // The cut comes at 0 ms, before C has sounded a whole unit, so the log ends up
                   // empty instead of holding an entry of length 0.
                   sound_tone(600, 0);
                 },
                 {},
                 0ms},
        EdgeCase{"background_tone_waits_only_for_room",
                 [] {
                   play_music("MB");
                   // The queue has room for 38 unfinished entries, counting the one that is
                   // sounding. The 39th goes in when the first ends, so the loop returns after 22
                   // units.
                   for (int i = 0; i < 39; ++i) sound_tone(600 + i, 1);  // 38 fit at once
                 },
                 [] {
                   std::vector<SoundLogEntry> log;
                   // The expected starts run on without gaps: the 39th tone is planned for 38 * 22
                   // = 836 units, although the body has finished by unit 22.
                   for (int i = 0; i < 39; ++i) log.push_back({600 + i, i * 22 * unit, 22});
                   return log;
                 }(),
                 22 * unit},
        EdgeCase{
            "frequency_zero_is_a_timed_silence", [] { sound_tone(0, 1); }, {{0, 0ms, 22}}, 0ms},
        EdgeCase{"halves_round_to_even",
                 [] {
                   play_music("MB");
                   // Both durations fall exactly on a half, so they tell rounding to even from
                   // rounding up: 5.5 becomes 6, but 16.5 becomes 16, not 17.
                   sound_tone(600, 0.25f);  // 5.5 units
                   sound_tone(600, 0.75f);  // 16.5 units
                 },
                 {{600, 0ms, 6}, {600, 6 * unit, 16}},
                 0ms}),
    [](const ::testing::TestParamInfo<EdgeCase>& param_info) {
      // The row's name becomes part of the test's name, so gtest needs it to be unique and made of
      // letters, digits and underscores only.
      return std::string(param_info.param.name);
    });

struct BadCall {
  const char* name;
  std::function<void()> body;
  const char* operation;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const BadCall& c, std::ostream* os) {
  *os << c.name;
}

class SoundBadArguments : public ::testing::TestWithParam<BadCall> {};

TEST_P(SoundBadArguments, EndWithErrorFive) {
  HeadlessHost host;
  const RunResult result = run_body(host, GetParam().body);
  EXPECT_EQ(result.outcome, RunOutcome::error);
  EXPECT_EQ(result.error_number, 5);
  EXPECT_EQ(result.error_operation, GetParam().operation);
}

// The numeric rows sit just outside the accepted ranges: 37 and 32767 are accepted frequencies
// elsewhere in these tests, 36 and 32768 are not, and durations end at 65535. The last row shows
// that a bad frequency is refused even when duration 0 asks only for a stop.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SoundBadArguments,
    ::testing::Values(BadCall{"c_flat", [] { play_music("C-"); }, "play_music"},
                      BadCall{"octave_7", [] { play_music("O7C"); }, "play_music"},
                      BadCall{"unknown_letter", [] { play_music("CDQ"); }, "play_music"},
                      BadCall{"frequency_36", [] { sound_tone(36, 1); }, "sound_tone"},
                      BadCall{"frequency_negative", [] { sound_tone(-600, 1); }, "sound_tone"},
                      BadCall{"frequency_32768", [] { sound_tone(32768, 1); }, "sound_tone"},
                      BadCall{"negative_duration", [] { sound_tone(600, -1); }, "sound_tone"},
                      BadCall{"duration_65536", [] { sound_tone(600, 65536); }, "sound_tone"},
                      BadCall{"bad_frequency_with_duration_0", [] { sound_tone(20, 0); },
                              "sound_tone"}),
    [](const ::testing::TestParamInfo<BadCall>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(SoundTone, LongestDurationIsAccepted) {
  HeadlessHost host;
  const Observed seen = observe(host, [] {
    play_music("MB");
    // That is 1441770 units, or about an hour, which must reach the log whole and not wrap or be
    // clipped.
    sound_tone(600, 65535);
  });
  EXPECT_EQ(seen.log, (std::vector<SoundLogEntry>{{600, 0ms, 65535 * 22}}));
}

// The programs' own tones as data: frequency, ticks, and the units each queues (0: none).
struct ProgramTone {
  const char* program;
  int frequency;
  float ticks;
  int units;
};

TEST(SoundTone, ProgramsTones) {
  const std::vector<ProgramTone> tones = {
      {"viewer error tone", 600, 4, 88},       {"bowling click", 37, 0.05f, 1},
      {"bowling gap", 32767, 0.05f, 1},        {"bowling roll", 74, 0.5f, 11},
      {"bowling roll gap", 32767, 0.1f, 2},    {"depth-charge sweep", 400, 0.0001f, 0},
      {"depth-charge sweep", 1200, 0.001f, 0}, {"depth-charge launch", 900, 0.1f, 2},
  };
  for (const ProgramTone& t : tones) {
    SCOPED_TRACE(t.program);
    // A new host for each tone keeps the queue empty, so even these foreground tones return at 0
    // ms and start at 0 ms.
    HeadlessHost host;
    const Observed seen = observe(host, [&] { sound_tone(t.frequency, t.ticks); });
    if (t.units == 0) {
      EXPECT_TRUE(seen.log.empty());
    } else {
      EXPECT_EQ(seen.log, (std::vector<SoundLogEntry>{{t.frequency, 0ms, t.units}}));
    }
    EXPECT_EQ(seen.returned, 0ms);
  }
}

TEST(SoundTone, DepthChargeSweepsMakeNoSoundAndTakeNoTime) {
  HeadlessHost host;
  const Observed seen = observe(host, [] {
    play_music("MBT120L4CDEMF");  // a tune plays on; the tones are in foreground
    // The sweeps make 5 * 20 tones, the burst 49 and the explosion one: 150 calls, far more than
    // the queue's 38 entries. They can return at 0 ms only because a tone of 0 units takes no
    // place in the queue.
    for (int i = 0; i < 5; ++i) {
      for (int f = 1000; f >= 50; f -= 50) sound_tone(f, 0.0001f);  // depth-charge launch
    }
    for (int v = 20; v <= 500; v += 10) sound_tone(2 * v + 22, 0.0001f);  // burst
    sound_tone(50, 0.001f);                                               // explosion
  });
  EXPECT_EQ(seen.returned, 0ms);   // not even the foreground ones waited for the tune
  EXPECT_EQ(seen.log.size(), 6u);  // the tune's three notes, nothing else
}

TEST(SoundTone, TorpedoLaunchTonesFollowEachOtherThenStop) {
  // 121 tones of 0.1 tick (2 units) in foreground, then duration 0 cuts the last one.
  HeadlessHost host;
  const Observed seen = observe(host, [] {
    for (int i = 0; i <= 120; ++i) sound_tone(820 + i, 0.1f);
    sound_tone(50, 0);
  });
  // The 121st call returns as its tone starts, after the 120 before it have sounded: 240 units, or
  // 600 ms. The stop follows at that same moment.
  EXPECT_EQ(seen.returned, 120 * 2 * unit);
  ASSERT_EQ(seen.log.size(), 120u);  // the last had not sounded a whole unit when it was cut
  for (std::size_t i = 0; i < seen.log.size(); ++i) {
    EXPECT_EQ(seen.log[i],
              (SoundLogEntry{820 + static_cast<int>(i), static_cast<int>(i) * 2 * unit, 2}));
  }
}

TEST(SoundTone, BowlingClicksFollowEachOtherInForeground) {
  HeadlessHost host;
  const Observed seen = observe(host, [] {
    for (int i = 0; i < 3; ++i) {
      sound_tone(37, 0.05f);
      sound_tone(32767, 0.05f);
    }
  });
  ASSERT_EQ(seen.log.size(), 6u);
  for (std::size_t i = 0; i < seen.log.size(); ++i) {
    EXPECT_EQ(seen.log[i].start, static_cast<int>(i) * unit);
    EXPECT_EQ(seen.log[i].units, 1);
  }
  EXPECT_EQ(seen.returned, 5 * unit);  // the last one is queued once the fifth has sounded
}

TEST(PlayMusic, WaitsForRoomWhileTheQueueIsFull) {
  // 50 notes of 12 units (10 tone + 1 silence, a unit lost to rounding): 100 entries. The last
  // one fits once the 62nd entry (the 31st note's silence) has ended.
  std::string tune = "MBT120L64";
  // At T120 an L64 note is 12.5 units, cut to 12. Its 10.5 units of tone and 1.5 of silence are
  // cut separately to 10 and 1, so a note takes up 11.
  for (int i = 0; i < 50; ++i) tune += "C";
  HeadlessHost host;
  const Observed seen = observe(host, [&] { play_music(tune); });
  // Of 100 entries 38 can be unfinished at once, so 62 must end before the last goes in. Those are
  // 31 notes of 11 units: 341 units, or 852.5 ms.
  EXPECT_EQ(seen.returned, 31 * 11 * unit);
  ASSERT_EQ(seen.log.size(), 100u);
  Duration next{};
  for (const SoundLogEntry& e : seen.log) {
    // Each entry must start exactly where the one before it ended, so the wait for room leaves no
    // gap or overlap in the tune.
    EXPECT_EQ(e.start, next);
    next += e.units * unit;
  }
}

TEST(PlayMusic, GroupThreeTuneTimesOut) {
  // The depth-charge game's third tune, played in the background, then waited for.
  HeadlessHost host;
  const Observed seen = observe(host, [] {
    play_music("MBMN T120");
    play_music("O2 G8 G8. G16 G8. F16 E8. G16 O3 C8. D16 E8. E16 E8. D16 C4");
    play_music("O3 C8.O2 B16 A8.A16 A8.B16 O3 C8.O2 B16 O3C8.O2 A16 G8.A16 G8.E16 G4");
    play_music("O2 G8. G16 G8. G16 G8. F16 E8. G16 O3 C8. D16 E8. E16 E8. D16 C4");
    play_music("O3 C4 D4 D4 C4 O2B4 O3 C2.");
    play_music("MF");
    sound_tone(32767, 0.05f);  // waits for the tune to end
  });
  // Tone and silence are cut to whole units separately, so an eighth lasts 99 units instead of
  // 100, a dotted eighth 149 and a sixteenth 49, while a quarter keeps its 200. The last 1600 are
  // five quarters and a dotted half of 600. The sum is 6259 units, about 15.6 s.
  const int tune_units = (99 + 6 * 149 + 6 * 49 + 200) + 2 * (7 * 149 + 7 * 49 + 200) + 1600;
  ASSERT_FALSE(seen.log.empty());
  EXPECT_EQ(seen.log.back(), (SoundLogEntry{32767, tune_units * unit, 1}));
  EXPECT_EQ(seen.returned, tune_units * unit);
}

TEST(FunctionKeyEvents, DeliveredWhenTheSoundOperationReturns) {
  HeadlessHost host;
  host.extended(scan::f10, 100ms, HeadlessHost::Delivery::at_time);
  std::optional<Duration> handled;
  run_body(host, [&] {
    on_function_key(10, [&] { handled = host.elapsed(); });
    enable_function_key(10);
    play_music("T120L4C");  // waits 0.5 s; F10 arrives after 0.1 s
    // Checking inside the body shows that the handler has run by the time the next statement does.
    // It ran at 500 ms, when the wait was over, not at 100 ms when the key arrived.
    EXPECT_EQ(handled, std::optional<Duration>(500ms));
  });
  EXPECT_EQ(handled, std::optional<Duration>(500ms));
}

TEST(FunctionKeyEvents, ForegroundToneDeliversAfterItsWait) {
  HeadlessHost host;
  host.extended(scan::f10, 50ms, HeadlessHost::Delivery::at_time);
  std::optional<Duration> handled;
  run_body(host, [&] {
    on_function_key(10, [&] { handled = host.elapsed(); });
    enable_function_key(10);
    // The queue is empty, so this call returns at 0 ms, before the key arrives at 50 ms, and there
    // is nothing to deliver yet.
    sound_tone(600, 4);
    EXPECT_FALSE(handled.has_value());
    sound_tone(600, 4);  // waits 88 units for the first
  });
  EXPECT_EQ(handled, std::optional<Duration>(88 * unit));
}

TEST(FunctionKeyEvents, NotWhileABackgroundCallWaitsForRoom) {
  HeadlessHost host;
  host.extended(scan::f10, 10ms, HeadlessHost::Delivery::at_time);
  std::optional<Duration> handled;
  run_body(host, [&] {
    on_function_key(10, [&] { handled = host.elapsed(); });
    enable_function_key(10);
    play_music("MB");
    for (int i = 0; i < 39; ++i) sound_tone(600, 1);  // the 39th waits 22 units for room
    // The key arrives at 10 ms, in the middle of the 39th call's wait, but its handler runs only
    // as that call returns, at 22 units or 55 ms.
    EXPECT_EQ(handled, std::optional<Duration>(22 * unit));
  });
}

TEST(RestartProgram, ResetsTheSettingsAndStopsTheSound) {
  HeadlessHost host;
  int pass = 0;
  std::vector<SoundLogEntry> log;
  Duration second_pass_start{};
  Duration returned{};
  const RunResult result = run_body(host, [&] {
    // The counter lives outside the body, so it survives the restart and lets the second pass skip
    // this branch; otherwise the program would restart without end.
    if (++pass == 1) {
      play_music("MBT60O2L8MSC");  // a background note still sounding at the restart
      restart_program();
    }
    second_pass_start = host.elapsed();
    play_music("C");  // T120, L4, O4, normal, foreground again
    returned = host.elapsed();
    log = host.sound_log();
  });
  EXPECT_EQ(result.restarts, 1);
  EXPECT_EQ(second_pass_start, 0ms);
  EXPECT_EQ(returned, 500ms);
  // The first pass's note is missing because the restart came at 0 ms, before it had sounded a
  // unit. A setting left over from that pass would show here as another pitch, length or return
  // time.
  EXPECT_EQ(log, (std::vector<SoundLogEntry>{{1047, 0ms, 175}, {0, 175 * unit, 25}}));
}

TEST(Beep, PrintedCodeSevenBeepsOutsideTheQueue) {
  HeadlessHost host;
  const Observed seen = observe(host, [] { print_text("\a"); });
  // The beep is counted by the host apart from the sound log, so it takes no queue entry and no
  // time.
  EXPECT_EQ(host.beeps(), 1);
  EXPECT_TRUE(seen.log.empty());
  EXPECT_EQ(seen.returned, 0ms);
}

TEST(EndProgram, SilencesWhatIsStillQueued) {
  HeadlessHost host;
  run_body(host, [] {
    play_music("MBT120L4CDE");
    end_program();
  });
  // The log is read after the run on purpose, because observe would copy it before the program's
  // end had made its cut.
  EXPECT_TRUE(host.sound_log().empty());  // nothing had started sounding yet
  EXPECT_TRUE(host.was_shut_down());
}

}  // namespace
}  // namespace console::testing
