// The sound operations of the console: the queue's rules on top of the host's player.
#include "console/sound.h"

#include "console_state.h"

namespace console {

void sound_reset() {
  state().host->sound().stop_all();
  state().music = MusicSettings{};
}

void sound_shut_down() {
  state().host->sound().shut_down();
}

void sound_beep() {
  state().host->sound().beep();
}

}  // namespace console
