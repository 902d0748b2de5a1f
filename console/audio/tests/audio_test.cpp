// The sound output: the band-limited generator, the background player on its sinks (WAV,
// silent, ALSA through its null and file devices) and what reaches them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>

#include <unistd.h>
#include <vector>

#include "alsa_sink.h"
#include "background_player.h"
#include "console/audio.h"
#include "console/internal/square_synth.h"
#include "silent_sink.h"
#include "wave_check.h"

namespace console::audio {
namespace {

using namespace std::chrono_literals;
using testing::alias_margin_db;
using testing::crossing_frequency;

constexpr double amplitude = SquareSynth::amplitude;
constexpr int latency = SquareSynth::latency_frames;

int temp_files_made = 0;

// A scratch file of this test, removed at the end.
class TempFile {
 public:
  explicit TempFile(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("console-audio-" + name + "-" + std::to_string(::getpid()) + "-" +
               std::to_string(++temp_files_made))) {}
  ~TempFile() { std::filesystem::remove(path_); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Waits as the console does: sleep until the player's next change, then ask again.
void drain(SoundPlayer& player) {
  while (player.pending() > 0) std::this_thread::sleep_for(player.time_to_next_change());
}

void push_all(SoundPlayer& player, const std::vector<SoundEntry>& entries) {
  for (const SoundEntry& e : entries) {
    while (!player.try_push(e)) std::this_thread::sleep_for(player.time_to_next_change());
  }
}

// The same on a file player's own clock: the waits move it on.
void drain(FilePlayer& player) {
  while (player.pending() > 0) player.advance_to(player.now() + player.time_to_next_change());
}

void push_all(FilePlayer& player, const std::vector<SoundEntry>& entries) {
  for (const SoundEntry& e : entries) {
    while (!player.try_push(e)) player.advance_to(player.now() + player.time_to_next_change());
  }
}

std::vector<std::int16_t> read_back(const TempFile& file) {
  int rate = 0;
  std::vector<std::int16_t> samples = testing::read_wav(file.path(), rate);
  EXPECT_EQ(rate, 48000);
  return samples;
}

std::vector<std::int16_t> render_wav(const std::vector<SoundEntry>& entries,
                                     const std::string& name) {
  TempFile file(name);
  {
    std::string error;
    std::unique_ptr<FilePlayer> player = make_wav_player(file.path(), error);
    EXPECT_NE(player, nullptr) << error;
    if (!player) return {};
    push_all(*player, entries);
    drain(*player);
    player->shut_down();
  }
  int rate = 0;
  std::vector<std::int16_t> samples = testing::read_wav(file.path(), rate);
  EXPECT_EQ(rate, 48000);
  return samples;
}

std::vector<std::int16_t> render_synth(int frequency_hz, int frames) {
  SquareSynth synth(audio_sample_rate);
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames + latency));
  synth.render(frequency_hz, out);
  out.erase(out.begin(), out.begin() + latency);
  return out;
}

// --- The generator.

TEST(SquareSynth, PhaseRunsAcrossCalls) {
  SquareSynth whole(audio_sample_rate);
  SquareSynth pieces(audio_sample_rate);
  std::vector<std::int16_t> a(5000);
  std::vector<std::int16_t> b(5000);
  whole.render(440, a);
  std::size_t at = 0;
  for (const std::size_t n : {1u, 7u, 120u, 333u, 1024u, 3515u}) {
    pieces.render(440, std::span(b).subspan(at, n));
    at += n;
  }
  EXPECT_EQ(a, b);
}

TEST(SquareSynth, HighTonesStayBandLimited) {
  // 2999 Hz rather than 3000: 48 kHz / 3000 is a whole number, and the aliases would then fall
  // exactly on the harmonics where no spectrum can tell them apart.
  for (const int hz : {2999, 3001, 4978, 7902, 12007}) {
    SCOPED_TRACE(hz);
    const std::vector<std::int16_t> tone = render_synth(hz, 20000);
    EXPECT_GE(alias_margin_db(std::span(tone).subspan(2000), audio_sample_rate, hz), 40.0);
  }
}

TEST(SquareSynth, TheAliasMeasureSeesANaiveSquare) {
  std::vector<std::int16_t> naive(20000);
  for (std::size_t i = 0; i < naive.size(); ++i) {
    const double phase = std::fmod(static_cast<double>(i) * 2999.0 / audio_sample_rate, 1.0);
    naive[i] = static_cast<std::int16_t>(phase < 0.5 ? amplitude : -amplitude);
  }
  EXPECT_LT(alias_margin_db(naive, audio_sample_rate, 2999), 30.0);
}

TEST(SquareSynth, AboveHearingIsSilence) {
  const std::vector<std::int16_t> out = render_synth(32767, 2000);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));
}

