/*
 * Turns recordings into text and back. Parser reads a header and then one event per line;
 * RecordingWriter appends lines in the same form while a program runs, and event_line renders one
 * parsed event. Text that may hold odd bytes is escaped, because the parser accepts only printable
 * ASCII between line ends and splits words at blanks. Times may repeat but not decrease: the
 * writer raises an early time, the parser refuses it. Empty key polls wait in a counter until the
 * next line begins or settle is called, so settle has to come before take if they are to be in the
 * text.
 */
#include <array>
#include <charconv>
#include <utility>

#include "console/recording.h"

namespace console {

namespace {

using Kind = RecordedEvent::Kind;

struct KindName {
  Kind kind;
  std::string_view word;
  std::string_view description;
};

// One table serves both directions: parse_event looks a kind up by its word, word_of and describe
// look it up by kind. A kind without a row could not be read, and would be written as "?".
constexpr std::array kind_names{
    KindName{Kind::none, "none", "a key poll"},
    KindName{Kind::keys, "keys", "a key poll"},
    KindName{Kind::now, "now", "a clock reading"},
    KindName{Kind::time, "time", "the time of day"},
    KindName{Kind::adapter, "adapter", "the display adapter"},
    KindName{Kind::shift, "shift", "how the keyboard reports Shift"},
    KindName{Kind::push, "push", "a place in the sound queue"},
    KindName{Kind::pending, "pending", "the sound entries pending"},
    KindName{Kind::change, "change", "the time to the next sound change"},
    KindName{Kind::stop, "stop", "a stop from outside"},
    KindName{Kind::fs, "fs", "an answer of the file system"},
    KindName{Kind::end, "end", "the end of the program"},
};

constexpr std::int64_t max_time_us = 1'000'000'000'000;  // eleven days
// An hour has 360000 hundredths, so this is 8640099: a full day and 99 hundredths more.
constexpr std::int64_t max_day_hundredths = 24 * 360000 + 99;

std::string_view word_of(Kind kind) {
  for (const KindName& k : kind_names) {
    if (k.kind == kind) return k.word;
  }
  return "?";
}

// The longest 64-bit number takes 20 characters with its sign, so the buffer is large enough and
// the result needs no error check.
void append_number(std::string& out, std::int64_t n) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, result.ptr);
}

// Reads the next blank-separated word of `rest`, leaving `rest` after it.
std::string_view next_word(std::string_view& rest) {
  // Without a blank, end is npos: substr then yields all that is left and rest becomes empty. Two
  // blanks in a row yield an empty word, which whole_number and parse_key refuse.
  const std::size_t end = rest.find(' ');
  const std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return word;
}

void append_key(std::string& out, const HostKey& key);

// Reads a decimal number that must fill the whole word and lie within the two bounds, both
// included. A minus sign gets through from_chars, so it is the lower bound that turns away a word
// such as "-5".
std::optional<std::int64_t> whole_number(std::string_view word, std::int64_t least,
                                         std::int64_t most) {
  // Any number of 18 digits fits in 64 bits, so from_chars cannot overflow below.
  if (word.empty() || word.size() > 18) return std::nullopt;
  if (word.size() > 1 && word[0] == '0') return std::nullopt;  // one spelling per number
  std::int64_t n = 0;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), n);
  // For "12ab" from_chars succeeds with 12 and stops at the "a"; the pointer test is what refuses
  // it.
  if (result.ec != std::errc{} || result.ptr != word.data() + word.size()) return std::nullopt;
  if (n < least || n > most) return std::nullopt;
  return n;
}

// Capital letters only, as escaped_text writes them; a lower-case digit gives -1 and the escape is
// refused.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes escaped_text: "\x41" becomes 4 * 16 + 1 = 65, the letter A. Blanks stand for themselves.
// A raw byte outside printable ASCII, or a backslash that starts no complete escape, makes the
// whole text invalid.
std::optional<std::string> unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7E) return std::nullopt;
    if (c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    // An escape takes four characters counted from the backslash, so this test also keeps the
    // three reads after it inside the text.
    if (text.size() - i < 4 || text[i + 1] != 'x') return std::nullopt;
    const int high = hex_digit(text[i + 2]);
    const int low = hex_digit(text[i + 3]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    // The loop's own step adds the fourth character of the escape.
    i += 3;
  }
  return out;
}

