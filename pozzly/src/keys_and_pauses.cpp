// The game's key waits and its pause. Each pass of a wait reads a key and lets the console
// deliver F10, so the leave-game question can come up in the middle of any wait.
#include "console/keyboard.h"
#include "oil_game.h"

namespace pozzly {

namespace {
// An empty counting loop: long enough to read a message, short enough not to bore.
constexpr long pause_length_steps = 4000;
}  // namespace

std::string wait_for_key() {
  for (;;) {
    std::string key = console::read_key();
    if (!key.empty()) return key;
    console::check_events();
  }
}

void read_yes_no(OilGame& game) {
  for (;;) {
    const std::string key = wait_for_key();
    if (key == "Y" || key == "y") {
      game.yes_answer = true;
      game.no_answer = false;
      return;
    }
    if (key == "N" || key == "n") {
      game.no_answer = true;
      game.yes_answer = false;
      return;
    }
  }
}

void wait_for_any_key() {
  (void)wait_for_key();
}

void pause() {
  console::pause_steps(pause_length_steps);
}

}  // namespace pozzly
