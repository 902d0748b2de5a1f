// The sound device chosen by the environment: another ALSA device, or none at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "console/audio.h"
#include "wave_check.h"

namespace console::audio {
namespace {

using namespace std::chrono_literals;

// Sets the variable for one test and puts back what was there.
class SoundDeviceVariable {
 public:
  // The old value is copied before setenv, which may invalidate the pointer from getenv. An empty
  // old value is kept apart from an unset one, so each comes back as it was.
  explicit SoundDeviceVariable(const std::optional<std::string>& value) {
    if (const char* old = std::getenv(sound_device_variable)) old_ = old;
    if (value) {
      setenv(sound_device_variable, value->c_str(), 1);
    } else {
      unsetenv(sound_device_variable);
    }
  }
  ~SoundDeviceVariable() {
    if (old_) {
      setenv(sound_device_variable, old_->c_str(), 1);
    } else {
      unsetenv(sound_device_variable);
    }
  }
  // A copy would restore the variable a second time, possibly while another test's value is in
  // place.
  SoundDeviceVariable(const SoundDeviceVariable&) = delete;
  SoundDeviceVariable& operator=(const SoundDeviceVariable&) = delete;

 private:
  std::optional<std::string> old_;
};

// Returns at once when nothing is pending. Otherwise it sleeps until the next change the player
// announces and asks again, with no time limit of its own.
void drain(SoundPlayer& player) {
  while (player.pending() > 0) std::this_thread::sleep_for(player.time_to_next_change());
}

TEST(SoundDevice, UnsetOrEmptyMeansTheDefaultDevice) {
  struct Case {
    std::optional<std::string> value;
    std::string device;
  };
  for (const Case& c : {Case{std::nullopt, "default"}, Case{"", "default"},
                        Case{"hw:1,0", "hw:1,0"}, Case{"none", "none"}}) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    const SoundDeviceVariable variable(c.value);
    EXPECT_EQ(chosen_sound_device(), c.device);
  }
}

TEST(SoundDevice, TheNamedDeviceGetsTheFrames) {
  const std::filesystem::path raw = std::filesystem::temp_directory_path() /
                                    ("console-sound-device-" + std::to_string(::getpid()));
  {
    // ALSA's file plugin writes the frames it receives to FILE. The variable is declared before
    // the player and so outlives it.
    const SoundDeviceVariable variable("file:FILE=" + raw.string() + ",FORMAT=raw");
    std::unique_ptr<SoundPlayer> player = make_audio_player();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->try_push({1000, 40}));  // 0.1 s
    drain(*player);
    // The file is read only after the player is shut down and destroyed, when no more frames can
    // arrive.
    player->shut_down();
  }
  const std::vector<std::int16_t> frames = testing::read_raw(raw);
  std::filesystem::remove(raw);
  // The tone (0.1 s at 48 kHz, after whatever lead the player keeps) reached the device named,
  // at its pitch.
  const auto first = std::find_if(frames.begin(), frames.end(),
                                  [](std::int16_t s) { return s > 1000 || s < -1000; });
  ASSERT_NE(first, frames.end());
  const auto start = static_cast<std::size_t>(first - frames.begin());
  // 40 units of 120 samples are 4800 frames. With that many after the start, the span measured
  // below, from start + 200 to start + 4200, stays inside the data and within the tone.
  ASSERT_GE(frames.size(), start + 4800);
  EXPECT_NEAR(testing::crossing_frequency(std::span(frames).subspan(start + 200, 4000), 48000),
              1000, 10);
}

TEST(SoundDevice, NoneIsSilenceWithTheSameTiming) {
  const SoundDeviceVariable variable("none");
  std::unique_ptr<SoundPlayer> player = make_audio_player();
  ASSERT_NE(player, nullptr);
  // Taken before the push, so the measured time covers the whole tone: 20 units of 2.5 ms.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(player->try_push({600, 20}));  // 50 ms
  // Shows that the silent player queues the tone; if it dropped it, drain would return at once.
  EXPECT_EQ(player->pending(), 1u);
  drain(*player);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
  player->shut_down();
}

TEST(SoundDevice, ADeviceThatCannotOpenFallsBackToSilence) {
  const SoundDeviceVariable variable("no_such_device_here");
  ::testing::internal::CaptureStderr();
  std::unique_ptr<SoundPlayer> player = make_audio_player();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->try_push({600, 4}));
  // The fallback must still let time pass for its queue, or this loop would not end.
  drain(*player);
  EXPECT_EQ(player->pending(), 0u);
}

}  // namespace
}  // namespace console::audio
