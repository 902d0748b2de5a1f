// Figures of recording and replay: what recording adds to a key poll and a clock reading (the
// recording host in front of a host that answers at once), the size of the ten-well oil game's
// recording, and how long its headless replay takes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "console/recording.h"
#include "console/recording_host.h"
#include "console/replay_host.h"
#include "console/run.h"
#include "recorded_programs.h"

namespace {

// A host that answers at once: what is measured on top of it is the recording alone.
class InstantHost final : public console::Host {
 public:
  void present(const console::Screen&, const console::CursorView&) override {}
  void collect_keys(std::vector<console::HostKey>& out, bool) override {
    if (key_every_ != 0 && ++polls_ % key_every_ == 0) out.push_back({});
  }
  console::Duration now() override { return clock_ += std::chrono::microseconds(3); }
  void wait_until(console::Duration) override {}
  console::Duration time_since_midnight() override { return now(); }
  int display_adapter() override { return 7; }
  console::SoundPlayer& sound() override { std::abort(); }
  void shut_down(const console::Screen&) override {}
  void set_key_every(int n) { key_every_ = n; }

 private:
  console::Duration clock_{};
  long polls_ = 0;
  int key_every_ = 0;
};

void key_polls(benchmark::State& state, bool recorded, int key_every) {
  InstantHost instant;
  instant.set_key_every(key_every);
  console::RecordingHost recorder(instant, "bench", "");
  console::Host& host = recorded ? static_cast<console::Host&>(recorder) : instant;
  std::vector<console::HostKey> keys;
  for (auto _ : state) {
    keys.clear();
    host.collect_keys(keys, false);
    benchmark::DoNotOptimize(keys.data());
    // The buffer is handed on at key waits; empty it now and then as they would.
    if (recorded && recorder.text().size() > (1 << 20))
      recorder.wait_until(console::Duration::max());
  }
}

void BM_KeyPollWithAKey(benchmark::State& state) {
  key_polls(state, state.range(0) != 0, 1);
}
void BM_EmptyKeyPoll(benchmark::State& state) {
  key_polls(state, state.range(0) != 0, 0);
}

void BM_ClockReading(benchmark::State& state) {
  InstantHost instant;
  console::RecordingHost recorder(instant, "bench", "");
  console::Host& host = state.range(0) != 0 ? static_cast<console::Host&>(recorder) : instant;
  for (auto _ : state) {
    benchmark::DoNotOptimize(host.now());
    if (recorder.text().size() > (1 << 20)) recorder.wait_until(console::Duration::max());
  }
}

// A whole recorded run replayed headless: the fixture's recording of `program`.
void replay_fixture(benchmark::State& state, std::string_view program_name) {
  const std::filesystem::path path =
      std::filesystem::path(REPLAY_FIXTURES) / (std::string(program_name) + ".rec");
  std::string error;
  const auto recording = console::load_recording(path.string(), error);
  if (!recording) {
    state.SkipWithError(error.c_str());
    return;
  }
  const replay::RecordedProgram* program = replay::find_program(program_name);
  for (auto _ : state) {
    console::ReplayHost host(*recording);
    const auto result =
        console::run_program(host, {program->name}, [&] { program->entry(recording->arguments); });
    if (!host.consumed_exactly()) state.SkipWithError(host.divergence().c_str());
    benchmark::DoNotOptimize(result.exit_status);
  }
  state.counters["recording_bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.counters["events"] = static_cast<double>(recording->events.size());
}

void BM_ReplayTenWellOilGame(benchmark::State& state) {
  replay_fixture(state, "pozzly");
}

// The viewer's run through a pattern, a file, paging, F5 and help: its file system's answers,
// the file's bytes among them, come from the recording.
void BM_ReplayViewerRun(benchmark::State& state) {
  replay_fixture(state, "lorrin");
}

}  // namespace

// Arg 0: the host alone; arg 1: with the recording host in front.
BENCHMARK(BM_KeyPollWithAKey)->Arg(0)->Arg(1);
BENCHMARK(BM_EmptyKeyPoll)->Arg(0)->Arg(1);
BENCHMARK(BM_ClockReading)->Arg(0)->Arg(1);
BENCHMARK(BM_ReplayTenWellOilGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayViewerRun)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
