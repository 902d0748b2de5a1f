// The sound player of the terminal host.
#pragma once

#include <memory>

#include "console/host.h"

namespace console {

// The one place where the terminal host gets its player: the sound device's, or, where no device
// opens, a silent one that keeps the same timing.
[[nodiscard]] std::unique_ptr<SoundPlayer> make_terminal_sound_player();

}  // namespace console