TEST(SquareSynth, ZeroIsSilence) {
  const std::vector<std::int16_t> out = render_synth(0, 2000);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));
}

// --- The WAV sink behind the real player.

struct Span {
  int frequency_hz;
  std::size_t begin;
  std::size_t end;
};

std::vector<Span> spans_of(const std::vector<SoundEntry>& entries) {
  std::vector<Span> spans;
  std::size_t at = 0;
  for (const SoundEntry& e : entries) {
    const std::size_t frames = static_cast<std::size_t>(e.units) * frames_per_unit;
    spans.push_back({e.frequency_hz, at, at + frames});
    at += frames;
  }
  return spans;
}

// Silence and tones, the 3 kHz tone long enough for a spectrum, a one-unit click, and a tone
// above hearing.
const std::vector<SoundEntry> sequence = {{0, 10},     {440, 41}, {0, 10},     {2999, 150},
                                          {0, 9},      {1000, 1}, {0, 10},     {600, 40},
                                          {32767, 10}, {0, 5},    {1047, 175}, {0, 25}};

// The sequence is rendered once for all the checks below.
class WavRender : public ::testing::Test {
 protected:
  static const std::vector<std::int16_t>& samples() {
    static const std::vector<std::int16_t> rendered = render_wav(sequence, "seq");
    return rendered;
  }
};

TEST_F(WavRender, LengthIs120SamplesPerUnit) {
  const int units = std::accumulate(sequence.begin(), sequence.end(), 0,
                                    [](int sum, const SoundEntry& e) { return sum + e.units; });
  EXPECT_EQ(samples().size(), static_cast<std::size_t>(units) * 120);
}

TEST_F(WavRender, TonesStartAndEndOnTheirSamples) {
  const std::vector<std::int16_t>& s = samples();
  ASSERT_FALSE(s.empty());
  for (const Span& span : spans_of(sequence)) {
    if (span.frequency_hz == 0 || span.frequency_hz > 20000 || span.end - span.begin < 1000) {
      continue;
    }
    SCOPED_TRACE(span.frequency_hz);
    // The band-limited step is half way at its exact time: the first sample above 40 % of the
    // level is the entry's first, the last one its end.
    std::size_t first = span.begin - 20;
    while (std::abs(s[first]) <= 0.4 * amplitude) ++first;
    std::size_t last = std::min(span.end + 20, s.size() - 1);
    while (std::abs(s[last]) <= 0.4 * amplitude) --last;
    EXPECT_EQ(first, span.begin);
    EXPECT_EQ(last, span.end);
    EXPECT_LT(std::abs(s[span.begin - 3]), 0.15 * amplitude);
    EXPECT_LT(std::abs(s[span.end + 3]), 0.15 * amplitude);
  }
}

TEST_F(WavRender, EachToneHasItsFrequency) {
  const std::vector<std::int16_t>& s = samples();
  ASSERT_FALSE(s.empty());
  for (const Span& span : spans_of(sequence)) {
    if (span.frequency_hz == 0 || span.frequency_hz > 20000 || span.end - span.begin < 1000) {
      continue;
    }
    SCOPED_TRACE(span.frequency_hz);
    const std::span<const std::int16_t> inside(s.data() + span.begin + 100,
                                               span.end - span.begin - 200);
    EXPECT_NEAR(crossing_frequency(inside, 48000), span.frequency_hz, span.frequency_hz * 0.005);
  }
}

TEST_F(WavRender, ThreeKilohertzAliasesAre40dBDown) {
  const std::vector<std::int16_t>& s = samples();
  const Span span = spans_of(sequence)[3];
  ASSERT_GE(s.size(), span.end);
  ASSERT_GE(span.end - span.begin, 16384u + 200u);
  EXPECT_GE(alias_margin_db(std::span(s).subspan(span.begin + 100, 16384), 48000, 2999), 40.0);
}

