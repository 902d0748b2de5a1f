// Recordings of a program run: what the program received from outside, in the order it asked,
// as a small text file that can be read, diffed and replayed.
//
//   pcc-recording 2
//   program kestrum 1.0.0
//   arguments /B                     (only when the program takes arguments and had some)
//   0 adapter 7
//   3 shift 0                        (whether Shift is reported apart from the letter)
//   12 time 3600055                  (time of day, hundredths of a second since midnight)
//   15 none 3                        (three key polls that found no key)
//   15 now                           (a reading of the monotonic clock: the line's own time)
//   902113 keys c65 x68              (one poll's keys: c character code, x scan code, i Ctrl+C)
//   902200 fs open NOTES.TXT 3851    (a question to the file system and its answer: fields)
//   ...
//   1203331 end
//
// Every event line starts with the real time since the start in microseconds, never decreasing.
// The fields of an fs line are escaped text (see escaped_field) separated by blanks; the program
// that asks gives them their meaning. Version 1 is version 2 without fs lines.
// The format is parsed whole before a replay starts; every fault is reported with its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace console {

inline constexpr std::string_view recording_magic = "pcc-recording";
inline constexpr int recording_format_version = 2;
// Limits that keep a hostile file from costing more than a normal one could.
inline constexpr std::size_t recording_max_bytes = 64u << 20;
inline constexpr std::int64_t recording_max_run = 10'000'000;  // empty polls on one line
// Empty polls in all (days of a polling program): a replay of them takes seconds at most.
inline constexpr std::int64_t recording_max_polls = 100'000'000;
inline constexpr std::size_t recording_max_keys = 64;         // keys on one line
inline constexpr std::size_t recording_max_fields = 1 << 16;  // fields of one fs line

struct RecordedEvent {
  enum class Kind : std::uint8_t {
    none,     // count: empty key polls in a row
    keys,     // keys: what one key poll delivered
    now,      // the monotonic clock; its value is the line's time
    time,     // value: hundredths of a second since midnight
    adapter,  // value: display adapter code
    shift,    // value: 1 when the host reports Shift apart from the letter, else 0
    push,     // frequency, units: an entry offered to the sound queue; value: 1 taken, 0 full
    pending,  // value: sound entries still pending
    change,   // value: microseconds until the sound queue next changes
    stop,     // value: exit status; text: why the host stopped the program
    fs,       // fields: a question to the file system (and its answer), the program's words
    end,      // the program ended
  };
  Kind kind = Kind::none;
  std::int64_t time_us = 0;  // real time since the start of the run
  std::int64_t value = 0;
  std::int64_t count = 0;  // for none
  int frequency_hz = 0;
  int units = 0;
  std::vector<HostKey> keys;
  std::string text;
  std::vector<std::string> fields;  // for fs
  int line = 0;                     // line number in the file, from 1
};

struct Recording {
  int version = recording_format_version;
  std::string program;
  std::string program_version;
  std::string arguments;
  std::vector<RecordedEvent> events;
};

// Reading a recording: the recording, or the first fault as "line N: what is wrong".
struct RecordingRead {
  std::optional<Recording> recording;
  std::string error;
};
[[nodiscard]] RecordingRead parse_recording(std::string_view text);

// What an event line asks for, for messages ("a key poll", "the time of day").
[[nodiscard]] std::string_view describe(RecordedEvent::Kind kind);
// An event as its line in the file (without the line end).
[[nodiscard]] std::string event_line(const RecordedEvent& event);

// Writes recordings: the header, then events appended to a text buffer; empty key polls are
// counted and written as one line before the next event. The owner takes the text out.
class RecordingWriter {
 public:
  RecordingWriter(std::string_view program, std::string_view version, std::string_view arguments);

  void empty_poll() { ++empty_polls_; }
  void keys(std::int64_t time_us, std::span<const HostKey> keys);
  void now(std::int64_t time_us);
  void value(RecordedEvent::Kind kind, std::int64_t time_us, std::int64_t value);
  void push(std::int64_t time_us, SoundEntry entry, bool taken);
  void stop(std::int64_t time_us, int exit_status, std::string_view reason);
  void fs(std::int64_t time_us, std::span<const std::string> fields);
  void end(std::int64_t time_us);

  // The text written so far; take() hands it over and starts an empty buffer.
  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] std::string take();
  // Writes the count of empty polls (timed with the last event's time) so that a flush of the
  // buffer is complete.
  void settle();

 private:
  void begin_line(std::int64_t time_us, std::string_view word);
  void settle_at(std::int64_t time_us);

  std::string text_;
  std::int64_t empty_polls_ = 0;
  std::int64_t last_time_us_ = 0;
};

// A key as the recording writes it: "c65" (a character code), "x68" (a scan code), "i" (Ctrl+C).
[[nodiscard]] std::string key_token(const HostKey& key);
// Text on a line: bytes outside printable ASCII, and "\\", as "\\xHH".
[[nodiscard]] std::string escaped_text(std::string_view text);
// A field of an fs line: escaped text with the blank escaped too; "-" for the empty field (and
// "\x2D" for "-" itself).
[[nodiscard]] std::string escaped_field(std::string_view field);
// Fields as an fs line writes them, separated by blanks (for messages).
[[nodiscard]] std::string escaped_fields(std::span<const std::string> fields);

}  // namespace console

namespace console {

// Reads and parses the recording in the file `path`; nothing, with "PATH: line N: ..." or
// "PATH: why it cannot be read" in `error`, when it is not a usable recording.
[[nodiscard]] std::optional<Recording> load_recording(std::string_view path, std::string& error);

}  // namespace console
