// The recording options on a program's command line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/record_options.h"

namespace {

// Only the recording options are known here. The name matters too: the tests below expect error
// messages to begin with "kestrum: ".
constexpr console::CommandLineHelp help{
    .name = "kestrum", .synopsis = "", .about = "", .options = console::recording_options};

// The program's name, then the words (built front to back: g++'s optimiser warns, wrongly, of a
// null pointer in an insert at the front).
std::vector<const char*> command(const std::vector<const char*>& words) {
  std::vector<const char*> argv{"kestrum"};
  for (const char* word : words) argv.push_back(word);
  return argv;
}

// The variable's value comes in as a parameter, so no test has to change the environment; nullptr
// stands for one that is not set. The local argv is gone when the caller reads the result, so
// options.argv() must be an array of its own.
console::RecordOptions take(const std::vector<const char*>& words, const char* variable = nullptr) {
  std::vector<const char*> argv = command(words);
  return console::take_record_options(static_cast<int>(argv.size()), argv.data(), help, variable);
}

// The games' reader: the whole command line through getopt_long.
console::RecordOptions read(const std::vector<const char*>& words, const char* variable = nullptr) {
  std::vector<const char*> argv = command(words);
  return console::read_record_options(static_cast<int>(argv.size()), argv.data(), help, variable);
}

std::vector<std::string> rest_of(const console::RecordOptions& options) {
  // Starts at 1 to leave out the program's name, which stays in front of the words that were not
  // taken.
  std::vector<std::string> rest;
  for (int i = 1; i < options.argc(); ++i) rest.emplace_back(options.argv()[i]);
  return rest;
}

TEST(RecordOptions, TakesItsOptionsAndLeavesTheProgramsWords) {
  // Both ways of giving a value are here, as the next word and after "=". "--castle" only begins
  // like "--cast" and must stay with the program, so names are matched whole.
  const auto options = take({"/B", "--record", "a.rec", "x", "--cast=b.cast", "--castle"});
  EXPECT_FALSE(options.exit_status);
  EXPECT_EQ(options.record_path, "a.rec");
  EXPECT_EQ(options.cast_path, "b.cast");
  EXPECT_EQ(rest_of(options), (std::vector<std::string>{"/B", "x", "--castle"}));
  // The words left over end in a null pointer as main's argv does, so they can be handed on to
  // code that relies on it.
  EXPECT_EQ(options.argv()[options.argc()], nullptr);

  const auto replay = take({"--replay=r.rec", "--speed=2.5"});
  EXPECT_EQ(replay.replay_path, "r.rec");
  EXPECT_EQ(replay.speed, 2.5);
  // After "--" every word is the program's.
  EXPECT_EQ(rest_of(take({"--", "--record", "f"})),
            (std::vector<std::string>{"--", "--record", "f"}));
}

TEST(RecordOptions, TheVariableRecordsUnlessTheCommandLineSaysOtherwise) {
  EXPECT_EQ(take({}, "env.rec").record_path, "env.rec");
  EXPECT_EQ(take({"--record", "line.rec"}, "env.rec").record_path, "line.rec");
  // With --replay the variable is passed over in silence. If it counted like --record, a user who
  // has it set could not replay at all, since the two options together are a usage error.
  const auto replay = take({"--replay", "r.rec"}, "env.rec");
  EXPECT_EQ(replay.record_path, "");
  EXPECT_FALSE(replay.exit_status);
}

TEST(RecordOptions, AWrongUseIsAUsageError) {
  // In order: a value missing or empty, recording and replaying at once, a speed without a replay,
  // a speed of 0 or not a number, an empty cast path, and a cast of a replay.
  for (const auto& words : std::vector<std::vector<const char*>>{
           {"--record"},
           {"--record="},
           {"--record", "a", "--replay", "b"},
           {"--speed", "2"},
           {"--replay", "r", "--speed", "0"},
           {"--replay", "r", "--speed", "fast"},
           {"--cast="},
           {"--cast", "c", "--replay", "r"},
       }) {
    SCOPED_TRACE(words.front());
    ::testing::internal::CaptureStderr();
    const auto options = take(words);
    // Taken before the checks, so that the capture has ended when a failed one reports.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(options.exit_status, 2);
    EXPECT_TRUE(err.starts_with("kestrum: ")) << err;
  }
}

TEST(RecordOptions, TheSpeedIsADecimalNumberAbove0UpTo1000) {
  // 1000 itself is still in the range. The speeds are compared exactly, so "0.001" must be read as
  // the same double the compiler makes of 0.001.
  const std::vector<std::pair<const char*, double>> taken{
      {"2.5", 2.5}, {"1e2", 100},   {"1E+2", 100},   {".5", 0.5},
      {"7.", 7},    {"1000", 1000}, {"0.001", 0.001}};
  for (const auto& [text, speed] : taken) {
    SCOPED_TRACE(text);
    const std::string word = std::string("--speed=") + text;
    const auto replay = take({"--replay=r.rec", word.c_str()});
    EXPECT_FALSE(replay.exit_status);
    EXPECT_EQ(replay.speed, speed);
  }
  // Blanks, a sign or a hexadecimal form are not taken, nor anything outside the range.
  for (const char* text :
       {" 2", "2 ", "+2", "-2", "0x10", "0X1p3", "1e4", "1000.5", "inf", "nan", "", "1e", "0"}) {
    SCOPED_TRACE(text);
    // strtod alone would take several of these, such as " 2", "+2", "0x10", "inf" and "nan", so
    // the form of the text has to be checked as well. "1e4" is well formed but is 10000, above the
    // limit; "1e" lacks the digits of its exponent.
    const std::string word = std::string("--speed=") + text;
    ::testing::internal::CaptureStderr();
    const auto replay = take({"--replay=r.rec", word.c_str()});
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(replay.exit_status, 2);
  }
}

TEST(RecordOptions, TheGamesReadThemWithTheirWholeCommandLine) {
  // "--rec" is long enough to tell record from replay, which "--re" would not be. The command line
  // wins over the variable here too.
  const auto record = read({"--rec", "a.rec"}, "env.rec");  // an abbreviation, as getopt_long
  EXPECT_FALSE(record.exit_status);
  EXPECT_EQ(record.record_path, "a.rec");
  const auto replay = read({"--replay=r.rec", "--speed=4"});
  EXPECT_EQ(replay.replay_path, "r.rec");
  EXPECT_EQ(replay.speed, 4.0);
  EXPECT_EQ(read({}, "env.rec").record_path, "env.rec");
  const auto cast = read({"--cast", "c.cast"});
  EXPECT_FALSE(cast.exit_status);
  EXPECT_EQ(cast.cast_path, "c.cast");
  // A plain word is an error for this reader, while take leaves it to the program, as it does with
  // "x" in the first test.
  for (const auto& words :
       std::vector<std::vector<const char*>>{{"word"},
                                             {"--cast", "c", "--replay", "r"},
                                             {"--speed", "2"},
                                             {"--record", "a", "--replay", "b"}}) {
    SCOPED_TRACE(words.front());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(read(words).exit_status, 2);
    EXPECT_TRUE(::testing::internal::GetCapturedStderr().starts_with("kestrum: "));
  }
}

}  // namespace