TEST_F(WavRender, OneUnitIsAClick) {
  const std::vector<std::int16_t>& s = samples();
  const Span span = spans_of(sequence)[5];
  ASSERT_GE(s.size(), span.end);
  int peak = 0;
  for (std::size_t i = span.begin; i < span.end; ++i) peak = std::max(peak, std::abs(int{s[i]}));
  EXPECT_GE(peak, 0.9 * amplitude);
}

TEST_F(WavRender, AboveHearingIsATimedSilence) {
  const std::vector<std::int16_t>& s = samples();
  const Span span = spans_of(sequence)[8];
  ASSERT_GE(s.size(), span.end);
  for (std::size_t i = span.begin + latency + 1; i < span.end; ++i) ASSERT_EQ(s[i], 0) << i;
}

TEST_F(WavRender, NearlyNoDirectCurrent) {
  const std::vector<std::int16_t>& s = samples();
  ASSERT_FALSE(s.empty());
  const double mean = std::accumulate(s.begin(), s.end(), 0.0) / static_cast<double>(s.size());
  EXPECT_LT(std::abs(mean), 0.01 * amplitude);
}

TEST(WavPlayer, ConsecutiveEntriesJoinWithoutAGap) {
  // One tone split into three entries sounds exactly like the whole tone.
  const std::vector<std::int16_t> whole = render_wav({{440, 41}, {0, 4}}, "whole");
  const std::vector<std::int16_t> split =
      render_wav({{440, 20}, {440, 1}, {440, 20}, {0, 4}}, "split");
  ASSERT_EQ(whole.size(), 45u * 120);
  EXPECT_EQ(whole, split);
}

TEST(WavPlayer, RendersOnItsOwnClock) {
  TempFile file("clock");
  std::string error;
  std::unique_ptr<FilePlayer> player = make_wav_player(file.path(), error);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->now(), Duration::zero());
  push_all(*player, {{440, 40}, {880, 40}});  // 100 ms each
  // Nothing is played while the clock stands.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(player->pending(), 2u);
  EXPECT_EQ(player->time_to_next_change(), 100ms);
  player->advance_to(100ms);
  EXPECT_EQ(player->pending(), 1u);
  // A stop cuts the second tone where the clock stands: 30 ms of it.
  player->advance_to(130ms);
  player->stop_all();
  EXPECT_EQ(player->pending(), 0u);
  // Time passes in silence; the next tone starts when it was queued.
  player->advance_to(200ms);
  push_all(*player, {{600, 4}});
  drain(*player);
  EXPECT_EQ(player->now(), 210ms);
  player->shut_down();
  const std::vector<std::int16_t> s = read_back(file);
  ASSERT_EQ(s.size(), 210u * 48);
  EXPECT_NEAR(crossing_frequency(std::span(s).subspan(100 * 48 + 50, 1300), 48000), 880, 10);
  for (std::size_t i = 130 * 48 + latency + 1; i < 200 * 48 - latency; ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_NEAR(crossing_frequency(std::span(s).subspan(200 * 48 + 50, 380), 48000), 600, 20);
}

TEST(WavPlayer, UnwritableFileGivesNoPlayer) {
  std::string error;
  EXPECT_EQ(make_wav_player("/nonexistent-dir/x.wav", error), nullptr);
  EXPECT_EQ(error, "No such file or directory");
}

TEST(WavPlayer, AFailedWriteIsReported) {
  std::string error;
  std::unique_ptr<FilePlayer> player = make_wav_player("/dev/full", error);
  ASSERT_NE(player, nullptr) << error;
  push_all(*player, {{440, 400}});
  drain(*player);
  player->shut_down();
  EXPECT_EQ(player->error(), "No space left on device");
}

TEST(WavPlayer, TheFileGetsItsNameOnlyWhenComplete) {
  TempFile file("whole");
  std::filesystem::path part = file.path();
  part += ".part";
  std::string error;
  std::unique_ptr<FilePlayer> player = make_wav_player(file.path(), error);
  ASSERT_NE(player, nullptr) << error;
  push_all(*player, {{440, 40}});
  drain(*player);
  EXPECT_FALSE(std::filesystem::exists(file.path()));
  EXPECT_TRUE(std::filesystem::exists(part));
  player->shut_down();
  EXPECT_EQ(player->error(), "");
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_EQ(read_back(file).size(), 40u * 120);
}

