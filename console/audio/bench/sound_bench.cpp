// Timing of the real player in real time: foreground sequences of the games on the silent sink
// (the device-less machine's player) and on ALSA's null device, the depth-charge game's victory
// tune on the silent sink; and the cost of the band-limited generator.
// Prints its figures; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "console/audio.h"
#include "console/internal/music.h"
#include "console/internal/square_synth.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::vector<console::SoundEntry> victory_tune() {
  console::MusicSettings settings;
  std::vector<console::SoundEntry> all;
  for (const char* call :
       {"MB", "MN T120", "O2 G8 G8. G16 G8. F16 E8. G16 O3 C8. D16 E8. E16 E8. D16 C4",
        "O3 C8.O2 B16 A8.A16 A8.B16 O3 C8.O2 B16 O3C8.O2 A16 G8.A16 G8.E16 G4",
        "O2 G8. G16 G8. G16 G8. F16 E8. G16 O3 C8. D16 E8. E16 E8. D16 C4",
        "O3 C4 D4 D4 C4 O2B4 O3 C2."}) {
    const console::MusicParse p = console::parse_music(call, settings);
    all.insert(all.end(), p.entries.begin(), p.entries.end());
  }
  return all;
}

// Plays the tune as a program would (queueing while there is room, sleeping until the player's
// next change) and notes when each entry is seen to have ended.
void tune_timing() {
  const std::vector<console::SoundEntry> tune = victory_tune();
  std::vector<Clock::duration> nominal_end;
  Clock::duration sum{};
  for (const console::SoundEntry& e : tune) {
    sum += std::chrono::microseconds(2500) * e.units;
    nominal_end.push_back(sum);
  }
  std::unique_ptr<console::SoundPlayer> player = console::make_silent_player();
  std::vector<Clock::duration> seen_end(tune.size());
  std::size_t pushed = 0;
  std::size_t ended = 0;
  const Clock::time_point start = Clock::now();
  while (ended < tune.size()) {
    while (pushed < tune.size() && player->try_push(tune[pushed])) ++pushed;
    const std::size_t now_ended = pushed - player->pending();
    const Clock::duration at = Clock::now() - start;
    for (; ended < now_ended; ++ended) seen_end[ended] = at;
    if (ended < tune.size()) std::this_thread::sleep_for(player->time_to_next_change());
  }
  double worst = -1e9;
  double best = 1e9;
  double total = 0.0;
  for (std::size_t i = 0; i < tune.size(); ++i) {
    const double late = ms(seen_end[i] - nominal_end[i]);
    worst = std::max(worst, late);
    best = std::min(best, late);
    total += late;
  }
  std::printf("victory tune (depth-charge game, group 3): %zu entries, nominal %.1f ms\n",
              tune.size(), ms(nominal_end.back()));
  std::printf("  end of tune seen at %.3f ms: %+.3f ms from nominal\n", ms(seen_end.back()),
              ms(seen_end.back() - nominal_end.back()));
  std::printf("  entry ends vs nominal: worst %+.3f ms, best %+.3f ms, mean %+.3f ms\n", worst,
              best, total / static_cast<double>(tune.size()));
  std::printf("  (includes the generator's %.3f ms lag and the start of the stream)\n",
              console::audio::SquareSynth::latency_frames * 1000.0 / console::audio_sample_rate);
}

// A foreground sequence as the console plays it: each tone waits until the queue is empty, then
// queues. A tone of duration 0 (frequency_hz < 0 here) stops all sound at once.
struct Call {
  int frequency_hz = 0;
  int units = 0;  // 0: stop_all
};

// Program time of `calls` on `player`: from the first call until the last one has returned and,
// unless the sequence ends in a stop, the queue has run empty, as a foreground wait sees it.
double foreground_ms(console::SoundPlayer& player, const std::vector<Call>& calls) {
  const auto wait_empty = [&] {
    while (player.pending() > 0) std::this_thread::sleep_for(player.time_to_next_change());
  };
  const Clock::time_point start = Clock::now();
  for (const Call& c : calls) {
    if (c.units == 0) {
      player.stop_all();
      continue;
    }
    wait_empty();
    while (!player.try_push({c.frequency_hz, c.units})) {
      std::this_thread::sleep_for(player.time_to_next_change());
    }
  }
  if (calls.empty() || calls.back().units != 0) wait_empty();
  return ms(Clock::now() - start);
}

struct Sequence {
  const char* name;
  std::vector<Call> calls;
  double nominal_ms;
};

std::vector<Sequence> foreground_sequences() {
  Sequence clicks{"200 one-unit tones", {}, 200 * 2.5};
  for (int i = 0; i < 200; ++i) clicks.calls.push_back({i % 2 == 0 ? 37 : 32767, 1});
  // The depth-charge launch: 121 tones of 0.1 tick (2 units) and a stop, three times. The stop
  // cuts the 121st tone at once, so a run takes the time of 120.
  Sequence launch{"torpedo launch, 3 x (121 x 2 units + stop)", {}, 3 * 120 * 5.0};
  for (int run = 0; run < 3; ++run) {
    for (int i = 0; i < 121; ++i) launch.calls.push_back({1000 + 20 * i, 2});
    launch.calls.push_back({50, 0});
  }
  // The bowling ball's rumble: 37 Hz and 32767 Hz for 0.05 tick (1 unit) each, 74 times.
  Sequence rumble{"rumble, (37 Hz + 32767 Hz, 1 unit each) x 74", {}, 148 * 2.5};
  for (int i = 0; i < 74; ++i) {
    rumble.calls.push_back({37, 1});
    rumble.calls.push_back({32767, 1});
  }
  return {clicks, launch, rumble};
}

void foreground_timing() {
  struct Output {
    const char* name;
    std::unique_ptr<console::SoundPlayer> (*make)();
  };
  const Output outputs[] = {
      {"silent sink", [] { return console::make_silent_player(); }},
      {"ALSA null", [] { return console::make_alsa_player("null"); }},
  };
  std::printf("foreground sequences (program time, nominal beside it):\n");
  for (const Sequence& s : foreground_sequences()) {
    std::printf("  %s\n", s.name);
    for (const Output& o : outputs) {
      std::unique_ptr<console::SoundPlayer> player = o.make();
      if (!player) {
        std::printf("    %-12s not available\n", o.name);
        continue;
      }
      const double used = foreground_ms(*player, s.calls);
      std::printf("    %-12s %8.1f ms  nominal %8.1f ms  %+6.2f %%\n", o.name, used, s.nominal_ms,
                  100.0 * (used - s.nominal_ms) / s.nominal_ms);
      player->shut_down();
    }
  }
}

void generator_cost() {
  console::audio::SquareSynth synth(console::audio_sample_rate);
  std::vector<std::int16_t> block(48000);
  for (const int hz : {37, 440, 2999, 7902}) {
    const Clock::time_point start = Clock::now();
    constexpr int seconds = 5;
    for (int i = 0; i < seconds; ++i) synth.render(hz, block);
    const double used = ms(Clock::now() - start);
    std::printf("generator %5d Hz: %.3f ms per second of sound (%.0fx real time)\n", hz,
                used / seconds, seconds * 1000.0 / used);
  }
}

}  // namespace

int main() {
  generator_cost();
  foreground_timing();
  tune_timing();
  return 0;
}
