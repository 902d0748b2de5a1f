// Tones and music strings on the console's one-voice speaker. Bounds policy: see screen.h.
#pragma once

#include <string_view>

namespace console {

// frequency 37-32767 Hz (0 accepted, inaudible); duration in clock ticks of 1/18.2 s, 0-65535.
// Duration 0 stops all sound at once and empties the queue.
void sound_tone(int frequency, float duration_ticks);
// Plays a music string (notes, pauses, O, <, >, L, T, N, MN, ML, MS, MF, MB).
void play_music(std::string_view music);

}  // namespace console
