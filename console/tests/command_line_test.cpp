// The command-line conventions: what --help, --version and a wrong word print, and where.
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "console/audio.h"

namespace console {
namespace {

// `reads` is left at its default, which makes the help describe the environment; `tool` sets
// Reads::nothing and gets no such part. With the empty synopsis the usage line shows only "[--help
// | --version]".
constexpr CommandLineHelp game{
    .name = "somegame",
    .synopsis = "",
    .about = "A game.\n\nKeys:\n  Y, N  answer\n",
};
constexpr CommandLineHelp tool{
    .name = "sometool",
    .synopsis = "[--wav FILE] ITEM...",
    .about = "A tool.\n",
    .reads = Reads::nothing,
};

// A status of nullopt means that the words were not answered and the program should run. That is
// different from 0, which means answered with success.
struct Answer {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// Calls `answerer` as main would and collects what it prints. It has to return, not exit, or the
// two captures would never be ended.
template <typename Answerer>
Answer answer(Answerer answerer, const std::vector<const char*>& words,
              const CommandLineHelp& help) {
  // Every entry starts as the program name, and the words then overwrite all but argv[0]. It is
  // "somegame" for `tool` too, whose messages still begin with "sometool", so the name comes from
  // `help`.
  std::vector<const char*> argv(words.size() + 1, "somegame");
  std::copy(words.begin(), words.end(), argv.begin() + 1);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Answer a;
  a.status = answerer(static_cast<int>(argv.size()), argv.data(), help);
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
  // The literals are joined by the compiler, so PCC_VERSION has to be a macro for a string
  // literal.
  EXPECT_EQ(version_text("somegame"), "somegame " PCC_VERSION "\n");
}

TEST(CommandLine, NoWordsRunTheProgram) {
  const Answer a = answer(answer_command_line, {}, game);
  EXPECT_EQ(a.status, std::nullopt);
  EXPECT_EQ(a.out + a.err, "");
}

// An unknown long option is quoted whole and a short one by its first letter alone. With each
// control byte shown as '?', the same escape sequence thus gives "--?]0;title?" after two dashes
// but only "-?" after one.
TEST(CommandLine, AWrongWordGetsOneUsageLineOnStandardErrorAndStatus2) {
  struct Case {
    std::vector<const char*> words;
    std::string line;
  };
  for (const Case& c : {
           Case{{"-x"}, "somegame: unknown option \"-x\"; usage: somegame [--help | --version]\n"},
           Case{{"--helpme"},
                "somegame: unknown option \"--helpme\"; usage: somegame [--help | --version]\n"},
           // The options are read before the other words.
           Case{{"file.txt", "--x"},
                "somegame: unknown option \"--x\"; usage: somegame [--help | --version]\n"},
           Case{{"file.txt", "more"},
                "somegame: unexpected argument \"file.txt\"; usage: somegame [--help | "
                "--version]\n"},
           // A word with control bytes never reaches the terminal as a control sequence.
           Case{{"-\x1b]0;title\x07"},
                "somegame: unknown option \"-?\"; usage: somegame [--help | --version]\n"},
           Case{
               {"--\x1b]0;title\x07"},
               "somegame: unknown option \"--?]0;title?\"; usage: somegame [--help | --version]\n"},
       }) {
    SCOPED_TRACE(c.line);
    const Answer a = answer(answer_command_line, c.words, game);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(a.out, "");
    EXPECT_EQ(a.err, c.line);
  }
}

TEST(CommandLine, ShortFormsAndTheFirstOfHelpAndVersionDecides) {
  EXPECT_EQ(answer(answer_command_line, {"-h"}, game).out, help_text(game));
  EXPECT_EQ(answer(answer_command_line, {"-V"}, game).out, version_text("somegame"));
  EXPECT_EQ(answer(answer_command_line, {"--version", "--help"}, game).out,
            version_text("somegame"));
  // A word that is not an option waits until the options have been read.
  EXPECT_EQ(answer(answer_command_line, {"file.txt", "--help"}, game).out, help_text(game));
  // An unknown option before them is the answer.
  const Answer a = answer(answer_command_line, {"-x", "--help"}, game);
  EXPECT_EQ(a.status, 2);
  EXPECT_EQ(a.out, "");
}

TEST(CommandLine, TwoDashesEndTheOptions) {
  // After "--" the word "--help" is an operand, and `game` takes none, so it is refused as an
  // unexpected argument and no help is printed.
  const Answer a = answer(answer_command_line, {"--", "--help"}, game);
  EXPECT_EQ(a.status, 2);
  EXPECT_EQ(a.out, "");
  EXPECT_EQ(a.err,
            "somegame: unexpected argument \"--help\"; usage: somegame [--help | --version]\n");
}

constexpr std::array<CommandLineOption, 1> wav_option{{
    {.name = "wav", .argument = "FILE", .description = "render into FILE\n"},
}};
// Unlike `tool`, this one declares the option its synopsis names. The `operands` text is what the
// help prints beside "--".
constexpr CommandLineHelp player{
    .name = "someplayer",
    .synopsis = "[--wav FILE] ITEM...",
    .about = "A player.\n",
    .reads = Reads::nothing,
    .options = wav_option,
    .operands = "every word after it is an ITEM\n",
};

// `line` holds an exit status when the words were answered or refused, and the parsed CommandLine
// when the program should go on.
struct Read {
  std::variant<int, CommandLine> line;
  std::string err;
};

// Captures standard error only. A test whose words print the help or the version has to capture
// standard output around the call.
Read read(const std::vector<const char*>& words) {
  std::vector<const char*> argv(words.size() + 1, "someplayer");
  std::copy(words.begin(), words.end(), argv.begin() + 1);
  ::testing::internal::CaptureStderr();
  Read r{read_command_line(static_cast<int>(argv.size()), argv.data(), player), ""};
  r.err = ::testing::internal::GetCapturedStderr();
  return r;
}

TEST(CommandLine, AnOptionTakesItsArgumentAfterAnEqualsSignOrAsTheNextWord) {
  struct Case {
    std::vector<const char*> words;
    std::string wav;
    std::vector<std::string> operands;
  };
  for (const Case& c : {
           Case{{"--wav=a.wav", "C"}, "a.wav", {"C"}},
           Case{{"--wav", "a.wav", "C"}, "a.wav", {"C"}},
           Case{{"C", "--wav", "-", "D"}, "-", {"C", "D"}},   // "-": standard output
           Case{{"--wav", "a", "--wav=b", "C"}, "b", {"C"}},  // the last one counts
           Case{{"--w", "a.wav", "C"}, "a.wav", {"C"}},       // an unambiguous abbreviation
           Case{{"--", "--wav=a.wav"}, "", {"--wav=a.wav"}},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const Read r = read(c.words);
    // Must be an ASSERT: std::get throws when the variant holds the exit status instead.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(r.line)) << r.err;
    const CommandLine& line = std::get<CommandLine>(r.line);
    // An empty `wav` in a case means that the option was not given, as after "--", where
    // "--wav=a.wav" is an operand.
    EXPECT_EQ(line.last("wav").value_or(""), c.wav);
    EXPECT_EQ(line.operands, c.operands);
    EXPECT_EQ(r.err, "");
  }
}

TEST(CommandLine, AMissingOrUnwantedArgumentGetsTheUsageLine) {
  const std::string usage = "; usage: someplayer [--wav FILE] ITEM...\n";
  struct Case {
    std::vector<const char*> words;
    std::string err;
  };
  // Letters behind one dash are read from left to right: "-hx" prints the help before the x is
  // looked at, while "-xh" stops at the x. An empty `err` marks the case that ends with help and
  // status 0.
  for (const Case& c : {
           Case{{"C", "--wav"}, "someplayer: --wav needs an argument" + usage},
           Case{{"--help=x"}, "someplayer: option \"--help=x\" takes no argument" + usage},
           Case{{"-hx"}, ""},  // -h comes first
           Case{{"-xh"}, "someplayer: unknown option \"-x\"" + usage},
           Case{{"--nope"}, "someplayer: unknown option \"--nope\"" + usage},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    ::testing::internal::CaptureStdout();
    const Read r = read(c.words);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(std::holds_alternative<int>(r.line));
    EXPECT_EQ(std::get<int>(r.line), c.err.empty() ? 0 : 2);
    EXPECT_EQ(r.err, c.err);
    // Exactly one stream is used: help goes to standard output, or a complaint to standard error.
    EXPECT_EQ(out.empty(), !c.err.empty());
  }
}

TEST(CommandLine, HelpListsTheOptionsInLinesOfAtMost79Columns) {
  const std::string text = help_text(player);
  EXPECT_NE(text.find("\nOptions:\n"
                      "  -h, --help        show this help and exit\n"
                      "  -V, --version     show the version and exit\n"
                      "      --wav=FILE    render into FILE\n"
                      "  --                every word after it is an ITEM\n"),
            std::string::npos)
      << text;
  for (const CommandLineHelp& help : {game, tool, player}) {
    std::size_t from = 0;
    const std::string all = help_text(help);
    // Relies on the line break at the end of each help text: after the last line, end + 1 equals
    // the size and the loop stops.
    while (from < all.size()) {
      const std::size_t end = all.find('\n', from);
      EXPECT_LE(end - from, 79u) << all.substr(from, end - from);
      from = end + 1;
    }
  }
}

TEST(CommandLine, TheViewerFormLeavesEveryOtherWordToTheProgram) {
  // This form is stricter about what counts as its own: the joined "-hV", the abbreviation "--hel"
  // and anything after "--" go to the program unanswered. Unknown words are not refused, and a
  // full "--help" behind them is still found.
  for (const std::vector<const char*>& words : std::vector<std::vector<const char*>>{
           {}, {"/b"}, {"-x"}, {"some", "file", "/B"}, {"--", "--help"}, {"-hV"}, {"--hel"}}) {
    const Answer a = answer(answer_help_or_version, words, game);
    EXPECT_EQ(a.status, std::nullopt);
    EXPECT_EQ(a.out + a.err, "");
  }
  EXPECT_EQ(answer(answer_help_or_version, {"/b", "--help"}, game).out, help_text(game));
  EXPECT_EQ(answer(answer_help_or_version, {"--version"}, game).status, 0);
  EXPECT_EQ(answer(answer_help_or_version, {"/B", "-h"}, game).out, help_text(game));
  EXPECT_EQ(answer(answer_help_or_version, {"-V", "-h"}, game).out, version_text("somegame"));
}

TEST(CommandLine, TheCommandTailIsTheWordsJoinedByBlanks) {
  // The program name is left out, so a count of 1 gives an empty tail. "c d" is joined without
  // quotes, and the tail no longer shows that it was one word.
  const std::array<const char*, 4> words{"viewer", "a", "/b", "c d"};
  EXPECT_EQ(command_tail(4, words.data()), "a /b c d");
  EXPECT_EQ(command_tail(1, words.data()), "");
}

TEST(CommandLine, HelpShowsUsageAboutAndTheEnvironment) {
  const std::string text = help_text(game);
  EXPECT_TRUE(text.starts_with("usage: somegame [--help | --version]\n\nA game.\n\nKeys:\n"))
      << text;
  // `game` keeps the default for `reads`, and these are the names its help must then mention.
  for (const char* variable : {"TERM", "NO_COLOR", sound_device_variable, "\"none\""}) {
    EXPECT_NE(text.find(variable), std::string::npos) << variable;
  }
  EXPECT_NE(text.find("128+N ended by signal N"), std::string::npos);
}

TEST(CommandLine, AToolsHelpShowsItsSynopsisAndOnlyWhatItReads) {
  // A synopsis that is not empty moves "--help | --version" to a second usage line. The synopsis
  // names --wav, but `tool` declares neither options nor operands, so the list has no entry for it
  // and none for "--".
  const std::string text = help_text(tool);
  EXPECT_EQ(text,
            "usage: sometool [--wav FILE] ITEM...\n"
            "       sometool --help | --version\n"
            "\n"
            "A tool.\n"
            "\n"
            "Options:\n"
            "  -h, --help        show this help and exit\n"
            "  -V, --version     show the version and exit\n");
  const Answer a = answer(answer_command_line, {"x"}, tool);
  // The usage in an error message is the first usage line alone, so that the message stays on one
  // line.
  EXPECT_EQ(a.err, "sometool: unexpected argument \"x\"; usage: sometool [--wav FILE] ITEM...\n");
}

TEST(CommandLine, ALongOptionPushesEveryDescriptionToOneColumn) {
  // Static, because `help` is constexpr and refers to this array, and a constant may only refer to
  // objects with static storage.
  static constexpr std::array<CommandLineOption, 2> options{{
      {.name = "record", .argument = "FILE", .description = "write it\nto FILE\n"},
      {.name = "speed", .argument = "N", .description = "this fast\n"},
  }};
  constexpr CommandLineHelp help{.name = "sometool",
                                 .synopsis = "[--record FILE]",
                                 .about = "A tool.\n",
                                 .reads = Reads::nothing,
                                 .options = options,
                                 .operands = "the rest\n"};
  // Descriptions start after 20 characters unless an option needs more. "      --record=FILE"
  // takes 19 and two blanks must follow, so all of them move to 21, and the second line of a
  // description is indented by the same 21.
  EXPECT_EQ(help_text(help),
            "usage: sometool [--record FILE]\n"
            "       sometool --help | --version\n"
            "\n"
            "A tool.\n"
            "\n"
            "Options:\n"
            "  -h, --help         show this help and exit\n"
            "  -V, --version      show the version and exit\n"
            "      --record=FILE  write it\n"
            "                     to FILE\n"
            "      --speed=N      this fast\n"
            "  --                 the rest\n");
}

}  // namespace
}  // namespace console