// A field of an fs line: "-" is the empty field; an empty word (two blanks) is no field.
std::optional<std::string> unescaped_field(std::string_view word) {
  if (word.empty()) return std::nullopt;
  if (word == "-") return std::string();
  return unescaped(word);
}

// Reads what append_key writes: "i" alone, or a letter and a code, so "c65" is the character 65.
// The bound of 255 keeps the casts to eight bits from losing anything.
std::optional<HostKey> parse_key(std::string_view token) {
  if (token == "i") return HostKey{HostKey::Kind::interrupt, 0};
  if (token.size() < 2) return std::nullopt;
  const auto code = whole_number(token.substr(1), 0, 255);
  if (!code) return std::nullopt;
  if (token[0] == 'c') return HostKey{HostKey::Kind::character, static_cast<std::uint8_t>(*code)};
  if (token[0] == 'x') return HostKey{HostKey::Kind::extended, static_cast<std::uint8_t>(*code)};
  return std::nullopt;
}

// Reads one text once, from front to back. Its views point into the caller's text, which must
// outlive the parser. A step that fails stores its message in error_ and returns false or nothing;
// failure() then wraps that message for the caller.
class Parser {
 public:
  explicit Parser(std::string_view text) : rest_(text) {}

  RecordingRead run() {
    if (rest_.size() > recording_max_bytes) return fail_at(0, "the file is too large");
    Recording recording;
    if (!header(recording)) return failure();
    // Set before the first event, because parse_event accepts fs lines by this version.
    version_ = recording.version;
    std::int64_t last_time = 0;
    bool ended = false;
    while (!rest_.empty()) {
      const std::optional<std::string_view> line = next_line();
      if (!line) return failure();
      // Nothing may follow the end line, but a text that stops without one is still accepted, so
      // the recording of a run cut short can be loaded.
      if (ended) return fail("an event after the end line");
      RecordedEvent event;
      event.line = line_number_;
      if (!parse_event(*line, event)) return failure();
      if (event.time_us < last_time) return fail("the time goes backwards");
      // One short line can stand for a long run of polls, so the size of the file does not bound
      // their number; this sum does.
      polls_ += event.count;
      if (polls_ > recording_max_polls) return fail("more empty key polls than a recording holds");
      last_time = event.time_us;
      ended = event.kind == Kind::end;
      recording.events.push_back(std::move(event));
    }
    return RecordingRead{std::move(recording), {}};
  }

 private:
  // Reads the magic word with the version, the program line, and the arguments line if there is
  // one. On success rest_ stands at the first event.
  bool header(Recording& recording) {
    const auto first = next_line();
    if (!first) return false;
    std::string_view rest = *first;
    if (next_word(rest) != recording_magic) return fail_line("not a recording");
    // Takes the whole remainder rather than the next word, so that anything after the version
    // makes the line invalid.
    const auto version = whole_number(rest, 1, 1000);
    if (!version) return fail_line("no format version");
    if (*version > recording_format_version) {
      return fail_line("format version " + std::string(rest) + " is not known (this reads 1 to " +
                       std::to_string(recording_format_version) + ")");
    }
    recording.version = static_cast<int>(*version);
    const auto second = next_line();
    if (!second) return false;
    rest = *second;
    if (next_word(rest) != "program") return fail_line("no program line");
    recording.program = std::string(next_word(rest));
    recording.program_version = std::string(next_word(rest));
    if (recording.program.empty() || recording.program_version.empty() || !rest.empty() ||
        !printable(recording.program) || !printable(recording.program_version)) {
      return fail_line("the program line is not \"program NAME VERSION\"");
    }
    // Looks ahead without consuming, since the line is optional. An event line begins with a
    // number and cannot be mistaken for it.
    if (rest_.starts_with("arguments ")) {
      const auto third = next_line();
      if (!third) return false;
      // Ten is the length of "arguments " with its blank.
      const auto text = unescaped(third->substr(10));
      if (!text) return fail_line("the arguments are not escaped text");
      recording.arguments = *text;
    }
    return true;
  }

  static bool printable(std::string_view word) {
    for (const char c : word) {
      // The blank is refused too. Where char is signed, bytes from 0x80 up are negative and fail
      // the first test; where it is unsigned they fail the second.
      if (c <= 0x20 || c > 0x7E) return false;
    }
    return true;
  }

