// The music-string parser on any text. Properties: no crash or undefined behaviour; every entry
// lasts at least one unit and is a silence or a note between C of octave 0 (65 Hz) and B of
// octave 6 (7902 Hz); the settings stay in their ranges; a string that fails does so where its
// good prefix ends (the prefix alone parses to the same entries); and a good string split at a
// ';' gives the same entries in two calls as in one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/internal/music.h"

namespace {

using console::MusicParse;
using console::MusicSettings;
using console::SoundEntry;

// A property that does not hold ends the run as a crash, naming the property.
void check(bool condition, const char* property) {
  if (condition) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

void check_entries(const MusicParse& parse) {
  for (const SoundEntry& e : parse.entries) {
    check(e.units >= 1, "every entry lasts a unit or more");
    check(e.frequency_hz == 0 || (e.frequency_hz >= 65 && e.frequency_hz <= 7902),
          "every entry is a silence or a note from C0 to B6");
  }
}

void check_settings(const MusicSettings& s) {
  check(s.tempo >= 32 && s.tempo <= 255, "the tempo stays in 32-255");
  check(s.length >= 1 && s.length <= 64, "the length stays in 1-64");
  check(s.octave >= 0 && s.octave <= 6, "the octave stays in 0-6");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view music(reinterpret_cast<const char*>(data), size);
  MusicSettings settings;
  const MusicParse whole = console::parse_music(music, settings);
  check_entries(whole);
  check_settings(settings);

  if (!whole.ok) {
    check(whole.error_offset < music.size(), "the error lies inside the string");
    MusicSettings prefix_settings;
    const MusicParse prefix =
        console::parse_music(music.substr(0, whole.error_offset), prefix_settings);
    check(prefix.ok, "the text before the error parses");
    check(prefix.entries == whole.entries, "a failed string keeps the entries of its good prefix");
    return 0;
  }

  const std::size_t split = music.find(';');
  if (split == std::string_view::npos) return 0;
  MusicSettings split_settings;
  MusicParse first = console::parse_music(music.substr(0, split), split_settings);
  const MusicParse second = console::parse_music(music.substr(split), split_settings);
  check(first.ok && second.ok, "both halves of a good string parse");
  first.entries.insert(first.entries.end(), second.entries.begin(), second.entries.end());
  check(first.entries == whole.entries,
        "a good string split at a separator gives the same entries");
  return 0;
}
