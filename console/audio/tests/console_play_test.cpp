// console-play end to end: the real binary, its WAV output and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "wave_check.h"

namespace console::audio {
namespace {

// Runs the built command-line tool through a shell and compares its exit status, printed text and
// rendered samples with exact expectations. Each test builds an argument string, gets back a
// ToolRun and, where a file is rendered, reads it with read_wav. Lengths are counted in units of
// 120 samples, 2.5 ms at 48000 Hz, so a quarter note at T120 is 200 units and a tone of 4 ticks is
// 88. Rendering runs on a virtual clock, so sample counts are exact, while runs without --wav take
// real time.
struct ToolRun {
  int status = -1;
  std::string output;  // stdout and stderr
};

// The tool on the sound device `device` (silence by default, whatever the machine has).
ToolRun console_play(const std::string& arguments, const std::string& device = "none") {
  // Standard error joins standard output before the arguments' own redirections.
  const std::string command =
      "PCC_SOUND_DEVICE='" + device + "' " + std::string(CONSOLE_PLAY) + " 2>&1 " + arguments;
  ToolRun run;
  // The shell parses the whole string, so arguments may carry quotes, pipes and redirections of
  // their own.
  FILE* pipe = popen(command.c_str(), "r");
  // The status stays -1, which no test expects, so a tool that could not be started fails the
  // test.
  if (pipe == nullptr) return run;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int raw = pclose(pipe);
  // A run ended by a signal has no exit status and also reads as -1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// The process id keeps test processes running side by side apart; within one process, each test
// needs a different name.
std::filesystem::path temp_wav(const char* name) {
  return std::filesystem::temp_directory_path() /
         (std::string("console-play-") + name + "-" + std::to_string(::getpid()) + ".wav");
}

TEST(ConsolePlay, RendersItemsIntoAWavFileAtTheirTiming) {
  const std::filesystem::path wav = temp_wav("items");
  // A background tune, then a foreground tone that waits for it: 3 x 200 + 88 units.
  const ToolRun run = console_play("--wav " + wav.string() + " MBT120L4CDE MF tone:600:4");
  EXPECT_EQ(run.status, 0) << run.output;
  int rate = 0;
  const std::vector<std::int16_t> s = testing::read_wav(wav, rate);
  // Removed before the checks, so a failing assertion leaves no file behind.
  std::filesystem::remove(wav);
  EXPECT_EQ(rate, 48000);
  // Must stop the test on failure: the windows below would reach past the end of a shorter
  // recording. The expected size is 688 * 120 = 82560 samples.
  ASSERT_EQ(s.size(), (3u * 200 + 88) * 120);
  // Trims 100 samples from each end of a note to keep clear of its edges: inside(600, 88) starts
  // at sample 72100 and takes 10360.
  const auto inside = [&](std::size_t from_unit, std::size_t units) {
    return std::span<const std::int16_t>(s).subspan(from_unit * 120 + 100, units * 120 - 200);
  };
  // A note sounds for 175 of its 200 units and the rest is silence, so the window covers just the
  // sounding part.
  EXPECT_NEAR(testing::crossing_frequency(inside(0, 175), 48000), 1047, 5);
  EXPECT_NEAR(testing::crossing_frequency(inside(200, 175), 48000), 1175, 5);
  EXPECT_NEAR(testing::crossing_frequency(inside(400, 175), 48000), 1319, 5);
  EXPECT_NEAR(testing::crossing_frequency(inside(600, 88), 48000), 600, 3);
}

TEST(ConsolePlay, AStopInTheFileCutsWhereTheClockStands) {
  const std::filesystem::path wav = temp_wav("stop");
  // The background tune is stopped before any time has passed: only the last tone is heard.
  const ToolRun run =
      console_play("--wav " + wav.string() + " MBT120L4CDE tone:600:0 MF tone:700:4");
  EXPECT_EQ(run.status, 0) << run.output;
  int rate = 0;
  const std::vector<std::int16_t> s = testing::read_wav(wav, rate);
  std::filesystem::remove(wav);
  // Any time spent on the tune before the stop would add to these 10560 samples.
  ASSERT_EQ(s.size(), 88u * 120);
  EXPECT_NEAR(testing::crossing_frequency(std::span(s).subspan(100, 88 * 120 - 200), 48000), 700,
              3);
}

TEST(ConsolePlay, PlaysInRealTimeWithoutAFile) {
  const auto start = std::chrono::steady_clock::now();
  const ToolRun run = console_play("T120L4C");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
  // One quarter note at T120 lasts 500 ms. Only a lower bound is checked, since starting the
  // process adds to the time.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(ConsolePlay, SaysSoWhenItFallsBackToSilence) {
  const ToolRun run = console_play("tone:600:1", "no-such-device");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "console-play: the sound device \"no-such-device\" cannot be opened; playing in "
            "silence\n");
}

TEST(ConsolePlay, TheFileGoesToStandardOutputForADash) {
  const std::filesystem::path wav = temp_wav("dash");
  const std::filesystem::path file = temp_wav("file");
  // A pipe cannot be rewound, yet the header gets its sizes.
  const ToolRun piped = console_play("--wav - MBT120L4CDE MF tone:600:4 | cat > " + wav.string());
  const ToolRun named = console_play("--wav=" + file.string() + " MBT120L4CDE MF tone:600:4");
  EXPECT_EQ(piped.status, 0) << piped.output;
  EXPECT_EQ(named.status, 0) << named.output;
  int rate = 0;
  const std::vector<std::int16_t> from_pipe = testing::read_wav(wav, rate);
  const std::vector<std::int16_t> from_file = testing::read_wav(file, rate);
  std::filesystem::remove(wav);
  std::filesystem::remove(file);
  // read_wav returns nothing for an unreadable file, so without this check two failed reads would
  // compare as equal.
  ASSERT_EQ(from_pipe.size(), (3u * 200 + 88) * 120);
  EXPECT_EQ(from_pipe, from_file);
  // Standard error already points at the captured pipe when standard output is sent to /dev/full,
  // so the message still arrives here.
  const ToolRun full = console_play("--wav - tone:600:4 >/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.output, "console-play: cannot write standard output: No space left on device\n");
}

// These items are well formed, so they pass the command-line parser and are refused by the sound
// calls themselves. A minus sign is accepted in the ticks, for instance, and sound_tone rejects
// the negative value.
TEST(ConsolePlay, BadItemsEndWithTheErrorReport) {
  struct Case {
    const char* arguments;
    int status;
    const char* output;
  };
  for (const Case& c : {
           Case{"C-", 2, "console-play: error 5 (illegal argument) in play_music\n"},
           Case{"CDE O9", 2, "console-play: error 5 (illegal argument) in play_music\n"},
           Case{"tone:20:1", 2, "console-play: error 5 (illegal argument) in sound_tone\n"},
           Case{"tone:600:-1", 2, "console-play: error 5 (illegal argument) in sound_tone\n"},
       }) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = console_play(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, c.output);
  }
}

// The status is 2 here as for a bad item, so the usage line is what tells the two apart. The inner
// single quotes keep a blank inside one argument instead of letting the shell split it.
TEST(ConsolePlay, BadCommandLinesShowTheUsage) {
  for (const char* arguments :
       {"", "--wav", "tone:600", "tone:x:1", "tone:600:4x", "'tone:600: 4'", "tone:600:0x10",
        "tone:600:+4", "tone:600:.", "tone:600:4e", "tone:+600:4", "'tone: 600:4'"}) {
    SCOPED_TRACE(arguments);
    const ToolRun run = console_play(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("usage: console-play [--wav FILE] ITEM..."), std::string::npos);
  }
}

}  // namespace
}  // namespace console::audio

