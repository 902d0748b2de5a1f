// The texts the keno game prints, as it prints them.
#pragma once

#include <array>
#include <string_view>

namespace draveno::texts {

inline constexpr std::string_view instructions_question = "Do you want instructions (Y/N)?";

// Rows 1-15 of the instructions; an empty entry is an empty line.
inline constexpr std::array<std::string_view, 15> instructions = {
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
};
inline constexpr std::string_view begin_play = "GOOD LUCK!  Press any key to begin play...";

// 29 characters. title_line centres it by subtracting this length from board_width and converting
// the result to an unsigned size, so it must not grow beyond 51.
inline constexpr std::string_view title = "* * *   V O S K A R I   * * *";
// The board line ends at column 65, so six blanks put GAME in columns 72 to 75.
inline constexpr std::string_view game_label = "      GAME";  // after the line of row 2
// The digit lands in column 73. count_next_game prints from column 72 with a leading sign blank,
// so later counts overwrite it in place.
inline constexpr std::string_view first_game = "       1";    // after the line of row 3

// The outer blanks of the three legend texts take the background colour and widen the swatch.
inline constexpr std::string_view legend_spot = " your spot ";
inline constexpr std::string_view legend_drawn = " drawn spot ";
inline constexpr std::string_view legend_match = " a match ";

inline constexpr std::string_view spots_question = "How many SPOTS (1-11)";
// Printed from column 5, its 25 characters cover the spots question and end at column 29, just
// before the area from column 30 that pick_spots blanks after each answer.
inline constexpr std::string_view spot_prompt = "                   Spot #";
inline constexpr std::string_view drawing = "Drawing numbers...";

// Printed from column 1; the fifteen blanks start the words in column 16, as in other_choices.
inline constexpr std::string_view spots_matched = "               Spots matched:";
inline constexpr std::string_view play_same = "       P=Play same";
inline constexpr std::string_view spots_again = "spots again.";
inline constexpr std::string_view other_choices = "               N=play New spots.       Q=Quit.";

}  // namespace draveno::texts
