// The help screen, the F2 colour cycle by adapter, and the messages of the prompt and the
// loader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "lorrin/lorrin.h"
#include "unprivileged.h"
#include "viewer_fixture.h"

namespace lorrin::testing {
namespace {

using console::scan::f1;
using console::scan::f2;
using console::testing::attribute_at;
using console::testing::matches_golden;
using console::testing::text_at;
using lorrin::testing::run_unprivileged;
using lorrin::testing::UnprivilegedResult;

// A test first queues keys and screenshots, and run() then plays them against the viewer. The
// references that shot() returns are therefore looked at only after run().
class HelpAndMessages : public ViewerTest {};

TEST_F(HelpAndMessages, TheHelpScreenClosesOnlyOnEsc) {
  key(ctrl_end);
  type("NOTES.TXT");
  key(f1);
  const console::Screen& help = shot();
  type("\r");
  key(f1);
  type("q");
  const console::Screen& still = shot();
  type("\x1b");
  const console::Screen& prompt = shot();
  type("\x1b");
  EXPECT_EQ(run().outcome, console::RunOutcome::ended);

  EXPECT_TRUE(matches_golden(help, LORRIN_GOLDEN_DIR "/help_screen.txt"));
  EXPECT_TRUE(text_at(help, 1, 3, "F1=Help"));
  EXPECT_TRUE(text_at(help, 1, 49, "Version 2.0"));
  EXPECT_TRUE(text_at(help, 3, 35, "Help Screen"));
  EXPECT_TRUE(text_at(help, 4, 14, "Help            F1               Next   ENTER or PGDN"));
  EXPECT_TRUE(text_at(help, 8, 14, "Last page       END          Move sideways L+R ARROWS"));
  EXPECT_EQ(still, help);
  // The screen as before F1, and the typed name offered in lower case.
  EXPECT_TRUE(text_at(prompt, 1, 3, "F1=Help"));
  EXPECT_TRUE(attribute_at(prompt, 1, 3, 3, 0x30));
  EXPECT_TRUE(attribute_at(prompt, 1, 6, 1, 0x34));
  EXPECT_TRUE(text_at(prompt, 4, 15, "notes.txt "));
  EXPECT_TRUE(text_at(prompt, 22, 8, "Lorrin, "));
}

struct ColourCase {
  const char* name;
  int adapter;
  const char* tail;
  std::vector<int> colours;  // the text attribute after each F2
};

void PrintTo(const ColourCase& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.name;
}

class ColourCycle : public ViewerTest, public ::testing::WithParamInterface<ColourCase> {};

// Each F2 is followed by its own screenshot. The file is then opened again to show that
// open_and_load sets the colour back to 7, wherever the cycle had got to.
TEST_P(ColourCycle, F2CyclesTheTextColourByAdapter) {
  const ColourCase& c = GetParam();
  write_file("text.txt", "some text\r\n");
  host_.set_adapter(c.adapter);
  answer_prompt("text.txt");
  const console::Screen& start = shot();
  std::vector<const console::Screen*> screens;
  for (std::size_t i = 0; i < c.colours.size(); ++i) {
    key(f2);
    screens.push_back(&shot());
  }
  type("\x1b");
  answer_prompt("text.txt");
  const console::Screen& next_file = shot();
  type("\x1b\x1b");
  EXPECT_EQ(run(c.tail).outcome, console::RunOutcome::ended);
  // Row 2 is checked because row 1 shows store index 0, which is never written.
  EXPECT_TRUE(attribute_at(start, 2, 1, 80, 7));
  for (std::size_t i = 0; i < c.colours.size(); ++i) {
    EXPECT_TRUE(attribute_at(*screens[i], 2, 1, 80, c.colours[i])) << "press " << i + 1;
  }
  EXPECT_TRUE(attribute_at(next_file, 2, 1, 80, 7));  // every file starts in colour 7
}

// From 7 the colours go up to 15 and then on to 1, passing over 0, which would be black on black.
// Code 4 has the monochrome palette but still cycles, whereas code 1 stays at 7. The last case
// gets code 1 from the switch, despite its colour adapter.
INSTANTIATE_TEST_SUITE_P(
    Adapters, ColourCycle,
    ::testing::Values(ColourCase{"colour_adapter_7", 7, "", {8, 9, 10, 11, 12, 13, 14, 15, 1, 2}},
                      ColourCase{"monochrome_adapter_4_still_cycles", 4, "", {8, 9, 10}},
                      ColourCase{"monochrome_adapter_1", 1, "", {7, 7, 7}},
                      ColourCase{"slash_b_on_a_colour_adapter", 7, "x /b y", {7, 7}}),
    [](const ::testing::TestParamInfo<ColourCase>& param) {
      // GoogleTest makes this part of the test's name, so it must be unique and hold only letters,
      // digits and underscores.
      return std::string(param.param.name);
    });

TEST_F(HelpAndMessages, AMissingFileIsReportedForTwoSecondsAndItsNameOfferedAgain) {
  console::Duration prompt_again{};
  answer_prompt("missing.txt");
  // This runs when the prompt is back, so the time measured from the tone covers the whole
  // message.
  host_.then([&](const console::Screen&) { prompt_again = host_.elapsed(); });
  const console::Screen& prompt = shot();
  type("\x1b");
  run();
  // The message goes by itself: a tone, two seconds (36 clock ticks), then the prompt with the
  // message erased and the name offered again.
  ASSERT_FALSE(host_.sound_log().empty());
  EXPECT_EQ(host_.sound_log().front().frequency_hz, 600);
  const auto shown = prompt_again - host_.sound_log().front().start;
  // At about 18.2 ticks a second, 36 ticks are 1.98 seconds; the upper limit leaves room for the
  // tone's 4 ticks, some 0.22 seconds.
  EXPECT_GE(shown, std::chrono::milliseconds(1970));
  EXPECT_LT(shown, std::chrono::milliseconds(2300));
  EXPECT_TRUE(text_at(prompt, 1, 47, "              "));
  EXPECT_TRUE(attribute_at(prompt, 1, 47, 14, 0x33));  // bar_blank
  EXPECT_TRUE(text_at(prompt, 4, 15, "missing.txt "));
}

TEST_F(HelpAndMessages, AnInvalidDriveIsReportedAndTheNameOfferedAgain) {
  // The file does exist without the drive, so a drive letter that was ignored would open it
  // instead of giving an error.
  write_file("notes.txt", "notes\r\n");
  answer_prompt("q:notes.txt");
  const console::Screen& prompt = shot();
  type("\x1b");
  run();
  ASSERT_FALSE(host_.sound_log().empty());
  EXPECT_EQ(host_.sound_log().front().frequency_hz, 600);
  EXPECT_TRUE(text_at(prompt, 4, 15, "q:notes.txt "));
  EXPECT_TRUE(text_at(prompt, 1, 47, "             "));
}

// Unlike the timed messages, this one stays until a key is pressed. That wait uses up the "x": the
// blank after the offered name shows that it did not reach the field.
TEST_F(HelpAndMessages, ADiskDriveAtThePromptIsNotReady) {
  answer_prompt("a:notes.txt");
  const console::Screen& message = shot();
  type("x");
  const console::Screen& prompt = shot();
  type("\x1b");
  run();
  EXPECT_TRUE(text_at(message, 1, 47, "DRIVE NOT READY"));
  EXPECT_TRUE(text_at(message, 4, 15, " Insert disk, press any key when ready..."));
  EXPECT_TRUE(text_at(prompt, 4, 15, "a:notes.txt "));
}

TEST_F(HelpAndMessages, AFileOverNinetyThousandBytesIsRefused) {
  // 90,001 bytes are one too many, while 89,998 and a line end of 2 make exactly max_file_bytes.
  write_file("big.txt", std::string(90'001, 'x'));
  write_file("limit.txt", std::string(89'998, 'y') + "\r\n");
  console::Duration prompt_again{};
  answer_prompt("big.txt");
  host_.then([&](const console::Screen&) { prompt_again = host_.elapsed(); });
  const console::Screen& prompt = shot();
  answer_prompt("limit.txt");
  const console::Screen& loaded = shot();
  type("\x1b\x1b");
  run();
  // A tone, the message for three seconds (54 ticks), then the prompt with "*.*".
  ASSERT_FALSE(host_.sound_log().empty());
  EXPECT_EQ(host_.sound_log().front().frequency_hz, 600);
  const auto shown = prompt_again - host_.sound_log().front().start;
  EXPECT_GE(shown, std::chrono::milliseconds(2960));
  EXPECT_LT(shown, std::chrono::milliseconds(3300));
  // Refusing a file sets spec_kept to 0, so the pattern is offered and not the name.
  EXPECT_TRUE(text_at(prompt, 4, 15, "*.*    "));
  EXPECT_TRUE(text_at(prompt, 4, 34, "                  "));
  // The refusal comes before open_and_load erases the free count, so the count still stands.
  EXPECT_TRUE(text_at(prompt, 1, 70, "64726Mem"));
  // Exactly 90,000 bytes load.
  EXPECT_EQ(row_text(loaded, 2), std::string(80, 'y'));
}

TEST_F(HelpAndMessages, ALongPathBeingOpenedStaysInsideTheInputField) {
  // A pattern that fits the field, and the path of the file it lists that does not.
  const std::string directory(55, 'x');
  write_file(directory + "/bigfile1.txt", std::string(90'001, 'y'));
  answer_prompt(directory + "\\*.txt");
  type("\r");  // the list's one file, too large
  const console::Screen& prompt = shot();
  type("\x1b");
  run();
  // Columns 15 to 80: the field erased up to its frame.
  EXPECT_TRUE(text_at(prompt, 4, 15, "*.*" + std::string(61, ' ') + "\u2502\u2502"));
}

// The characters of `length` cells from (row, column) on.
std::string cells(const console::Screen& screen, int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(screen.at(row, column + i).code);
  return text;
}

// The screen while the message for `typed` is up: the run is stopped one second into its
// two-second pause.
console::Screen message_screen(std::string_view typed) {
  console::HeadlessHost host;
  host.set_idle_limit(std::chrono::seconds(1));
  host.extended(ctrl_end).type(typed).type("\r");
  const console::RunResult result = console::run_headless(
      host, [] { lorrin::run(""); }, "lorrin");
  EXPECT_EQ(result.outcome, console::RunOutcome::stopped);
  return host.screen();
}

TEST_F(HelpAndMessages, MessagesStandOnTheStatusBarDuringTheirPause) {
  write_file("notes.txt", "notes\r\n");
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"missing.txt", "FILE NOT FOUND"},
      {"q:notes.txt", "INVALID DRIVE"},
      // A regular file whose reading fails: the process's memory from address 0.
      {"/proc/self/mem", "READ ERROR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const console::Screen screen = message_screen(c.typed);
    EXPECT_TRUE(text_at(screen, 1, 47, c.message));
    EXPECT_TRUE(attribute_at(screen, 1, 47, static_cast<int>(std::string_view(c.message).size()),
                             0x3F));  // message
  }
}

TEST_F(HelpAndMessages, AReadErrorIsReportedAndNothingIsLoaded) {
  answer_prompt("/proc/self/mem");
  const console::Screen& prompt = shot();
  type("\x1b");
  run();
  ASSERT_FALSE(host_.sound_log().empty());
  EXPECT_EQ(host_.sound_log().front().frequency_hz, 600);
  EXPECT_TRUE(text_at(prompt, 4, 15, "/proc/self/mem "));
  EXPECT_TRUE(text_at(prompt, 1, 70, "64726Mem"));
}

TEST_F(HelpAndMessages, AFileThatCannotBeReadIsReported) {
  write_file("secret.txt", "secret\r\n");
  std::filesystem::permissions(root_ / "secret.txt", std::filesystem::perms::none);
  // The tree open to the unprivileged child that runs the viewer.
  std::filesystem::permissions(
      root_, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
      std::filesystem::perm_options::add);
  const UnprivilegedResult result = run_unprivileged([this] {
    const console::Screen message = message_screen("secret.txt");
    answer_prompt("secret.txt");
    const console::Screen& prompt = shot();
    type("\x1b");
    run();
    const int tone = host_.sound_log().empty() ? 0 : host_.sound_log().front().frequency_hz;
    return cells(message, 1, 47, 13) + "|" + std::to_string(attribute_of(message, 1, 47)) + "|" +
           std::to_string(tone) + "|" + cells(prompt, 4, 15, 11) + "|" + cells(prompt, 1, 70, 8);
  });
  ASSERT_TRUE(result.output.has_value()) << result.error;
  // Reported like the other errors (a tone, the message, the prompt again), not loaded.
  EXPECT_EQ(*result.output, "ACCESS DENIED|63|600|secret.txt |64726Mem");
}

}  // namespace
}  // namespace lorrin::testing
