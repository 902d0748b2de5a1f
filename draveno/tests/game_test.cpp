// Whole games of keno on the headless host: scripted keys, the virtual clock, a fixed time of day.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "console/test_names.h"
#include "game_harness.h"

namespace draveno::testing {
namespace {

using console::testing::attribute_at;
using console::testing::matches_golden;
using console::testing::rows_are;
using console::testing::text_at;

std::string golden(const std::string& name) {
  return std::string(DRAVENO_GOLDEN_DIR) + "/" + name;
}

// Element 0 is screen row 1 and the last element is row 16. The rows are typed out here instead of
// taken from the game's texts, so that a changed text in the game fails a test.
const std::vector<std::string> instruction_rows = {
    "KENO has the worst odds of any casino game.  The `house' (in this case,",
    "your computer) draws 20 random numbers from 1 to 80 for each game.",
    "You try to guess ahead of time which numbers (spots) will come up.",
    "",
    "You pick from 1 to 11 spots, and bet that at least some of your picks",
    "will come up.  Your payoff (if there is one) depends on the ratio between",
    "how many spots you picked and how many came up during the game.",
    "",
    "At the end of each game, you have three options:",
    "P=Play the same spots again; N=play New spots; Q=Quit the game.",
    "Press P or N or Q to answer.",
    "",
    "When picking your spots, type the number of each spot and press Return.",
    "The `house' will begin drawing numbers as soon as your last spot is picked.",
    "",
    "GOOD LUCK!  Press any key to begin play...",
};

// The game places the question at column 5, hence four blanks; with its 22 characters it ends at
// column 26.
const std::string spots_question_row = "    How many SPOTS (1-11)?";

// The words start at column 24. For k = 1 the row is 23 + 7 + 1 + 2 = 33 characters long, which
// the test on leftover answers below counts on.
std::string spot_question_row(int k) {
  return std::string(23, ' ') + "Spot # " + std::to_string(k) + " ?";
}

// With a one-digit count and a one-character answer the row is 65 characters long, and each
// further character of the answer adds one.
std::string result_row(int matches, const std::string& answer) {
  return "               Spots matched: " + std::to_string(matches) + "        P=Play same " +
         answer + " spots again.";
}

// The result line offers to play the same `answer` spots again.
::testing::AssertionResult offers(const Screen& screen, const std::string& answer) {
  // Only the two fixed fragments are looked for, so a test can use this when the number of matches
  // depends on which spot it picked.
  const std::string row = screen.row_utf8(21);
  if (row.find("Spots matched:") != std::string::npos &&
      row.find("P=Play same " + answer + " spots again.") != std::string::npos) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "row 21: \"" << row << "\"";
}

std::set<int> all_numbers() {
  std::set<int> numbers;
  for (int n = lowest_number; n <= highest_number; ++n) numbers.insert(n);
  return numbers;
}

const std::string choices_row = "               N=play New spots.       Q=Quit.";

std::set<int> as_set(const std::vector<int>& numbers) {
  return {numbers.begin(), numbers.end()};
}

std::set<int> without(std::set<int> numbers, const std::set<int>& taken) {
  for (const int n : taken) numbers.erase(n);
  return numbers;
}

TEST(KenoStart, AsksForInstructionsOnRowOne) {
  KenoRun game;
  Screen asking;
  game.host.snapshot(asking).type("n").type("q");
  // The q is typed into the spots question and no Enter follows, so the game is left waiting and
  // this limit is what ends the run. The outcome is therefore not checked.
  game.host.set_idle_limit(1min);
  (void)game.run();
  EXPECT_TRUE(rows_are(asking, 1, {"Do you want instructions (Y/N)?", ""}));
  for (int row = 2; row <= 25; ++row) EXPECT_TRUE(rows_are(asking, row, {""})) << row;
  // All 31 characters of the question are in 7 on 0, because the game sets a colour of its own
  // only after this key.
  EXPECT_TRUE(attribute_at(asking, 1, 1, 31, 7));
}

// The pair holds the key's bytes and whether the instructions should follow. An extended key is
// two bytes beginning with NUL, so its string needs an explicit length; is_key turns it down
// because it is longer than one character.
class KenoStartKey : public ::testing::TestWithParam<std::pair<std::string, bool>> {};

TEST_P(KenoStartKey, YesShowsTheInstructionsAnyOtherKeyTheBoard) {
  const auto [key, instructions] = GetParam();
  KenoRun game;
  Screen next;
  game.host.key(key).snapshot(next);
  game.host.set_idle_limit(1min);
  const RunResult result = game.run();
  EXPECT_EQ(result.outcome, RunOutcome::stopped);  // left waiting: the script ran out
  if (instructions) {
    EXPECT_TRUE(rows_are(next, 1, {instruction_rows[0]}));
  } else {
    EXPECT_TRUE(rows_are(next, 21, {spots_question_row}));
  }
}

// An extended key (F1 here) is "any other key" too.
INSTANTIATE_TEST_SUITE_P(Keys, KenoStartKey,
                         ::testing::Values(std::pair<std::string, bool>{"y", true},
                                           std::pair<std::string, bool>{"Y", true},
                                           std::pair<std::string, bool>{"n", false},
                                           std::pair<std::string, bool>{"\r", false},
                                           std::pair<std::string, bool>{" ", false},
                                           std::pair<std::string, bool>{"x", false},
                                           std::pair<std::string, bool>{{"\0;", 2}, false}),
                         [](const auto& param_info) {
                           return std::string(param_info.param.first[0] == '\0' ? "F1" : "") +
                                  console::testing::test_name(param_info.param.first);
                         });

TEST(KenoGame, InstructionsThenAGameOfFiveSpots) {
  const std::set<int> drawn = draw_for_second(37);
  const std::vector<int> drawn_list(drawn.begin(), drawn.end());
  const std::vector<int> missed = not_drawn(drawn, 2);
  // For second 37 the sorted draw begins 1, 2, 3, 16 and has 27 at index 7 and 65 at index 15; the
  // first numbers not drawn are 4 and 5. The spots are therefore 1, 4, 27, 5 and 65, with three
  // matches.
  const std::vector<int> spots = {drawn_list[0], missed[0], drawn_list[7], missed[1],
                                  drawn_list[15]};
  const std::set<int> matched = {drawn_list[0], drawn_list[7], drawn_list[15]};

  KenoRun game;
  Screen instructions;
  Screen board;
  Screen result;
  game.host.type("y").snapshot(instructions).type(" ").snapshot(board);
  game.answer("5");
  for (const int n : spots) game.answer(std::to_string(n));
  game.host.snapshot(result).type("q");
  const RunResult run = game.run();
  ASSERT_EQ(run.outcome, RunOutcome::ended);
  EXPECT_EQ(run.exit_status, 0);

  EXPECT_TRUE(rows_are(instructions, 1, instruction_rows));
  EXPECT_TRUE(matches_golden(instructions, golden("instructions.txt")));

  EXPECT_TRUE(matches_golden(board, golden("board.txt")));
  EXPECT_TRUE(rows_are(board, 21, {spots_question_row}));

  EXPECT_TRUE(matches_golden(result, golden("result.txt")));
  EXPECT_TRUE(rows_are(result, 21, {result_row(3, "5"), choices_row, "", ""}));
  EXPECT_EQ(numbers_shown(result, {match}), matched);
  EXPECT_EQ(numbers_shown(result, {drawn_number}), without(drawn, matched));
  // While the spots are picked they are not highlighted: the missed ones stay plain.
  EXPECT_EQ(numbers_shown(result, {plain}), without(all_numbers(), drawn));
  for (const int n : missed) EXPECT_EQ(number_attribute(result, n), plain) << n;

  EXPECT_TRUE(matches_golden(game.host.screen(), golden("advert.txt")));
}

TEST(KenoBoard, BoardTitleCounterAndLegend) {
  KenoRun game;
  Screen board;
  game.host.type("n").snapshot(board).type("1\r1\rq");
  ASSERT_EQ(game.run().outcome, RunOutcome::ended);

  EXPECT_TRUE(rows_are(
      board, 1,
      {std::string(14, ' ') + "╔════╦════╦════╦════╦════╦════╦════╦════╦════╦════╗",
       std::string(14, ' ') + "║ 1  ║ 2  ║ 3  ║ 4  ║ 5  ║ 6  ║ 7  ║ 8  ║ 9  ║ 10 ║      GAME",
       std::string(14, ' ') + "╠════╬════╬════╬════╬════╬════╬════╬════╬════╬════╣       1"}));
  // A board line covers columns 15 to 65 and six blanks follow, so GAME starts at 72. The
  // counter's digit stands at 73 because column 72 holds the blank for the sign.
  EXPECT_TRUE(text_at(board, 2, 72, "GAME"));
  EXPECT_TRUE(text_at(board, 3, 73, "1"));
  // The title has 29 characters, so 51 - 29 = 22 blanks are split 11 and 11; with the 14 columns
  // left of the board that makes 25.
  EXPECT_TRUE(rows_are(board, 10, {std::string(25, ' ') + "* * *   V O S K A R I   * * *"}));
  EXPECT_TRUE(attribute_at(board, 10, 15, 51, 4));
  EXPECT_TRUE(attribute_at(board, 9, 15, 51, 6));
  EXPECT_TRUE(attribute_at(board, 11, 15, 51, 6));
  EXPECT_EQ(numbers_shown(board, {plain}).size(), 80U);

  EXPECT_TRUE(
      rows_are(board, 25,
               {std::string(21, ' ') + " your spot " + "  " + " drawn spot " + "  " + " a match"}));
  // Eleven cells from column 22 end at 32, twelve from 35 end at 46 and nine from 49 end at 57, so
  // the coloured ground includes the blank at each end of a label.
  EXPECT_TRUE(attribute_at(board, 25, 22, 11, spot));
  EXPECT_TRUE(attribute_at(board, 25, 35, 12, drawn_number));
  EXPECT_TRUE(attribute_at(board, 25, 49, 9, match));
  // The legend moves from label to label with locate and prints nothing between them, so these
  // cells keep the 7 they had when the screen was cleared.
  EXPECT_TRUE(attribute_at(board, 25, 33, 2, 7));  // the gaps between them are untouched
  EXPECT_TRUE(attribute_at(board, 25, 47, 2, 7));
}

struct SpotCountCase {
  const char* typed;
  int spots;  // 0: asked again
};

std::ostream& operator<<(std::ostream& out, const SpotCountCase& c) {
  return out << '"' << c.typed << "\" gives " << c.spots << " spots";
}

class KenoSpotCount : public ::testing::TestWithParam<SpotCountCase> {};

TEST_P(KenoSpotCount, RoundedHalvesToEvenAndOfferedAsTyped) {
  const SpotCountCase c = GetParam();
  // Spots that second 37 does not draw, 4 to 14, keep the matches at 0, so the whole result row
  // can be compared. Eleven are enough for the largest accepted answer.
  const std::vector<int> missed = not_drawn(draw_for_second(37), 11);
  KenoRun game;
  Screen after_answer;
  Screen before_last;
  Screen result;
  game.host.type("n");
  game.answer(c.typed).host.snapshot(after_answer);
  const int spots = c.spots == 0 ? 2 : c.spots;
  if (c.spots == 0) game.answer("2");
  // The last spot is held back: typing it starts the draw, and before_last has to catch its
  // question first.
  for (int k = 0; k < spots - 1; ++k) game.answer(std::to_string(missed[k]));
  game.host.snapshot(before_last);
  game.answer(std::to_string(missed[spots - 1])).host.snapshot(result).type("q");
  ASSERT_EQ(game.run().outcome, RunOutcome::ended);

  if (c.spots == 0) {
    EXPECT_TRUE(rows_are(after_answer, 21, {spots_question_row, ""}));
    EXPECT_TRUE(rows_are(result, 21, {result_row(0, "2")}));
  } else {
    EXPECT_TRUE(rows_are(after_answer, 21, {spot_question_row(1), ""}));
    EXPECT_TRUE(rows_are(before_last, 21, {spot_question_row(spots)}));
    // The game keeps the answer as a float and prints that, not the rounded count: 10.5 picks ten
    // spots and is offered as 10.5 spots.
    const std::string offered = c.typed;
    EXPECT_TRUE(rows_are(result, 21, {result_row(0, offered)}));
  }
}

// The range is checked before rounding, so 11.4 and 0.9 are refused although they would round to
// 11 and 1. Halves go to the even neighbour: 10.5 gives 10, 1.5 gives 2.
INSTANTIATE_TEST_SUITE_P(Answers, KenoSpotCount,
                         ::testing::Values(SpotCountCase{"10.4", 10}, SpotCountCase{"10.5", 10},
                                           SpotCountCase{"1.5", 2}, SpotCountCase{"11.4", 0},
                                           SpotCountCase{"0.9", 0}, SpotCountCase{"11", 11},
                                           SpotCountCase{"1", 1}, SpotCountCase{"", 0},
                                           SpotCountCase{"12", 0}, SpotCountCase{"-3", 0}),
                         [](const auto& param_info) {
                           return console::testing::test_name(param_info.param.typed);
                         });

struct SpotCase {
  const char* typed;
  int picks;  // 0: asked again (then 5 is picked)
};

std::ostream& operator<<(std::ostream& out, const SpotCase& c) {
  return out << '"' << c.typed << "\" picks " << c.picks;
}

class KenoSpot : public ::testing::TestWithParam<SpotCase> {};

TEST_P(KenoSpot, OutOfRangeAskedAgainOtherwiseRoundedHalvesToEven) {
  const SpotCase c = GetParam();
  KenoRun game;
  Screen after_answer;
  Screen replayed;
  game.host.type("n");
  game.answer("1").answer(c.typed).host.snapshot(after_answer);
  if (c.picks == 0) game.answer("5");
  // Play the same spots: the board then shows exactly the picked numbers as spots or matches.
  game.host.type("p").snapshot(replayed).type("q");
  ASSERT_EQ(game.run().outcome, RunOutcome::ended);

  const int picked = c.picks == 0 ? 5 : c.picks;
  if (c.picks == 0) {
    EXPECT_TRUE(rows_are(after_answer, 21, {spot_question_row(1), ""}));
  } else {
    EXPECT_TRUE(offers(after_answer, "1"));
  }
  // Both colours are needed, as the second draw may hit the spot: it contains 80 and 1, but not 2,
  // 5 or 37.
  EXPECT_EQ(numbers_shown(replayed, {spot, match}), std::set<int>{picked});
}

// As with the count, the range comes before rounding: 80.4 is refused, while 79.5 goes to 80. Both
// 1.5 and 2.5 pick 2, the even neighbour of each.
INSTANTIATE_TEST_SUITE_P(Answers, KenoSpot,
                         ::testing::Values(SpotCase{"80.4", 0}, SpotCase{"79.5", 80},
                                           SpotCase{"0.9", 0}, SpotCase{"81", 0}, SpotCase{"0", 0},
                                           SpotCase{"", 0}, SpotCase{"80", 80}, SpotCase{"1", 1},
                                           SpotCase{"1.5", 2}, SpotCase{"2.5", 2},
                                           SpotCase{"36.6", 37}),
                         [](const auto& param_info) {
                           return console::testing::test_name(param_info.param.typed);
                         });

TEST(KenoGame, ASpotTypedTwiceCountsOnce) {
  // The lowest number drawn for second 37, which is 1, so the spot is sure to be a match.
  const int twice = *draw_for_second(37).begin();
  KenoRun game;
  Screen result;
  Screen replayed;
  game.host.type("n");
  game.answer("2").answer(std::to_string(twice)).answer(std::to_string(twice));
  game.host.snapshot(result).type("p").snapshot(replayed).type("q");
  ASSERT_EQ(game.run().outcome, RunOutcome::ended);
  // Setting the same flag again changes nothing, and matches are counted per drawn number, so
  // there is one match although two spots are offered.
  EXPECT_TRUE(rows_are(result, 21, {result_row(1, "2")}));
  EXPECT_EQ(numbers_shown(result, {match}), std::set<int>{twice});
  EXPECT_EQ(numbers_shown(replayed, {spot, match}), std::set<int>{twice});
}

TEST(KenoGame, PlaySameShowsTheSpotsBeforeTheDrawAndCountsTheSecondGame) {
  const std::set<int> first_draw = draw_for_second(37);
  const std::vector<int> spots = {*first_draw.begin(), not_drawn(first_draw, 1)[0], 44};
  KenoRun game;
  Screen result;
  Screen replayed;
  game.host.type("n");
  game.answer("3");
  for (const int n : spots) game.answer(std::to_string(n));
  game.host.snapshot(result).type("p").snapshot(replayed).type("q");
  // The recorder has to be the host the program runs on; game.run() would use the inner host
  // directly and no frame would be kept. The script and the clock stay with the inner host.
  RecordingHost recording(game.host);
  ASSERT_EQ(console::run_program(recording, {"draveno"}, draveno::run).outcome, RunOutcome::ended);

  // The first frame of the second game is shown in the pause after its first number.
  const auto second_game = std::find_if(recording.frames.begin(), recording.frames.end(),
                                        [](const Screen& s) { return s.at(3, 73).code == '2'; });
  ASSERT_NE(second_game, recording.frames.end());
  const Screen& first_number = *second_game;
  EXPECT_TRUE(text_at(first_number, 21, 16, "Drawing numbers..."));
  // One number is drawn by now, so 79 cells must still show what show_result repainted: the spots
  // in their own colour and the rest plain.
  const std::set<int> in = numbers_shown(first_number, {drawn_number, match});
  ASSERT_EQ(in.size(), 1U);
  for (int n = lowest_number; n <= highest_number; ++n) {
    const bool is_spot = as_set(spots).contains(n);
    const int expected = in.contains(n) ? (is_spot ? match : drawn_number) : is_spot ? spot : plain;
    EXPECT_EQ(number_attribute(first_number, n), expected) << n;
  }

  EXPECT_TRUE(text_at(replayed, 3, 72, " 2"));
  EXPECT_TRUE(text_at(replayed, 2, 72, "GAME"));
  EXPECT_EQ(numbers_shown(replayed, {spot, match}), as_set(spots));
  EXPECT_EQ(numbers_shown(replayed, {drawn_number, match}).size(), 20U);
  const int matches = static_cast<int>(numbers_shown(replayed, {match}).size());
  EXPECT_TRUE(rows_are(replayed, 21, {result_row(matches, "3"), choices_row}));
  // Seeded with 41: 37 and the four seconds of the first draw's pauses.
  EXPECT_EQ(
      numbers_shown(replayed, {drawn_number, match}),
      std::set<int>(second_game_after_37_seeded_41.begin(), second_game_after_37_seeded_41.end()));
}

// Before the next draw only columns 16-66 of rows 21 and 22 are blanked: the end of a longer
// result line stays until the next result covers it.
TEST(KenoGame, ClearingForTheNextDrawCoversColumns16To66) {
  const std::vector<int> missed = not_drawn(draw_for_second(37), 10);
  KenoRun game;
  game.host.type("n");
  game.answer("10.5");
  for (const int n : missed) game.answer(std::to_string(n));
  game.host.type("p").type("q");
  RecordingHost recording(game.host);
  ASSERT_EQ(console::run_program(recording, {"draveno"}, draveno::run).outcome, RunOutcome::ended);
  const auto second_game = std::find_if(recording.frames.begin(), recording.frames.end(),
                                        [](const Screen& s) { return s.at(3, 73).code == '2'; });
  ASSERT_NE(second_game, recording.frames.end());
  // The result row is 68 characters long with 10.5 as the answer, and the 51 blanks from column 16
  // end at 66, so columns 67 and 68 keep the last two characters. The notice takes 18 of the 51,
  // leaving 33 blanks.
  EXPECT_TRUE(
      rows_are(*second_game, 21,
               {std::string(15, ' ') + "Drawing numbers..." + std::string(33, ' ') + "n.", ""}));
}

// A rejected answer is blanked only as far as the game's blanks reach: 32 from column 5 before
// the spots question, 28 from column 30 after a spot answer. A longer answer keeps its tail.
TEST(KenoPicking, BlanksBeforeTheQuestionsReachTheirColumnsOnly) {
  // In the first case 21 characters from column 28 reach 48; the blanks end at 36, so 12 stay. In
  // the second 31 characters from column 35 reach 65; the blanks end at 57, so 8 stay. Leading
  // zeros make the answers long without changing their values, 12 and 81, each one above its
  // limit.
  struct Case {
    const char* spots;  // the spots-count answer
    const char* spot;   // the first spot answer
    std::string row_21;
  };
  // The spots answer starts at column 28, the spot answer at column 35.
  const Case cases[] = {
      {"000000000000000000012", "5",
       spots_question_row + std::string(36 - 26, ' ') + "000000000012"},
      {"1", "0000000000000000000000000000081",
       spot_question_row(1) + std::string(57 - 33, ' ') + "00000081"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row_21);
    KenoRun game;
    Screen asked_again;
    game.host.type("n");
    game.answer(c.spots);
    // Only one of the two answers in a case is refused. The snapshot goes after that one, and a
    // valid answer follows so that the game can finish.
    if (std::string(c.spots) != "1") game.host.snapshot(asked_again).type("1\r");
    game.answer(c.spot);
    if (std::string(c.spot) != "5") game.host.snapshot(asked_again).type("5\r");
    game.host.type("q");
    ASSERT_EQ(game.run().outcome, RunOutcome::ended);
    EXPECT_TRUE(rows_are(asked_again, 21, {c.row_21, ""}));
  }
}

// The questions and the drawing notice in 6 on 0; both result rows in 4 on 0.
TEST(KenoColours, QuestionsDrawingNoticeAndResultRows) {
  KenoRun game;
  Screen spots_question;
  Screen spot_question;
  Screen result;
  game.host.type("n").snapshot(spots_question);
  game.answer("1").host.snapshot(spot_question);
  game.answer("8").host.snapshot(result).type("q");
  RecordingHost recording(game.host);
  ASSERT_EQ(console::run_program(recording, {"draveno"}, draveno::run).outcome, RunOutcome::ended);
  // Finds the first frame with the drawing notice: in the result row this column holds an S, and
  // in the spots question an O.
  const auto drawing = std::find_if(recording.frames.begin(), recording.frames.end(),
                                    [](const Screen& s) { return s.at(21, 16).code == 'D'; });
  ASSERT_NE(drawing, recording.frames.end());

  EXPECT_TRUE(attribute_at(spots_question, 21, 5, 23, plain));
  EXPECT_TRUE(attribute_at(spot_question, 21, 24, 10, plain));
  EXPECT_TRUE(text_at(*drawing, 21, 16, "Drawing numbers..."));
  EXPECT_TRUE(attribute_at(*drawing, 21, 16, 18, plain));
  EXPECT_TRUE(attribute_at(result, 21, 1, 65, 4));
  EXPECT_TRUE(attribute_at(result, 22, 1, 46, 4));
  // The word GAME and the counter stand in the board's colour.
  EXPECT_TRUE(attribute_at(result, 2, 72, 4, plain));
  EXPECT_TRUE(attribute_at(result, 3, 73, 1, plain));
}

TEST(KenoGame, NewSpotsClearTheBoardAndAskAgain) {
  KenoRun game;
  Screen asking;
  Screen second_result;
  Screen replayed;
  game.host.type("n");
  game.answer("2").answer("3").answer("4").host.type("n").snapshot(asking);
  game.answer("1").answer("77").host.snapshot(second_result).type("p").snapshot(replayed);
  game.host.type("q");
  ASSERT_EQ(game.run().outcome, RunOutcome::ended);

  EXPECT_EQ(numbers_shown(asking, {plain}).size(), 80U);
  EXPECT_TRUE(rows_are(asking, 21, {spots_question_row, ""}));
  // The counter is raised when the result is left, so it already shows 2 before the new spots are
  // picked.
  EXPECT_TRUE(text_at(asking, 3, 72, " 2"));
  EXPECT_TRUE(rows_are(second_result, 22, {choices_row}));
  EXPECT_TRUE(offers(second_result, "1"));
  EXPECT_EQ(numbers_shown(replayed, {spot, match}), std::set<int>{77});
  EXPECT_TRUE(text_at(replayed, 3, 72, " 3"));
}

TEST(KenoGame, NonNumberIsRedoneFromStartAndTheBoardsShiftUp) {
  KenoRun game;
  Screen board;
  Screen redo;
  Screen shifted;
  game.host.type("n").snapshot(board);
  // The retry happens inside input_line: it writes its notice on row 23 and repeats its prompt at
  // column 1 of row 24, and the game's own loop has no part in it.
  game.answer("abc").host.snapshot(redo);
  game.answer("2").host.snapshot(shifted);
  game.answer("7").answer("9").host.type("q");
  ASSERT_EQ(game.run().outcome, RunOutcome::ended);

  EXPECT_TRUE(rows_are(
      redo, 21, {spots_question_row + " abc", "", "Redo from start", "How many SPOTS (1-11)?"}));
  for (int row = 1; row <= 19; ++row) EXPECT_EQ(redo.row_utf8(row), board.row_utf8(row)) << row;

  // Enter on row 24 scrolls rows 1 to 24 up by one, so the board's rows 2 to 19 now stand on rows
  // 1 to 18, colours included.
  for (int row = 1; row <= 18; ++row) {
    EXPECT_EQ(shifted.row_utf8(row), board.row_utf8(row + 1)) << row;
    EXPECT_EQ(shifted.row_attributes(row), board.row_attributes(row + 1)) << row;
  }
  // The old question moves from row 21 to 20 and the notice from 23 to 22. The first spot question
  // is on row 21 as usual, because the game places it there without regard to the scroll.
  EXPECT_TRUE(rows_are(shifted, 19,
                       {"", spots_question_row + " abc", spot_question_row(1), "Redo from start",
                        "How many SPOTS (1-11)? 2", ""}));
  // Row 25 takes no part in the scroll, so the legend stays.
  EXPECT_EQ(shifted.row_utf8(25), board.row_utf8(25));
  EXPECT_TRUE(matches_golden(shifted, golden("redo_shifted.txt")));
}

TEST(KenoGame, NonNumberSpotIsRedoneFromStart) {
  KenoRun game;
  Screen redo;
  Screen replayed;
  game.host.type("n");
  game.answer("1").answer("12a").host.snapshot(redo);
  game.answer("12").host.type("p").snapshot(replayed).type("q");
  ASSERT_EQ(game.run().outcome, RunOutcome::ended);
  // The game prints the words and the spot's number itself and gives input_line an empty prompt,
  // so the retry repeats only the question mark.
  EXPECT_TRUE(rows_are(redo, 21, {spot_question_row(1) + " 12a", "", "Redo from start", "?"}));
  // The game goes on at its fixed rows, over the shifted boards.
  EXPECT_EQ(numbers_shown(replayed, {spot, match}), std::set<int>{12});
}

TEST(KenoResult, OtherKeysAreIgnored) {
  KenoRun game;
  Screen result;
  Screen still;
  game.host.type("n");
  game.answer("1").answer("8").host.snapshot(result);
  game.host.type("x1 \x1b\ty").extended(console::scan::f1).extended(console::scan::f10);
  game.host.type("\r").snapshot(still).type("Q").type("n");
  const RunResult run = game.run();
  ASSERT_EQ(run.outcome, RunOutcome::ended);
  EXPECT_EQ(still, result);
  EXPECT_FALSE(game.host.script_done());  // the key after Q is never read
}

class KenoQuit : public ::testing::TestWithParam<const char*> {};

TEST_P(KenoQuit, EndsWithTheAdvertisement) {
  KenoRun game;
  game.host.type("n");
  game.answer("1").answer("8").host.type(GetParam());
  const RunResult run = game.run();
  ASSERT_EQ(run.outcome, RunOutcome::ended);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(game.host.was_shut_down());
  EXPECT_TRUE(matches_golden(game.host.screen(), golden("advert.txt")));
  EXPECT_TRUE(text_at(game.host.screen(), 14, 27, "Post Box 4417, Dept. V"));
}

INSTANTIATE_TEST_SUITE_P(Keys, KenoQuit, ::testing::Values("q", "Q"), [](const auto& param_info) {
  return console::testing::test_name(param_info.param);
});

struct SeedCase {
  int hours, minutes, seconds, hundredths;
  int second;  // the second the draw is seeded with
};

std::ostream& operator<<(std::ostream& out, const SeedCase& c) {
  return out << c.hours << ':' << c.minutes << ':' << c.seconds << '.' << c.hundredths << " seeds "
             << c.second;
}

class KenoSeed : public ::testing::TestWithParam<SeedCase> {};

TEST_P(KenoSeed, DrawIsSeededWithTheClockSecond) {
  const SeedCase c = GetParam();
  KenoRun game;
  game.host.set_time_of_day(c.hours, c.minutes, c.seconds, c.hundredths);
  Screen result;
  game.host.type("n");
  game.answer("1").answer("8").host.snapshot(result).type("q");
  ASSERT_EQ(game.run().outcome, RunOutcome::ended);
  EXPECT_EQ(numbers_shown(result, {drawn_number, match}), draw_for_second(c.second));
}

// A time of 37.49 seconds counts as 37 and 37.50 as 38, so the clock's text is expected to be
// rounded to the nearest second. 23:12 gives the same draw as 10:00, since only the last two
// characters of the time are used.
INSTANTIATE_TEST_SUITE_P(Times, KenoSeed,
                         ::testing::Values(SeedCase{10, 0, 37, 0, 37}, SeedCase{23, 12, 37, 49, 37},
                                           SeedCase{10, 0, 37, 50, 38}, SeedCase{8, 30, 0, 0, 0},
                                           SeedCase{8, 30, 59, 0, 59}),
                         [](const auto& param_info) {
                           const SeedCase& c = param_info.param;
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so 10:00:37.50 becomes at_10_0_37_50.
                           return "at_" + std::to_string(c.hours) + "_" +
                                  std::to_string(c.minutes) + "_" + std::to_string(c.seconds) +
                                  "_" + std::to_string(c.hundredths);
                         });

// The board as the game draws it when seeded at `second`, with 8 as the one spot.
std::set<int> game_draw(int second) {
  KenoRun game;
  game.host.set_time_of_day(8, 30, second, 0);
  Screen result;
  game.host.type("n");
  game.answer("1").answer("8").host.snapshot(result).type("q");
  // An ASSERT macro cannot be used here, because it returns without a value and this function
  // returns a set.
  EXPECT_EQ(game.run().outcome, RunOutcome::ended);
  return numbers_shown(result, {drawn_number, match});
}

TEST(KenoDraw, DifferentSecondsDrawDifferentNumbers) {
  EXPECT_NE(game_draw(37), game_draw(38));
  EXPECT_NE(game_draw(0), game_draw(59));
}

// The numbers come up in the order the generator gives them, each once: the board after every
// drawn number.
TEST(KenoDraw, NumbersComeUpInTheOrderDrawn) {
  KenoRun game;
  game.host.set_time_of_day(8, 30, 17, 0);
  game.host.type("n");
  game.answer("1").answer("8");
  game.host.type("q");
  RecordingHost recording(game.host);
  ASSERT_EQ(console::run_program(recording, {"draveno"}, draveno::run).outcome, RunOutcome::ended);
  std::vector<int> order;
  std::set<int> shown;
  // A set hands its numbers over in ascending order, so the order drawn comes out right only if no
  // frame brings more than one new number. The pause after each number provides that frame.
  for (const Screen& frame : recording.frames) {
    // The picked spot 8 is also the sixth number drawn and shows as a match, which is why both
    // colours are read.
    for (const int n : numbers_shown(frame, {drawn_number, match})) {
      if (shown.insert(n).second) order.push_back(n);
    }
  }
  const std::array<int, 20>& expected = first_game_draws[1].numbers;  // second 17
  EXPECT_EQ(order, std::vector<int>(expected.begin(), expected.end()));
}

TEST(KenoDraw, PausesFourHundredStepsAfterEveryNumber) {
  KenoRun game;
  Duration before{};
  Duration after{};
  game.host.type("n");
  // The 8 is typed without Enter and the clock is read then; the Enter in the next statement
  // starts the draw, and the clock is read again once the result waits for a key.
  game.answer("1").host.type("8").then([&](const Screen&) { before = game.host.elapsed(); });
  game.host.type("\r").then([&](const Screen&) { after = game.host.elapsed(); }).type("q");
  ASSERT_EQ(game.run().outcome, RunOutcome::ended);
  // Equality on 20 * 400 = 8000 steps also shows that nothing else in the draw moves the virtual
  // clock.
  EXPECT_EQ(after - before, 20 * 400 * console::pause_step);
}

// On a monochrome display each attribute shows as the adapter shows it: black on a colour is
// plain light text (the legend's spot sample and the picked spots), blinking for the matches;
// black on white (the drawn numbers) is reverse video; nothing is black on black.
TEST(KenoMonochrome, LegendSpotsDrawnNumbersAndMatchesAsTheAdapterShowsThem) {
  constexpr int light = 0x07;
  constexpr int blinking_light = 0x87;
  constexpr int reverse = 0x70;
  const std::vector<int> spots = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  KenoRun game;
  game.host.set_adapter(1);
  Screen result;
  game.host.type("n");
  game.answer("11");
  for (const int n : spots) game.answer(std::to_string(n));
  game.host.snapshot(result).type("p");
  RecordingHost recording(game.host);
  game.host.type("q");
  ASSERT_EQ(console::run_program(recording, {"draveno"}, draveno::run).outcome, RunOutcome::ended);

  EXPECT_TRUE(attribute_at(result, 25, 22, 11, light));
  EXPECT_TRUE(attribute_at(result, 25, 35, 12, reverse));
  EXPECT_TRUE(attribute_at(result, 25, 49, 9, blinking_light));

  const std::set<int> matched = numbers_shown(result, {blinking_light});
  const std::set<int> drawn_only = numbers_shown(result, {reverse});
  // Without this the loop below would pass on an empty set. Second 37 draws 1, 2 and 3 of the
  // eleven spots.
  EXPECT_FALSE(matched.empty());
  for (const int n : matched) EXPECT_TRUE(as_set(spots).contains(n)) << n;
  EXPECT_EQ(matched.size() + drawn_only.size(), 20U);
  // The eight missed spots are among the 60: picked spots get their colour only when the board is
  // repainted after a result.
  EXPECT_EQ(numbers_shown(result, {plain}).size(), 60U);

  // Playing the same spots again shows them before the first number is drawn.
  const auto second_game = std::find_if(recording.frames.begin(), recording.frames.end(),
                                        [](const Screen& s) { return s.at(3, 73).code == '2'; });
  ASSERT_NE(second_game, recording.frames.end());
  const std::set<int> highlighted = numbers_shown(*second_game, {light});
  // This relies on the first number of the second draw lying outside the spots, as 30 does; a
  // match would blink and drop out of the set.
  for (const int n : spots) EXPECT_TRUE(highlighted.contains(n)) << n;

  // Nothing the game drew with text in it ended up black on black.
  for (int row = 1; row <= console::screen_rows; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const console::Cell cell = result.at(row, column);
      if (cell.code == ' ' || cell.code == 0) continue;
      // The mask 0x77 leaves out the blink bit and the brightness bit, so black on black counts as
      // 0 even when it blinks, as in 0x80.
      EXPECT_NE(cell.attribute & 0x77, 0) << row << "," << column;
    }
  }
}

// A long evening: the counter goes on past 32767, printed as the same integer text, and the game
// goes on.
TEST(KenoCounter, CountsOnPastThe16BitRange) {
  HeadlessHost host;
  KenoGame game;
  // count_next_game prints through the console, so it is called inside a headless run. The
  // function captures game by reference, which is sound because game is declared outside and
  // outlives the run.
  const RunResult result = console::run_headless(host, [&] {
    game.game_number = 32766;
    count_next_game(game);
    EXPECT_TRUE(text_at(console::current_screen(), 3, 72, " 32767 "));
    count_next_game(game);
    EXPECT_TRUE(text_at(console::current_screen(), 3, 72, " 32768 "));
    game.game_number = 99998;
    count_next_game(game);
    EXPECT_TRUE(text_at(console::current_screen(), 3, 72, " 99999 "));
    count_next_game(game);
  });
  EXPECT_EQ(result.outcome, RunOutcome::ended);
  EXPECT_TRUE(text_at(host.screen(), 3, 72, " 100000 "));
}

}  // namespace
}  // namespace draveno::testing