// Foreground clicks as the console plays them (each queued once the one before has gone): one-unit
// tones of 400 Hz, one cycle of 120 samples each, must join into one unbroken 400 Hz wave. Each
// click after the first starts with a rising edge through zero (the first rises from silence),
// exactly 120 samples after the one before.
std::vector<std::size_t> rising_zero_crossings(const std::vector<std::int16_t>& s) {
  std::vector<std::size_t> edges;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < -0.4 * amplitude && s[i] >= 0) edges.push_back(i);
  }
  return edges;
}

void expect_unbroken_clicks(const std::vector<std::int16_t>& s, std::size_t clicks) {
  const std::vector<std::size_t> edges = rising_zero_crossings(s);
  ASSERT_EQ(edges.size(), clicks - 1);
  for (std::size_t i = 1; i < edges.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(edges[i] - edges[i - 1], 120u);
  }
  // Nothing quiet in between: from the first click to the end of the last, every stretch of 60
  // samples holds one at the tone's level.
  ASSERT_GE(edges.front(), 120u);
  for (std::size_t at = edges.front() - 120; at < edges.back() + 120 - 60; at += 30) {
    int peak = 0;
    for (std::size_t i = at; i < at + 60; ++i) peak = std::max(peak, std::abs(int{s[i]}));
    ASSERT_GE(peak, 0.9 * amplitude) << "quiet at sample " << at;
  }
}

constexpr std::size_t click_count = 40;

TEST(WavPlayer, ForegroundClicksFollowEachOtherWithoutAGap) {
  TempFile file("clicks");
  std::string error;
  std::unique_ptr<FilePlayer> player = make_wav_player(file.path(), error);
  ASSERT_NE(player, nullptr) << error;
  for (std::size_t i = 0; i < click_count; ++i) {
    drain(*player);
    ASSERT_TRUE(player->try_push({400, 1}));
  }
  drain(*player);
  EXPECT_EQ(player->now(), 100ms);
  player->shut_down();
  const std::vector<std::int16_t> s = read_back(file);
  ASSERT_EQ(s.size(), click_count * 120);
  expect_unbroken_clicks(s, click_count);
}

// --- The player on the silent sink, in real time.

TEST(SilentPlayer, KeepsRealTime) {
  std::unique_ptr<SoundPlayer> player = make_silent_player();
  const auto start = std::chrono::steady_clock::now();
  push_all(*player, {{440, 8}, {0, 8}, {880, 8}, {0, 8}, {600, 8}});  // 100 ms
  drain(*player);
  // Never sooner; a busy machine may only make it later.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
  EXPECT_EQ(player->pending(), 0u);
  EXPECT_EQ(player->time_to_next_change(), Duration::zero());
}

TEST(SilentPlayer, ShutDownSilencesWhatIsQueued) {
  std::unique_ptr<SoundPlayer> player = make_silent_player();
  push_all(*player, {{440, 4000}});
  player->beep();
  player->shut_down();
  EXPECT_EQ(player->pending(), 0u);
  EXPECT_TRUE(player->try_push({440, 1}));  // accepted and dropped: nothing plays any more
  EXPECT_EQ(player->pending(), 0u);
}

// --- The real-time player on a silent device whose clock the test moves on.
//
// On the machine's clock, what the player writes depends on how promptly its thread and the
// test's are scheduled: a busy machine that holds either of them up for longer than the lead
// changes the stream. Here the device's clock stands still while the threads work and moves only
// in the test's steps, and after every step (and every push) the test lets the player catch up
// before it goes on: the stream is the one an always-prompt program and player would give.

class SteppedDevice {
 public:
  // The sink for the player (owned by it; it reports here).
  [[nodiscard]] std::unique_ptr<AudioSink> sink() { return std::make_unique<Sink>(*this); }

  [[nodiscard]] Duration now() const { return Duration{clock_ns_.load()}; }

  // Waits until the player has caught up with the clock and the queue: it has looked at the
  // clock twice since the call without writing in between. False when it never does (a player
  // that writes on and on, or one that waits for nothing).
  [[nodiscard]] bool settle() {
    std::unique_lock lock(mutex_);
    looks_ = 0;
    return looked_.wait_for(lock, std::chrono::seconds(20), [&] { return looks_ >= 2; });
  }