namespace console::audio {
namespace {

TEST(ConsolePlay, ADurationBelowAUnitDoesNothing) {
  // 1e-309 tick rounds to 0 units: no tone, no wait, and no stop of the tune before it.
  const std::filesystem::path wav = temp_wav("tiny");
  const ToolRun run = console_play("--wav " + wav.string() + " MBT120L4C tone:600:1e-309");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
  int rate = 0;
  const std::vector<std::int16_t> s = testing::read_wav(wav, rate);
  std::filesystem::remove(wav);
  // Had the tiny duration become exactly 0, it would have stopped the tune at time zero and left
  // no samples.
  EXPECT_EQ(s.size(), 200u * 120);
}

TEST(ConsolePlay, AFileThatCannotBeWrittenIsAnError) {
  const ToolRun run = console_play("--wav /dev/full T120L4C");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "console-play: cannot write /dev/full: No space left on device\n");
}

TEST(ConsolePlay, AFailedFileLeavesNothingBehind) {
  // Files may grow to 8 blocks: the write past them fails (its signal ignored, the write reports
  // it), and neither the file nor its temporary remains.
  const std::filesystem::path wav = temp_wav("limited");
  std::filesystem::path part = wav;
  part += ".part";
  // exec puts the tool in the inner shell's place, keeping the ignored signal and the size limit.
  // The note needs 24000 samples of 2 bytes, 48000 bytes, far more than 8 blocks.
  const std::string command = "sh -c \"trap '' XFSZ; ulimit -f 8; exec " +
                              std::string(CONSOLE_PLAY) + " --wav " + wav.string() +
                              " T120L4C\" 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int raw = pclose(pipe);
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  EXPECT_EQ(output, "console-play: cannot write " + wav.string() + ": File too large\n");
  EXPECT_FALSE(std::filesystem::exists(wav));
  EXPECT_FALSE(std::filesystem::exists(part));
}

TEST(ConsolePlay, ABadItemWritesNoFile) {
  const std::filesystem::path wav = temp_wav("bad");
  // The first item is valid, so the error comes up partway through the dry run, before the file is
  // created.
  const ToolRun run = console_play("--wav " + wav.string() + " T120L4C C-");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "console-play: error 5 (illegal argument) in play_music\n");
  EXPECT_FALSE(std::filesystem::exists(wav));
}

TEST(ConsolePlay, ASoundTooLongForAWavFileIsRefusedBeforeWriting) {
  // 13 tones of 65535 ticks (an hour each) pass the 4 GiB of a WAV file.
  const std::filesystem::path wav = temp_wav("long");
  std::string tones;
  // At 96000 bytes a second, 4 GiB lasts about 12 h 25 min, so twelve such tones would still fit
  // and the thirteenth goes over.
  for (int i = 0; i < 13; ++i) tones += " tone:37:65535";
  const ToolRun run = console_play("--wav " + wav.string() + tones);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "console-play: cannot write " + wav.string() +
                ": the sound lasts 13 h 0 min, more than a WAV file holds (12 h 25 min)\n");
  EXPECT_FALSE(std::filesystem::exists(wav));
}

TEST(ConsolePlay, FileNamesAreShownWithoutControlBytes) {
  // The shell's printf turns \033 into a real escape byte, which the message must show as a
  // question mark. The missing directory makes opening the file fail, so the name gets printed.
  const ToolRun run = console_play("--wav \"$(printf '/nonexistent-dir/a\\033[2Jb.wav')\" T120L4C");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "console-play: cannot write /nonexistent-dir/a?[2Jb.wav: No such file or directory\n");
}

}  // namespace
}  // namespace console::audio
