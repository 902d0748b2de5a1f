// The keno game's state record. The player picks 1 to 11 spots among 1 to 80, the house draws
// twenty numbers, and the board shows the matches. No money is kept and no payoff is computed.
#pragma once

#include <array>

namespace draveno {

inline constexpr int lowest_number = 1;
inline constexpr int highest_number = 80;
inline constexpr int numbers_drawn = 20;

// All values of one run of the program. `picked` and `new_spots` last from game to game; the
// other values are set where they are used.
struct KenoGame {
  float spot_count_answer = 0;  // as typed: 1 to 11, printed again in the result line
  int spot_count = 0;           // the answer rounded to a whole number, halves to even
  float spot_answer = 0;        // the last "Spot #" answer, 1 to 80
  std::array<bool, highest_number + 1> picked{};  // index 1-80: the player's spots
  std::array<bool, highest_number + 1> drawn{};   // index 1-80: drawn in the current game
  int matches = 0;
  // 1 for the first game. Wider than the 16-bit counter, whose overflow after 32767 games would
  // end the program; it prints as the same integer text.
  long long game_number = 0;
  bool new_spots = false;
};

// Raises the game counter and prints it under "GAME" (row 3, column 72).
void count_next_game(KenoGame& game);

}  // namespace draveno