  // Moves the clock on by `time`, settling after every step. A settled player has at least the
  // lead less a block written ahead, so a step of a block never lets the device run dry (a longer
  // one would, as a device that plays on while the player is held up does).
  [[nodiscard]] bool advance(Duration time) {
    constexpr Duration longest_step = 5ms;
    while (time > Duration::zero()) {
      const Duration step = std::min(time, longest_step);
      time -= step;
      {
        std::lock_guard lock(mutex_);
        clock_ns_ += step.count();
      }
      if (!settle()) return false;
    }
    return true;
  }

  // Moves the clock on in `step`s until nothing is pending.
  [[nodiscard]] bool drain(SoundPlayer& player, Duration step = 500us) {
    while (player.pending() > 0) {
      if (!advance(step)) return false;
    }
    return true;
  }

  // Every frame written so far.
  [[nodiscard]] std::vector<std::int16_t> stream() const {
    std::lock_guard lock(mutex_);
    return stream_;
  }

 private:
  class Sink final : public AudioSink {
   public:
    explicit Sink(SteppedDevice& device)
        : device_(device), inner_(audio_sample_rate, [&device] { return device.now(); }) {}
    [[nodiscard]] int block_frames() const override { return inner_.block_frames(); }
    [[nodiscard]] bool real_time() const override { return true; }
    [[nodiscard]] int lead_frames() const override { return inner_.lead_frames(); }
    [[nodiscard]] std::int64_t played_frames() override {
      std::lock_guard lock(device_.mutex_);
      ++device_.looks_;
      device_.looked_.notify_all();
      return inner_.played_frames();
    }
    void write(std::span<const std::int16_t> frames) override {
      std::lock_guard lock(device_.mutex_);
      device_.looks_ = 0;
      device_.stream_.insert(device_.stream_.end(), frames.begin(), frames.end());
      inner_.write(frames);
    }
    void discard() override {
      std::lock_guard lock(device_.mutex_);
      inner_.discard();
    }
    void idle() override {}

   private:
    SteppedDevice& device_;
    SilentSink inner_;
  };

  mutable std::mutex mutex_;
  std::condition_variable looked_;
  std::atomic<Duration::rep> clock_ns_{0};  // moved under mutex_, read by the sink's clock
  int looks_ = 0;  // at the clock since the last settle began or the last write
  std::vector<std::int16_t> stream_;
};

// Pushes and lets the player take the entry in at the clock's time.
[[nodiscard]] bool push_and_settle(SteppedDevice& device, SoundPlayer& player, SoundEntry entry) {
  return player.try_push(entry) && device.settle();
}

constexpr std::size_t lead_frames = 960;  // 20 ms

TEST(SteppedPlayer, PendingCountsUntilTheEntriesWereHeard) {
  SteppedDevice device;
  BackgroundPlayer player(device.sink(), audio_sample_rate);
  for (const SoundEntry e : {SoundEntry{440, 8}, {0, 8}, {880, 8}, {0, 8}, {600, 8}}) {
    ASSERT_TRUE(push_and_settle(device, player, e));  // 20 ms each
  }
  EXPECT_EQ(player.pending(), 5u);
  // The program runs the lead ahead of the ear: each entry leaves the queue once its last frame
  // is in the stream, 20 ms after the one before.
  struct Check {
    Duration at;
    std::size_t pending;
  };
  for (const Check c : {Check{19ms, 5},
                        {20ms, 4},
                        {39ms, 4},
                        {40ms, 3},
                        {59ms, 3},
                        {60ms, 2},
                        {79ms, 2},
                        {80ms, 1},
                        {99ms, 1},
                        {100ms, 0}}) {
    SCOPED_TRACE(c.at.count());
    ASSERT_TRUE(device.advance(c.at - device.now()));
    EXPECT_EQ(player.pending(), c.pending);
  }
  EXPECT_EQ(player.time_to_next_change(), Duration::zero());
  player.shut_down();
}

