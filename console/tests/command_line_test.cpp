// The command-line conventions: what --help, --version and a wrong word print, and where.
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/audio.h"

namespace console {
namespace {

// `reads` keeps its default here, and the help text then describes the environment variables.
constexpr CommandLineHelp game{
    .name = "somegame",
    .synopsis = "",
    .about = "A game.\n\nKeys:\n  Y, N  answer\n",
};
// Has a synopsis and reads nothing, so its usage line and its help differ from the game's in both
// respects.
constexpr CommandLineHelp tool{
    .name = "sometool",
    .synopsis = "[--wav FILE] ITEM...",
    .about = "A tool.\n",
    .reads = Reads::nothing,
};

struct Answer {
  // No value means that the program should go on and run; a number is the status to exit with.
  std::optional<int> status;
  std::string out;
  std::string err;
};

// A template, so that the strict form and the viewer form can both be passed in and tested alike.
template <typename Answerer>
Answer answer(Answerer answerer, const std::vector<const char*>& words,
              const CommandLineHelp& help) {
  // Every slot starts as the program name and the words then overwrite all but the first: {"-x",
  // "--help"} becomes three entries with the name at index 0.
  std::vector<const char*> argv(words.size() + 1, "somegame");
  std::copy(words.begin(), words.end(), argv.begin() + 1);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Answer a;
  a.status = answerer(static_cast<int>(argv.size()), argv.data(), help);
  // Both captures end before the caller checks anything, so the test's own failure messages are
  // not swallowed.
  a.out = ::testing::internal::GetCapturedStdout();
  a.err = ::testing::internal::GetCapturedStderr();
  return a;
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatus0) {
  for (const char* word : {"--help", "--version"}) {
    SCOPED_TRACE(word);
    const Answer a = answer(answer_command_line, {word}, game);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.err, "");
    EXPECT_EQ(a.out, std::string(word) == "--help" ? help_text(game) : version_text("somegame"));
  }
  // The pieces are joined at compile time, which requires PCC_VERSION to be a string literal.
  EXPECT_EQ(version_text("somegame"), "somegame " PCC_VERSION "\n");
}

TEST(CommandLine, NoWordsRunTheProgram) {
  const Answer a = answer(answer_command_line, {}, game);
  // An empty optional, not status 0: 0 would mean that the words had been answered and the program
  // should exit.
  EXPECT_EQ(a.status, std::nullopt);
  EXPECT_EQ(a.out + a.err, "");
}

TEST(CommandLine, AWrongWordGetsOneUsageLineOnStandardErrorAndStatus2) {
  struct Case {
    std::vector<const char*> words;
    std::string line;
  };
  // A leading dash makes a word an "option", anything else an "argument", and just the first wrong
  // word is named. In the last case the bytes 1B and 07 each come out as "?", while the printable
  // "]0;title" between them stays.
  for (const Case& c : {
           Case{{"-x"}, "somegame: unknown option \"-x\"; usage: somegame [--help | --version]\n"},
           Case{{"--helpme"},
                "somegame: unknown option \"--helpme\"; usage: somegame [--help | --version]\n"},
           Case{{"file.txt", "--x"},
                "somegame: unexpected argument \"file.txt\"; usage: somegame [--help | "
                "--version]\n"},
           // A word with control bytes never reaches the terminal as a control sequence.
           Case{{"-\x1b]0;title\x07"},
                "somegame: unknown option \"-?]0;title?\"; usage: somegame [--help | --version]\n"},
       }) {
    SCOPED_TRACE(c.line);
    const Answer a = answer(answer_command_line, c.words, game);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(a.out, "");
    EXPECT_EQ(a.err, c.line);
  }
}

// The position of --help does not matter against a wrong word, but between --help and --version
// the earlier one is answered.
TEST(CommandLine, HelpWinsOverWrongWordsAndTheFirstOfHelpAndVersionDecides) {
  EXPECT_EQ(answer(answer_command_line, {"-x", "--help"}, game).out, help_text(game));
  EXPECT_EQ(answer(answer_command_line, {"--version", "--help"}, game).out,
            version_text("somegame"));
}

// Here even "-x" gives no status and no output, while --help is still found behind another word.
TEST(CommandLine, TheViewerFormLeavesEveryOtherWordToTheProgram) {
  for (const std::vector<const char*>& words :
       std::vector<std::vector<const char*>>{{}, {"/b"}, {"-x"}, {"some", "file", "/B"}}) {
    const Answer a = answer(answer_help_or_version, words, game);
    EXPECT_EQ(a.status, std::nullopt);
    EXPECT_EQ(a.out + a.err, "");
  }
  EXPECT_EQ(answer(answer_help_or_version, {"/b", "--help"}, game).out, help_text(game));
  EXPECT_EQ(answer(answer_help_or_version, {"--version"}, game).status, 0);
}

// The program name at index 0 is left out, so a count of 1 gives an empty tail. "c d" is joined
// without quotes, so its inner blank can no longer be told from a separator.
TEST(CommandLine, TheCommandTailIsTheWordsJoinedByBlanks) {
  const std::array<const char*, 4> words{"viewer", "a", "/b", "c d"};
  EXPECT_EQ(command_tail(4, words.data()), "a /b c d");
  EXPECT_EQ(command_tail(1, words.data()), "");
}

TEST(CommandLine, HelpShowsUsageAboutAndTheEnvironment) {
  const std::string text = help_text(game);
  EXPECT_TRUE(text.starts_with("usage: somegame [--help | --version]\n\nA game.\n\nKeys:\n"))
      << text;
  // These are searched for anywhere in the text, so the wording around them may change freely.
  for (const char* variable : {"TERM", "NO_COLOR", sound_device_variable, "\"none\""}) {
    EXPECT_NE(text.find(variable), std::string::npos) << variable;
  }
  EXPECT_NE(text.find("130 interrupted"), std::string::npos);
}

TEST(CommandLine, AToolsHelpShowsItsSynopsisAndOnlyWhatItReads) {
  const std::string text = help_text(tool);
  // Compared in full, so a section on the environment would make this fail.
  EXPECT_EQ(text,
            "usage: sometool [--wav FILE] ITEM...\n"
            "       sometool --help | --version\n"
            "\n"
            "A tool.\n");
  // answer() passes "somegame" as the first word, yet the message says "sometool": the name comes
  // from the help record, not from the command line.
  const Answer a = answer(answer_command_line, {"x"}, tool);
  EXPECT_EQ(a.err, "sometool: unexpected argument \"x\"; usage: sometool [--wav FILE] ITEM...\n");
}

}  // namespace
}  // namespace console
