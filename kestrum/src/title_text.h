// Texts of the name question, the title screen, the instructions and the end screens.
#pragma once

#include <array>
#include <string_view>

namespace kestrum {

// The closing blank separates the question from the name, which is echoed right behind it: the
// question starts at column 20 and takes 33 characters, so the first letter lands in column 53.
inline constexpr std::string_view name_question = "What Is Your First Name Captain? ";
inline constexpr std::string_view game_title = "T O R V A L M E S H";
inline constexpr std::string_view instructions_question = "Would You Like Instructions? <Y/N>";
inline constexpr std::string_view strike_any_key = "Strike Any Key To Continue";

struct InstructionLine {
  int row = 0;
  std::string_view text;
};

// Keeps the lines, about 60 characters long, between the side borders at columns 1 and 80; they
// end near column 70.
inline constexpr int instructions_column = 10;

// Rows 15 and 18 have no entry and so stay blank between the paragraphs, while row 8 has an entry
// with an empty text. Rows must stay within 2 to 22 to miss the border. The array size has to be
// raised with an added line, or the initialiser does not compile.
inline constexpr std::array<InstructionLine, 13> instruction_lines{{
    {6, "You're the C.O. on a destroyer.  You've played cat and mouse"},
    {7, "with the enemy sub for two days now.  It's time to do battle."},
    {8, ""},
    {9, "He's somewhere in the depths below.   To fire a depth charge,"},
    {10, "first select a level  1,  2, or  3; then select the quadrant"},
    {11, "A  thru  X.  If your depth charge damages the sub, the space"},
    {12, "will be replaced with a  flashing  star.   Remember, the sub"},
    {13, "is THREE quadrants in length.  It can be alligned diagonally,"},
    {14, "horizontally,  or  vertically.  The sub will be on one level."},
    {16, "It takes three  hits to sink either ship.  You will be given"},
    {17, "three depth charges for each  torpedo  fired  by  your enemy."},
    {19, "Your ability to find and destroy the sub will determine your"},
    {20, "next  assignment,  an  aircraft  carrier or a  garbage barge."},
}};

// The end screen after the submarine was sunk (column 30) ...
inline constexpr std::string_view win_greeting = "Congratulations Captain ";
inline constexpr std::string_view win_mission = "You've Accomplished Your Mission";
// The number of charges is printed between this text and the next, so together they make one row.
inline constexpr std::string_view win_used_only = "And Used Only ";
inline constexpr std::string_view win_charges = " Depth Charges";
inline constexpr std::string_view win_promotion = "Your Promotion Is On The Way!!!!";
// ... and after the destroyer was sunk (column 26).
inline constexpr std::string_view loss_greeting = "We Are Very Sorry Captain ";
inline constexpr std::string_view loss_ship = "Your Ship Was Lost  And Crew Killed!";
inline constexpr std::string_view loss_court = "You Should Be  Court-Marshalled For   ";
inline constexpr std::string_view loss_judgement = "Your Poor Judgement And Performance";
inline constexpr std::string_view play_again_question = "Would You Like To Play Again? <Y/N>";

}  // namespace kestrum