TEST(SteppedPlayer, TakesAtLeast38EntriesThenRefuses) {
  SteppedDevice device;
  BackgroundPlayer player(device.sink(), audio_sample_rate);
  ASSERT_GE(player.capacity(), 38u);
  std::size_t taken = 0;
  while (player.try_push({600, 8}) && taken < 1000) ++taken;
  ASSERT_TRUE(device.settle());
  EXPECT_EQ(taken, player.capacity());
  EXPECT_EQ(player.pending(), player.capacity());
  // The first leaves the queue once it is in the stream, after its 20 ms; then one more is taken.
  ASSERT_TRUE(device.advance(19ms));
  EXPECT_FALSE(player.try_push({600, 8}));
  ASSERT_TRUE(device.advance(1ms));
  EXPECT_EQ(player.pending(), player.capacity() - 1);
  EXPECT_TRUE(player.try_push({600, 8}));
  EXPECT_FALSE(player.try_push({600, 8}));
  player.stop_all();
}

TEST(SteppedPlayer, StopAllEmptiesTheQueueAtOnce) {
  SteppedDevice device;
  BackgroundPlayer player(device.sink(), audio_sample_rate);
  ASSERT_TRUE(push_and_settle(device, player, {440, 4000}));
  ASSERT_TRUE(push_and_settle(device, player, {880, 4000}));
  ASSERT_TRUE(device.advance(20ms));
  player.stop_all();
  EXPECT_EQ(player.pending(), 0u);
  // The player goes on with what comes next: the stream starts again with its lead, and the
  // 10 ms entry leaves the queue 10 ms after it was queued.
  const Duration queued = device.now();
  ASSERT_TRUE(push_and_settle(device, player, {600, 4}));
  EXPECT_EQ(player.pending(), 1u);
  ASSERT_TRUE(device.drain(player));
  EXPECT_EQ(device.now() - queued, 10ms);
  player.shut_down();
  // The cut stream: its lead, 20 ms of the first tone, then the new lead and the new tone.
  const std::vector<std::int16_t> s = device.stream();
  ASSERT_GE(s.size(), 3 * lead_frames + 480);
  const auto quiet = [&](std::size_t from, std::size_t to) {
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from),
                       s.begin() + static_cast<std::ptrdiff_t>(to),
                       [](std::int16_t v) { return v == 0; });
  };
  EXPECT_TRUE(quiet(0, lead_frames));
  EXPECT_NEAR(crossing_frequency(std::span(s).subspan(lead_frames + 100, 800), 48000), 440, 10);
  // (The generator's output lags by its latency, and its last edge rings for as long again.)
  EXPECT_TRUE(quiet(2 * lead_frames + 2 * latency, 3 * lead_frames));
  EXPECT_NEAR(crossing_frequency(std::span(s).subspan(3 * lead_frames + 50, 380), 48000), 600, 20);
}

// A real-time stream carries, after its lead of silence (and the generator's lead-in), exactly
// the frames of the file rendering.
TEST(SteppedPlayer, TheStreamAfterItsLeadIsTheFileRendering) {
  const std::vector<SoundEntry> entries = {{2999, 60}, {0, 3}, {440, 41}};
  const std::vector<std::int16_t> wav = render_wav(entries, "stepped-ref");
  SteppedDevice device;
  BackgroundPlayer player(device.sink(), audio_sample_rate);
  for (const SoundEntry& e : entries) ASSERT_TRUE(push_and_settle(device, player, e));
  ASSERT_TRUE(device.drain(player, 5ms));
  player.shut_down();
  const std::vector<std::int16_t> got = device.stream();
  const std::size_t offset = lead_frames + latency;
  ASSERT_GE(got.size(), wav.size() + offset);
  EXPECT_TRUE(std::all_of(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(lead_frames),
                          [](std::int16_t v) { return v == 0; }));
  const auto mismatch =
      std::mismatch(wav.begin(), wav.end(), got.begin() + static_cast<std::ptrdiff_t>(offset));
  EXPECT_EQ(mismatch.first, wav.end())
      << "first difference at frame " << (mismatch.first - wav.begin()) << " of " << wav.size();
}

TEST(SteppedPlayer, ForegroundClicksFollowEachOtherWithoutAGap) {
  SteppedDevice device;
  BackgroundPlayer player(device.sink(), audio_sample_rate);
  for (std::size_t i = 0; i < click_count; ++i) {
    ASSERT_TRUE(device.drain(player));
    ASSERT_TRUE(push_and_settle(device, player, {400, 1}));
  }
  ASSERT_TRUE(device.drain(player));
  // The program's time is the stream's: 40 clicks of 2.5 ms.
  EXPECT_EQ(device.now(), 100ms);
  player.shut_down();
  const std::vector<std::int16_t> s = device.stream();
  EXPECT_TRUE(std::all_of(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(lead_frames),
                          [](std::int16_t v) { return v == 0; }));
  expect_unbroken_clicks(s, click_count);
}

