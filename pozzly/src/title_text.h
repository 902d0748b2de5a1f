// Texts of the title screen and the instructions.
#pragma once

#include <array>
#include <string_view>

namespace pozzly {

inline constexpr std::string_view game_title = "* * * Q U E N T A R I U S * * *";
// Stands on row 12 in columns 23 to 56. The instruction line of that row runs from column 15 to 66
// and so hides it completely; a shorter line there would leave part of the question visible.
inline constexpr std::string_view instructions_question = "Would You Like Instructions? <Y/N>";
inline constexpr std::string_view strike_any_key = "Strike Any Key To Continue";

// Each line carries its own screen row, so gaps between paragraphs need no empty entries.
struct InstructionLine {
  int row = 0;
  std::string_view text;
};

inline constexpr int instructions_column = 15;

// Rows 5 to 12 and 14 to 21, with row 13 left blank between the paragraphs. The size has to follow
// the number of lines: set too large, it adds empty entries with row 0.
inline constexpr std::array<InstructionLine, 16> instruction_lines{{
    {5, "In this game,  you own an  independent  oil and gas"},
    {6, "drilling company.  First you must select a drilling"},
    {7, "sight from the map of Boom County.  After you enter"},
    {8, "your sight,  you  will  be  shown a  geology report"},
    {9, "indicating the  potential pay zone.  The deeper you"},
    {10, "drill a well,  the less  chance you have of finding"},
    {11, "oil or gas,  but the chance of finding huge strikes"},
    {12, "increases. Shallow wells are more likely to produce."},
    {14, "If after drilling to the  potential pay zone and no"},
    {15, "oil or gas is indicated, you may choose to drill to"},
    {16, "ONE  other depth at that sight.  If you do show oil"},
    {17, "or gas, you must  FRACTURE a well before production."},
    {18, "We have loaned you  $1,000,000 to begin exploration."},
    {19, "That is your credit limit.  When you have completed"},
    {20, "ten wells or run out of operating capital, you will"},
    {21, "be given a final statement of operations. GOOD LUCK"},
}};

}  // namespace pozzly
