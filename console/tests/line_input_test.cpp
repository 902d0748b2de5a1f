// Prompted line input: echo, editing, number and text targets, "Redo from start".
#include <string>

#include "console_fixture.h"

namespace console::testing {
namespace {

const std::string enter = "\r";
const std::string backspace = "\b";

// An empty line counts as 0 and blanks around the number are skipped. &H reads hexadecimal, 1F =
// 16 + 15 = 31, &o reads octal, 17 = 8 + 7 = 15, and D marks an exponent just as E does, so 1D2 is
// 100.
struct NumberCase {
  const char* typed;
  double value;
};

TEST(LineInput, NumberTargetReadsOneNumber) {
  const NumberCase cases[] = {
      {"", 0},      {"7", 7},     {"1e1", 10}, {"  -2.5  ", -2.5},
      {"&H1F", 31}, {"&o17", 15}, {".5", 0.5}, {"1D2", 100},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.typed);
    HeadlessHost host;
    host.type(c.typed).type(enter);
    // Starting from -1 shows that an empty line really stores 0 and does not leave the target
    // alone.
    double value = -1;
    run_ended(host, [&] { input_line("n", value); });
    EXPECT_EQ(value, c.value);
  }
}

TEST(LineInput, MalformedNumbersAreAnsweredWithRedoFromStart) {
  // A comma makes two values and a blank inside a number is not skipped. 1e39 is well formed, but
  // it exceeds the range of the float target, which ends near 3.4e38.
  for (const char* bad : {"abc", "12a", "1,2", "1 2", "--1", "1e39"}) {
    SCOPED_TRACE(bad);
    HeadlessHost host;
    host.type(bad).type(enter).type("7").type(enter);
    float value = -1;
    run_ended(host, [&] {
      input_line("How many", value);
      // The first answer is on row 1, an empty row follows, the message is on row 3 and the second
      // prompt on row 4, so the last Enter leads to row 5.
      EXPECT_EQ(cursor_row(), 5);
      EXPECT_EQ(cursor_column(), 1);
    });
    EXPECT_EQ(value, 7.0F);
    EXPECT_TRUE(
        rows_are(host.screen(), 1,
                 {std::string("How many? ") + bad, "", "Redo from start", "How many? 7", ""}));
  }
}

TEST(LineInput, RedoFromStartKeepsItsLayoutWhileTheWindowScrolls) {
  HeadlessHost host;
  host.type("x").type(enter).type("3").type(enter);
  float value = -1;
  run_ended(host, [&] {
    // From row 23 the first newline reaches row 24, and the three after it each scroll the window.
    // The first prompt therefore ends up on row 20.
    locate(23, 1);
    input_line("Spots", value);
  });
  EXPECT_EQ(value, 3.0F);
  EXPECT_TRUE(rows_are(host.screen(), 20, {"Spots? x", "", "Redo from start", "Spots? 3", ""}));
}

TEST(LineInput, EchoShowsTheCursorAndBackspaceErases) {
  HeadlessHost host;
  Screen typing;
  bool cursor_shown = false;
  // The callback runs between the typed keys, while the line is still open, and so catches the
  // cursor as the player sees it.
  host.type("12").then([&](const Screen&) { cursor_shown = host.cursor().visible; });
  host.type(backspace).type("5").snapshot(typing).type(enter);
  float value = 0;
  run_ended(host, [&] {
    locate(3, 10);
    input_line("", value);
    (void)read_key();
  });
  EXPECT_TRUE(cursor_shown);
  EXPECT_FALSE(host.cursor().visible);
  // The empty prompt still prints "? " from column 10. The backspace has removed the 2, so 1 and 5
  // are left.
  EXPECT_TRUE(rows_are(typing, 3, {"         ? 15"}));
  EXPECT_EQ(value, 15.0F);
}

TEST(LineInput, BackspaceAtTheStartAndExtendedKeysChangeNothing) {
  HeadlessHost host;
  // This backspace meets an empty line, and so does the third one after "ab". Neither may eat into
  // the prompt, and the arrow key adds nothing to the text.
  host.type(backspace)
      .extended(scan::left)
      .type("ab")
      .type(backspace)
      .type(backspace)
      .type(backspace)
      .type("c")
      .type(enter);
  std::string text;
  run_ended(host, [&] { input_line("Name", text); });
  EXPECT_EQ(text, "c");
  EXPECT_TRUE(rows_are(host.screen(), 1, {"Name? c"}));
}

TEST(LineInput, BackspaceFollowsTheEchoIntoTheRowAbove) {
  HeadlessHost host;
  host.type("xyz").type(backspace).type(backspace).type(backspace).type("q").type(enter);
  std::string text;
  run_ended(host, [&] {
    // Row 24 is the last row that scrolls, so the wrapped z lifts the echo of x and y to row 23.
    // The erasing has to follow it there, and Enter then moves from row 23 to 24 without another
    // scroll.
    locate(24, 77);
    input_line("", text);
  });
  EXPECT_EQ(text, "q");
  // "? " fills 77-78, x and y 79-80; z wrapped and scrolled the window.
  EXPECT_TRUE(rows_are(host.screen(), 23, {std::string(76, ' ') + "? q", ""}));
}

TEST(LineInput, BackspaceFindsAnEchoOnRow25AfterTheWindowScrolled) {
  HeadlessHost host;
  host.type("abcde").type(backspace).type(backspace).type("z").type(enter);
  std::string text;
  run_ended(host, [&] {
    locate(23, 1);
    print_text("above");
    locate(25, 75);
    input_line("", text);
  });
  EXPECT_EQ(text, "abcz");
  // "? " fills 75-76 and a-d 77-80 of row 25, which never scrolls; e wrapped to row 24 and
  // scrolled the window, so both erasures and the z must land where the echoes were. The
  // newline after Enter, from row 25, scrolls once more.
  EXPECT_TRUE(text_at(host.screen(), 25, 75, "? abcz"));
  // The word started on row 23. The wrap of e lifts it to row 22 and the newline after Enter to
  // row 21.
  EXPECT_TRUE(rows_are(host.screen(), 21, {"above", "", "", ""}));
}

TEST(LineInput, ALineReadByAHandlerLeavesTheInterruptedLineItsCursor) {
  HeadlessHost host;
  bool shown_after_handler = false;
  // The 4 goes to the outer line, then F1 interrupts it. The 9 and its Enter belong to the inner
  // line, and the 2 completes the outer one as 42.
  host.type("4")
      .extended(scan::f1)
      .type("9")
      .type(enter)
      .then([&](const Screen&) { shown_after_handler = host.cursor().visible; })
      .type("2")
      .type(enter);
  float outer = 0;
  float inner = 0;
  run_ended(host, [&] {
    // The handler reads a whole line while the outer input_line is still running, so the two must
    // not share their text or their record of the cursor.
    on_function_key(1, [&] {
      locate(10, 1);
      input_line("inner", inner);
    });
    enable_function_key(1);
    input_line("outer", outer);
    (void)read_key();  // shows the screen with the line input over
  });
  EXPECT_EQ(inner, 9.0F);
  EXPECT_EQ(outer, 42.0F);
  EXPECT_TRUE(shown_after_handler);
  EXPECT_FALSE(host.cursor().visible);
}

// Blanks around plain text are dropped. Quotes are removed but protect the blanks and commas
// between them, and a quote left open runs to the end of the line.
struct TextCase {
  const char* typed;
  const char* value;
};

TEST(LineInput, TextTarget) {
  const TextCase cases[] = {
      {"  hello  ", "hello"},
      {"\"  quoted, with comma\"", "  quoted, with comma"},
      {"", ""},
      {"\"open quote", "open quote"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.typed);
    HeadlessHost host;
    host.type(c.typed).type(enter);
    // The start value shows that an empty line stores an empty string.
    std::string value = "unset";
    run_ended(host, [&] { input_line("Text", value); });
    EXPECT_EQ(value, c.value);
  }
}

TEST(LineInput, ACommaOutsideQuotesIsASecondValue) {
  HeadlessHost host;
  // The target takes one value, so the line with two is refused as a whole and nothing of it is
  // kept.
  host.type("a,b").type(enter).type("ab").type(enter);
  std::string value;
  run_ended(host, [&] { input_line("T", value); });
  EXPECT_EQ(value, "ab");
  EXPECT_TRUE(rows_are(host.screen(), 1, {"T? a,b", "", "Redo from start", "T? ab"}));
}

TEST(LineInput, LinesStopAt255Characters) {
  HeadlessHost host;
  // The 45 characters beyond the limit are dropped, while Enter is still accepted and ends the
  // line.
  host.type(std::string(300, 'k')).type(enter);
  std::string value;
  run_ended(host, [&] { input_line("", value); });
  EXPECT_EQ(value, std::string(255, 'k'));
}

}  // namespace
}  // namespace console::testing