// --- Any sink, with what the player writes to it kept for the test.

class RecordingSink final : public AudioSink {
 public:
  RecordingSink(std::unique_ptr<AudioSink> inner, std::vector<std::int16_t>& out)
      : inner_(std::move(inner)), out_(out) {}
  [[nodiscard]] int block_frames() const override { return inner_->block_frames(); }
  [[nodiscard]] bool real_time() const override { return inner_->real_time(); }
  [[nodiscard]] int lead_frames() const override { return inner_->lead_frames(); }
  [[nodiscard]] std::int64_t played_frames() override { return inner_->played_frames(); }
  void write(std::span<const std::int16_t> frames) override {
    out_.insert(out_.end(), frames.begin(), frames.end());
    inner_->write(frames);
  }
  void discard() override { inner_->discard(); }
  void idle() override { inner_->idle(); }

 private:
  std::unique_ptr<AudioSink> inner_;
  std::vector<std::int16_t>& out_;  // read once the player has stopped
};

// --- ALSA. This machine has no sound card: the null device (which takes frames at once) and the
// file device over it (which also writes every frame it gets to a file) stand in for one.

TEST(AlsaPlayer, NullDevicePlaysAndDrains) {
  std::unique_ptr<SoundPlayer> player = make_alsa_player("null");
  ASSERT_NE(player, nullptr);
  push_all(*player, {{440, 20}, {0, 5}, {880, 20}});
  drain(*player);
  EXPECT_EQ(player->pending(), 0u);
  // Foreground clicks one after the other: each starts the device again after the last ran out.
  for (int i = 0; i < 5; ++i) {
    push_all(*player, {{37, 1}});
    drain(*player);
    EXPECT_EQ(player->pending(), 0u);
  }
  player->beep();
  player->shut_down();
}

TEST(AlsaPlayer, AnUnknownDeviceGivesNoPlayerAndPrintsNothing) {
  ::testing::internal::CaptureStderr();
  const std::unique_ptr<SoundPlayer> player = make_alsa_player("no_such_device_here");
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(player, nullptr);
  EXPECT_EQ(printed, "");
}

// Every frame the player writes reaches the device, in order. (What the player writes in real
// time is checked against the file rendering on the stepped device above: on the machine's clock,
// a player held up for longer than the lead starts its stream again with a new lead.)
TEST(AlsaPlayer, FramesReachingTheDeviceAreTheRenderedOnes) {
  const std::vector<SoundEntry> entries = {{2999, 60}};
  TempFile raw("alsa-raw");
  std::vector<std::int16_t> written;
  {
    std::unique_ptr<AlsaSink> alsa =
        AlsaSink::open("file:FILE=" + raw.path().string() + ",FORMAT=raw", audio_sample_rate);
    ASSERT_NE(alsa, nullptr);
    BackgroundPlayer player(std::make_unique<RecordingSink>(std::move(alsa), written),
                            audio_sample_rate);
    push_all(player, entries);
    drain(player);
    player.shut_down();
  }
  const std::vector<std::int16_t> got = testing::read_raw(raw.path());
  // The stream starts with the lead of silence (20 ms) and holds the entry's 150 ms after it.
  ASSERT_GE(written.size(), lead_frames + 60u * frames_per_unit);
  EXPECT_TRUE(std::all_of(written.begin(),
                          written.begin() + static_cast<std::ptrdiff_t>(lead_frames),
                          [](std::int16_t v) { return v == 0; }));
  ASSERT_GE(got.size(), written.size());
  const auto mismatch = std::mismatch(written.begin(), written.end(), got.begin());
  EXPECT_EQ(mismatch.first, written.end())
      << "first difference at frame " << (mismatch.first - written.begin()) << " of "
      << written.size() << "; device got " << got.size();
}

TEST(AudioPlayer, TheBestPlayerAlwaysExists) {
  std::unique_ptr<SoundPlayer> player = make_audio_player();
  ASSERT_NE(player, nullptr);
  push_all(*player, {{600, 4}});
  drain(*player);
  EXPECT_EQ(player->pending(), 0u);
}

}  // namespace
}  // namespace console::audio
