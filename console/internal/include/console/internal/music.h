// The music-string language of play_music, as a pure parser: text in, queue entries out. It knows
// nothing of the player or the clock; sound.cpp queues what it returns and does the waiting.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace console {

enum class Articulation { normal, legato, staccato };

// Music settings and their start values (restart_program sets them back).
struct MusicSettings {
  int tempo = 120;
  int length = 4;
  int octave = 4;
  Articulation articulation = Articulation::normal;
  bool background = false;
};

// The twelve notes of octave 6, C to B, in Hz; lower octaves halve them.
inline constexpr std::array<int, 12> octave_6_hz = {4186, 4435, 4699, 4978, 5274, 5588,
                                                    5920, 6272, 6645, 7040, 7459, 7902};
inline constexpr int lowest_octave = 0;
inline constexpr int highest_octave = 6;

// Note `note` (0 = C ... 11 = B) of `octave` (0-6): the octave-6 frequency divided by
// 2^(6 - octave), rounded half up to whole Hz.
[[nodiscard]] constexpr int note_frequency(int octave, int note) {
  const int shift = highest_octave - octave;
  const int hz = octave_6_hz[static_cast<std::size_t>(note)];
  return shift == 0 ? hz : (hz + (1 << (shift - 1))) >> shift;
}

// Units of 1/400 s of a note or pause of length `length` (1 whole, 4 quarter, ... 64) at `tempo`
// quarter notes a minute, lengthened by `dots` dots (each adds half of the previous addition,
// rounded down).
[[nodiscard]] constexpr int note_units(int tempo, int length, int dots) {
  int units = 96000 / (tempo * length);
  int addition = units;
  for (int i = 0; i < dots; ++i) {
    addition /= 2;
    units += addition;
  }
  return units;
}

// Appends the entries of one note of `units` under `articulation`: the tone (at least 1 unit),
// then, unless legato, the silence that separates it from the next note.
void append_note(std::vector<SoundEntry>& out, int frequency_hz, int units,
                 Articulation articulation);

struct MusicParse {
  std::vector<SoundEntry> entries;  // in playing order; silences have frequency 0
  bool ok = true;                   // false: an illegal argument at error_offset
  bool background_seen = false;     // an MB stood anywhere in the string
  std::size_t error_offset = 0;
};

// Parses `music` from left to right, changing `settings` as its commands say (mode included) and
// returning the entries to queue. On a bad command or number the result is not ok; the entries
// and the settings then hold what came before it.
[[nodiscard]] MusicParse parse_music(std::string_view music, MusicSettings& settings);

}  // namespace console