  // Fills in the event from one line: time, word, then what the kind takes. Kinds with numbers
  // leave the switch with the last one in a, and the checks after it serve them all; keys and fs
  // use up the line themselves and return early.
  bool parse_event(std::string_view line, RecordedEvent& event) {
    std::string_view rest = line;
    const auto time = whole_number(next_word(rest), 0, max_time_us);
    if (!time) return fail_line("no time in microseconds at the start");
    event.time_us = *time;
    const std::string_view word = next_word(rest);
    const KindName* found = nullptr;
    for (const KindName& k : kind_names) {
      if (k.word == word) found = &k;
    }
    if (found == nullptr) return fail_line("unknown event \"" + escaped_text(word) + "\"");
    event.kind = found->kind;
    // Each call consumes one word, so the calls must stand in the order of the numbers on the
    // line.
    const auto number = [&](std::int64_t least, std::int64_t most) {
      return whole_number(next_word(rest), least, most);
    };
    std::optional<std::int64_t> a;
    switch (event.kind) {
      case Kind::none:
        a = number(1, recording_max_run);
        // The fallback of 0 does not get out as a valid count: an empty a fails after the switch.
        event.count = a.value_or(0);
        break;
      case Kind::keys:
        while (!rest.empty()) {
          const auto key = parse_key(next_word(rest));
          if (!key) return fail_line("a key is not c0-c255, x0-x255 or i");
          if (event.keys.size() == recording_max_keys) return fail_line("too many keys");
          event.keys.push_back(*key);
        }
        if (event.keys.empty()) return fail_line("keys without a key");
        return true;
      case Kind::fs:
        if (version_ < 2) return fail_line("fs lines came with format version 2");
        while (!rest.empty()) {
          const auto field = unescaped_field(next_word(rest));
          if (!field) return fail_line("a field of the fs line is not escaped text");
          if (event.fields.size() == recording_max_fields) return fail_line("too many fields");
          event.fields.push_back(*field);
        }
        if (event.fields.empty()) return fail_line("fs without a question");
        return true;
      case Kind::now:
      case Kind::end:
        // These kinds carry no number; the 0 only lets them pass the check after the switch.
        a = 0;
        break;
      case Kind::time:
        a = number(0, max_day_hundredths);
        break;
      case Kind::adapter:
        a = number(1, 11);
        break;
      case Kind::shift:
        a = number(0, 1);
        break;
      case Kind::pending:
        a = number(0, 1 << 20);
        break;
      case Kind::change:
        a = number(0, max_time_us);
        break;
      case Kind::push: {
        const auto frequency = number(0, 32767);
        const auto units = number(1, 1 << 24);
        a = number(0, 1);
        // The word read last decides a, so a bad frequency or unit count has to clear it for the
        // common check to notice.
        if (!frequency || !units) a.reset();
        event.frequency_hz = static_cast<int>(frequency.value_or(0));
        event.units = static_cast<int>(units.value_or(0));
        break;
      }
      case Kind::stop: {
        a = number(0, 255);
        // The reason is the rest of the line and may contain blanks, so it is not split into
        // words. It is emptied below, or the check for surplus words would refuse it.
        const auto reason = unescaped(rest);
        if (!reason) return fail_line("the stop's reason is not escaped text");
        event.text = *reason;
        rest = {};
        break;
      }
    }
    if (!a) return fail_line("\"" + std::string(found->word) + "\" has a missing or wrong number");
    event.value = *a;
    if (!rest.empty())
      return fail_line("more on the line than \"" + std::string(word) + "\" takes");
    return true;
  }

