/*
 * Turns a music string into tone and rest entries for the sound queue. The loop in run skips
 * separators and hands over to command, which changes settings or appends entries while reading
 * ahead at the shared position pos_. The settings are the caller's and are changed in place, so
 * octave, length and tempo carry over to the next string, and commands before a faulty one keep
 * their effect on them.
 */
#include "console/internal/music.h"

#include <optional>

namespace console {

namespace {

// Note letters A-G as their index from C.
constexpr std::array<int, 7> letter_note = {9, 11, 0, 2, 4, 5, 7};

[[nodiscard]] constexpr char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
[[nodiscard]] constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

class Parser {
 public:
  Parser(std::string_view text, MusicSettings& settings) : text_(text), settings_(settings) {}

  // The offset reported on failure is that of the command's first character, not of the bad number
  // or suffix inside it. The result is moved out, so a parser serves one run.
  MusicParse run() {
    while (true) {
      skip_separators();
      if (at_end()) return std::move(result_);
      const std::size_t start = pos_;
      if (!command()) {
        result_.ok = false;
        result_.error_offset = start;
        return std::move(result_);
      }
    }
  }

 private:
  [[nodiscard]] bool at_end() const { return pos_ >= text_.size(); }
  // The zero at the end matches no digit, dot or command, so callers can look ahead without
  // testing for the end first.
  [[nodiscard]] char peek() const { return at_end() ? '\0' : upper(text_[pos_]); }

  // Separators count only between commands: "C 4" plays C and then fails on the 4, as a digit
  // starts no command.
  void skip_separators() {
    while (!at_end() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == ';')) ++pos_;
  }

  // A decimal number right after the command; none when no digit follows. Values beyond any
  // range are kept just past it so they stay out of range.
  std::optional<int> number() {
    if (!is_digit(peek())) return std::nullopt;
    int value = 0;
    while (is_digit(peek())) {
      value = value * 10 + (text_[pos_] - '0');
      // Capping after each digit keeps the next step at 1000009 at most, while the remaining
      // digits are still consumed.
      if (value > 100000) value = 100000;
      ++pos_;
    }
    return value;
  }

  int dots() {
    int count = 0;
    while (peek() == '.') {
      ++count;
      ++pos_;
    }
    return count;
  }

  // A number that must be present and within [low, high].
  bool required(int low, int high, int& out) {
    const std::optional<int> n = number();
    if (!n || *n < low || *n > high) return false;
    out = *n;
    return true;
  }

  void note(int octave, int note_index, int length, int dot_count) {
    append_note(result_.entries, note_frequency(octave, note_index),
                note_units(settings_.tempo, length, dot_count), settings_.articulation);
  }

  void pause(int length, int dot_count) {
    result_.entries.push_back({0, note_units(settings_.tempo, length, dot_count)});
  }

  bool command() {
    const char c = peek();
    ++pos_;
    if (c >= 'A' && c <= 'G') return letter(c);
    switch (c) {
      case 'O':
        return required(lowest_octave, highest_octave, settings_.octave);
      case '<':
        if (settings_.octave > lowest_octave) --settings_.octave;
        return true;
      case '>':
        if (settings_.octave < highest_octave) ++settings_.octave;
        return true;
      case 'L':
        return required(1, 64, settings_.length);
      case 'T':
        return required(32, 255, settings_.tempo);
      case 'P': {
        int length = 0;
        if (!required(0, 64, length)) return false;
        const int dot_count = dots();
        if (length > 0) pause(length, dot_count);
        return true;
      }
      case 'N': {
        int n = 0;
        if (!required(0, 84, n)) return false;
        const int dot_count = dots();
        // A note number also sets the current octave, as the settings of a music string say:
        // letter notes after it play in the note number's octave.
        if (n == 0) {
          pause(settings_.length, dot_count);
        } else {
          // N42 gives octave 41 / 12 = 3 and note index 41 % 12 = 5, an F.
          settings_.octave = (n - 1) / 12;
          note(settings_.octave, (n - 1) % 12, settings_.length, dot_count);
        }
        return true;
      }
      case 'M':
        return mode(peek());
      default:
        return false;
    }
  }

  bool letter(char c) {
    int index = letter_note[static_cast<std::size_t>(c - 'A')];
    if (peek() == '#' || peek() == '+') {
      // B and E take no sharp, and C and F below take no flat, which keeps index within 0 to 11.
      if (c == 'B' || c == 'E') return false;
      ++index;
      ++pos_;
    } else if (peek() == '-') {
      if (c == 'C' || c == 'F') return false;
      --index;
      ++pos_;
    }
    int length = settings_.length;
    if (const std::optional<int> n = number()) {
      if (*n > 64) return false;
      // A length of 0 counts as none given, so the current length applies.
      if (*n > 0) length = *n;
    }
    note(settings_.octave, index, length, dots());
    return true;
  }

  bool mode(char c) {
    ++pos_;
    switch (c) {
      case 'N':
        settings_.articulation = Articulation::normal;
        return true;
      case 'L':
        settings_.articulation = Articulation::legato;
        return true;
      case 'S':
        settings_.articulation = Articulation::staccato;
        return true;
      case 'F':
        settings_.background = false;
        return true;
      case 'B':
        settings_.background = true;
        // Stays set when a later MF turns background off again; play_music then still does not
        // wait for the queue to empty.
        result_.background_seen = true;
        return true;
      default:
        return false;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  MusicSettings& settings_;
  MusicParse result_;
};

}  // namespace

// Normal sounds 7/8 of the units and rests 1/8, staccato 3/4 and 1/4, legato sounds them all: 80
// units become 70 and 10, 60 and 20, or 80 alone.
void append_note(std::vector<SoundEntry>& out, int frequency_hz, int units,
                 Articulation articulation) {
  int tone = units;
  if (articulation == Articulation::normal) tone = units * 7 / 8;
  if (articulation == Articulation::staccato) tone = units * 3 / 4;
  // A single unit would round down to a tone of 0 in normal or staccato.
  if (tone < 1) tone = 1;
  out.push_back({frequency_hz, tone});
  const int rest = articulation == Articulation::normal     ? units / 8
                   : articulation == Articulation::staccato ? units / 4
                                                            : 0;
  if (rest > 0) out.push_back({0, rest});
}

MusicParse parse_music(std::string_view music, MusicSettings& settings) {
  return Parser(music, settings).run();
}

}  // namespace console
