/*
 * Forwards to make_audio_player, so the terminal host includes no audio header.
 */
#include "sound_player.h"

#include "console/audio.h"

namespace console {

std::unique_ptr<SoundPlayer> make_terminal_sound_player() {
  return make_audio_player();
}

}  // namespace console