  // The next line without its line end; nothing (and the fault noted) for a line that is cut
  // off or holds a byte no recording writes.
  std::optional<std::string_view> next_line() {
    // Counted before the search, so that a message names the line that was wanted even if it is
    // not there.
    ++line_number_;
    const std::size_t end = rest_.find('\n');
    // A last line without its line end is refused even if it would parse: "12 none 5" may be what
    // is left of "12 none 50".
    if (end == std::string_view::npos) {
      fail_line(rest_.empty() ? "the file ends early" : "the last line has no line end (cut off)");
      return std::nullopt;
    }
    const std::string_view line = rest_.substr(0, end);
    rest_ = rest_.substr(end + 1);
    for (const char c : line) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u > 0x7E) {
        fail_line("a byte a recording never holds");
        return std::nullopt;
      }
    }
    return line;
  }

  // Returns false so that a bool method can note the fault and leave in one statement.
  bool fail_line(std::string what) {
    error_ = "line " + std::to_string(line_number_) + ": " + std::move(what);
    return false;
  }
  RecordingRead fail(std::string what) {
    fail_line(std::move(what));
    return failure();
  }
  RecordingRead fail_at(int line, std::string what) {
    line_number_ = line;
    return fail(std::move(what));
  }
  RecordingRead failure() const { return RecordingRead{std::nullopt, error_}; }

  // Starts at the beginning of a line whenever next_line is called.
  std::string_view rest_;
  int version_ = recording_format_version;
  std::int64_t polls_ = 0;
  int line_number_ = 0;
  std::string error_;
};

}  // namespace

RecordingRead parse_recording(std::string_view text) {
  return Parser(text).run();
}

std::string_view describe(Kind kind) {
  for (const KindName& k : kind_names) {
    if (k.kind == kind) return k.description;
  }
  return "?";
}

namespace {

// An interrupt is the bare letter "i"; its code is not written, and parse_key gives it 0.
void append_key(std::string& out, const HostKey& key) {
  switch (key.kind) {
    case HostKey::Kind::interrupt:
      out += 'i';
      return;
    case HostKey::Kind::character:
      out += 'c';
      break;
    case HostKey::Kind::extended:
      out += 'x';
      break;
  }
  append_number(out, key.code);
}

}  // namespace

std::string key_token(const HostKey& key) {
  std::string out;
  append_key(out, key);
  return out;
}

// Blanks stay as they are. The backslash is escaped as well, so that each one in the result begins
// an escape and unescaped can restore the text exactly.
std::string escaped_text(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // As a signed char, a byte from 0x80 up would give a negative index into hex.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E || c == '\\') {
      out += "\\x";
      // High digit first: a line feed, 10, has the halves 0 and 10 and becomes "\x0A".
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// As "-" stands for the empty field, a field that really is "-" is written as an escape. Blanks
// are escaped too, so "a b" becomes "a\x20b" and stays one word.
std::string escaped_field(std::string_view field) {
  if (field.empty()) return "-";
  if (field == "-") return "\\x2D";
  std::string out;
  std::size_t from = 0;
  // Blanks separate fields; everything else as in escaped text.
  for (std::size_t blank = field.find(' '); blank != std::string_view::npos;
       blank = field.find(' ', from)) {
    out += escaped_text(field.substr(from, blank - from));
    out += "\\x20";
    from = blank + 1;
  }
  out += escaped_text(field.substr(from));
  return out;
}

std::string escaped_fields(std::span<const std::string> fields) {
  std::string out;
  for (const std::string& field : fields) {
    // An empty result can only mean the first field, because escaped_field never returns an empty
    // string.
    if (!out.empty()) out += ' ';
    out += escaped_field(field);
  }
  return out;
}

// Has to match the lines of RecordingWriter and the order in which parse_event reads them; a
// change to the format touches all three.
std::string event_line(const RecordedEvent& event) {
  std::string out;
  append_number(out, event.time_us);
  out += ' ';
  out += word_of(event.kind);
  switch (event.kind) {
    case Kind::none:
      out += ' ';
      append_number(out, event.count);
      break;
    case Kind::keys:
      for (const HostKey& key : event.keys) {
        out += ' ';
        append_key(out, key);
      }
      break;
    case Kind::now:
    case Kind::end:
      break;
    case Kind::push:
      out += ' ';
      append_number(out, event.frequency_hz);
      out += ' ';
      append_number(out, event.units);
      // A push line ends with its value, whether the queue took the entry, written the same way as
      // the single number of the kinds below.
      [[fallthrough]];
    case Kind::time:
    case Kind::adapter:
    case Kind::shift:
    case Kind::pending:
    case Kind::change:
      out += ' ';
      append_number(out, event.value);
      break;
    case Kind::stop:
      out += ' ';
      append_number(out, event.value);
      if (!event.text.empty()) {
        out += ' ';
        out += escaped_text(event.text);
      }
      break;
    case Kind::fs:
      out += ' ';
      out += escaped_fields(event.fields);
      break;
  }
  return out;
}

RecordingWriter::RecordingWriter(std::string_view program, std::string_view version,
                                 std::string_view arguments) {
  text_.reserve(1 << 16);
  text_ += recording_magic;
  text_ += ' ';
  append_number(text_, recording_format_version);
  text_ += "\nprogram ";
  text_ += program;
  text_ += ' ';
  text_ += version;
  text_ += '\n';
  // Without arguments the line is left out, which the parser accepts.
  if (!arguments.empty()) {
    text_ += "arguments ";
    text_ += escaped_text(arguments);
    text_ += '\n';
  }
}

// Writes the empty polls counted so far as "none" lines, split because the parser refuses a run
// above recording_max_run. Were that limit 100, 250 polls would give runs of 100, 100 and 50.
void RecordingWriter::settle_at(std::int64_t time_us) {
  if (empty_polls_ == 0) return;
  while (empty_polls_ > 0) {
    const std::int64_t run = empty_polls_ < recording_max_run ? empty_polls_ : recording_max_run;
    empty_polls_ -= run;
    append_number(text_, time_us);
    text_ += " none ";
    append_number(text_, run);
    text_ += '\n';
  }
}

// Uses the time of the last line, so that settling alone does not move the recording's clock.
void RecordingWriter::settle() {
  settle_at(last_time_us_);
}

// The order matters. A time before the last line is raised to it, so 480 after 500 is written as
// 500; then the polls that came before this event are written, and only then the event itself. The
// caller adds the values and the line end.
void RecordingWriter::begin_line(std::int64_t time_us, std::string_view word) {
  if (time_us < last_time_us_) time_us = last_time_us_;
  settle_at(time_us);
  last_time_us_ = time_us;
  append_number(text_, time_us);
  text_ += ' ';
  text_ += word;
}

void RecordingWriter::keys(std::int64_t time_us, std::span<const HostKey> keys) {
  // One line holds a bounded number of keys; a longer burst is split over lines, which the
  // replay delivers in separate polls (nothing a person types comes that fast).
  std::size_t i = 0;
  while (i < keys.size()) {
    // For a split burst the later lines get the same time and find no polls left to settle.
    begin_line(time_us, "keys");
    for (std::size_t n = 0; n < recording_max_keys && i < keys.size(); ++n, ++i) {
      text_ += ' ';
      append_key(text_, keys[i]);
    }
    text_ += '\n';
  }
}

void RecordingWriter::now(std::int64_t time_us) {
  begin_line(time_us, "now");
  text_ += '\n';
}

void RecordingWriter::value(Kind kind, std::int64_t time_us, std::int64_t value) {
  begin_line(time_us, word_of(kind));
  text_ += ' ';
  append_number(text_, value);
  text_ += '\n';
}

void RecordingWriter::push(std::int64_t time_us, SoundEntry entry, bool taken) {
  begin_line(time_us, "push");
  text_ += ' ';
  append_number(text_, entry.frequency_hz);
  text_ += ' ';
  append_number(text_, entry.units);
  text_ += taken ? " 1\n" : " 0\n";
}

void RecordingWriter::stop(std::int64_t time_us, int exit_status, std::string_view reason) {
  begin_line(time_us, "stop");
  text_ += ' ';
  append_number(text_, exit_status);
  if (!reason.empty()) {
    text_ += ' ';
    text_ += escaped_text(reason);
  }
  text_ += '\n';
}

void RecordingWriter::fs(std::int64_t time_us, std::span<const std::string> fields) {
  begin_line(time_us, "fs");
  for (const std::string& field : fields) {
    text_ += ' ';
    text_ += escaped_field(field);
  }
  text_ += '\n';
}

void RecordingWriter::end(std::int64_t time_us) {
  begin_line(time_us, "end");
  text_ += '\n';
}

std::string RecordingWriter::take() {
  // Does not settle, so polls still being counted stay behind for a later line. The clear gives
  // the moved-from string a known state before it is used again.
  std::string out = std::move(text_);
  text_.clear();
  text_.reserve(1 << 16);
  return out;
}

}  // namespace console
