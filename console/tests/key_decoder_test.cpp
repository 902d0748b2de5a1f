/*
 * Checks that KeyDecoder turns the bytes a terminal sends into HostKey values. Tables pair byte
 * strings with the keys expected, and the same rows are fed whole, split in two and cut short. The
 * tests pass in their own times instead of reading a clock: feed takes bytes with their arrival
 * time, deadline tells until when an unfinished sequence is held, and expire settles what is held
 * once that time has come. Keys are appended to the caller's vector, so a test that goes on with
 * the same vector clears it first.
 */
#include "console/internal/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace console {
namespace {

using namespace std::chrono_literals;

HostKey ch(std::uint8_t code) {
  return {HostKey::Kind::character, code};
}
// Takes an int so that the scan constants and plain numbers can both be passed; HostKey stores the
// code in one byte.
HostKey ext(int code) {
  return {HostKey::Kind::extended, static_cast<std::uint8_t>(code)};
}
const HostKey interrupt{HostKey::Kind::interrupt, 3};

// Turns a key list into one line of text, so that a single comparison covers kind, code, order and
// count, and a failure can be read. {ch(27), ext(30)} gives "ch27 ext30", and no keys give an
// empty text.
std::string describe(const std::vector<HostKey>& keys) {
  std::string text;
  for (const HostKey& k : keys) {
    if (!text.empty()) text += ' ';
    switch (k.kind) {
      case HostKey::Kind::character:
        text += "ch" + std::to_string(k.code);
        break;
      case HostKey::Kind::extended:
        text += "ext" + std::to_string(k.code);
        break;
      case HostKey::Kind::interrupt:
        text += "interrupt";
        break;
    }
  }
  return text;
}

// Everything the bytes give when they arrive at once and nothing follows.
std::vector<HostKey> decode_all(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<HostKey> keys;
  decoder.feed(bytes, 1s, keys);
  // The sequence timeout is the longer of the two, so by this time a lone Esc and an unfinished
  // sequence have both run out.
  decoder.expire(1s + KeyDecoder::sequence_timeout, keys);
  return keys;
}

struct Case {
  const char* terminal;
  const char* key;
  // A std::string and not a C string because the Ctrl+@ row holds a zero byte, at which a C string
  // would end.
  std::string bytes;
  std::vector<HostKey> expected;
};

// What each terminal sends for the keys (input in normal cursor mode; the host never turns on
// the application keypad, but SS3 forms are listed for terminals that send them anyway).
const std::vector<Case>& sequence_cases() {
  // Static, so the table is built once and the returned reference stays valid. In the xterm rows
  // the number after the semicolon is the modifier: 2 Shift, 3 Alt, 5 Ctrl, 7 Ctrl+Alt. Shift
  // leaves an arrow key as it is, and Alt wins over Ctrl, so 3 and 7 both give 155 for Left.
  // Function keys count up from F1: Ctrl+F1 is 94, Ctrl+F10 is 103. An empty list means that the
  // bytes are swallowed.
  static const std::vector<Case> cases{
      // xterm and its followers (xterm-256color, VTE, konsole, ...)
      {"xterm", "Up", "\x1b[A", {ext(scan::up)}},
      {"xterm", "Down", "\x1b[B", {ext(scan::down)}},
      {"xterm", "Right", "\x1b[C", {ext(scan::right)}},
      {"xterm", "Left", "\x1b[D", {ext(scan::left)}},
      {"xterm", "Up (application)", "\x1bOA", {ext(scan::up)}},
      {"xterm", "Left (application)", "\x1bOD", {ext(scan::left)}},
      {"xterm", "Home", "\x1b[H", {ext(scan::home)}},
      {"xterm", "End", "\x1b[F", {ext(scan::end)}},
      {"xterm", "Home (application)", "\x1bOH", {ext(scan::home)}},
      {"xterm", "End (application)", "\x1bOF", {ext(scan::end)}},
      {"xterm", "Page Up", "\x1b[5~", {ext(scan::page_up)}},
      {"xterm", "Page Down", "\x1b[6~", {ext(scan::page_down)}},
      {"xterm", "Insert", "\x1b[2~", {ext(scan::insert)}},
      {"xterm", "Delete", "\x1b[3~", {ext(scan::del)}},
      {"xterm", "F1", "\x1bOP", {ext(scan::f1)}},
      {"xterm", "F2", "\x1bOQ", {ext(scan::f2)}},
      {"xterm", "F3", "\x1bOR", {ext(scan::f3)}},
      {"xterm", "F4", "\x1bOS", {ext(scan::f4)}},
      {"xterm", "F5", "\x1b[15~", {ext(scan::f5)}},
      {"xterm", "F6", "\x1b[17~", {ext(scan::f6)}},
      {"xterm", "F7", "\x1b[18~", {ext(scan::f7)}},
      {"xterm", "F8", "\x1b[19~", {ext(scan::f8)}},
      {"xterm", "F9", "\x1b[20~", {ext(scan::f9)}},
      {"xterm", "F10", "\x1b[21~", {ext(scan::f10)}},
      {"xterm", "F11", "\x1b[23~", {ext(133)}},
      {"xterm", "F12", "\x1b[24~", {ext(134)}},
      {"xterm", "Ctrl+Left", "\x1b[1;5D", {ext(scan::ctrl_left)}},
      {"xterm", "Ctrl+Right", "\x1b[1;5C", {ext(scan::ctrl_right)}},
      {"xterm", "Ctrl+End", "\x1b[1;5F", {ext(scan::ctrl_end)}},
      {"xterm", "Ctrl+Home", "\x1b[1;5H", {ext(119)}},
      {"xterm", "Ctrl+Page Up", "\x1b[5;5~", {ext(132)}},
      {"xterm", "Ctrl+Page Down", "\x1b[6;5~", {ext(118)}},
      {"xterm", "Ctrl+Up", "\x1b[1;5A", {ext(141)}},
      {"xterm", "Ctrl+Delete", "\x1b[3;5~", {ext(147)}},
      {"xterm", "Shift+Left", "\x1b[1;2D", {ext(scan::left)}},
      {"xterm", "Alt+Left", "\x1b[1;3D", {ext(155)}},
      {"xterm", "Ctrl+Alt+Left", "\x1b[1;7D", {ext(155)}},
      {"xterm", "Shift+F1", "\x1b[1;2P", {ext(84)}},
      {"xterm", "Ctrl+F1", "\x1b[1;5P", {ext(94)}},
      {"xterm", "Alt+F1", "\x1b[1;3P", {ext(104)}},
      {"xterm", "Shift+F5", "\x1b[15;2~", {ext(88)}},
      {"xterm", "Ctrl+F10", "\x1b[21;5~", {ext(103)}},
      {"xterm", "Alt+F10", "\x1b[21;3~", {ext(113)}},
      {"xterm", "Shift+F12", "\x1b[24;2~", {ext(136)}},
      {"xterm", "Shift+Tab", "\x1b[Z", {ext(15)}},
      {"xterm", "Ctrl+Left (sub-parameters)", "\x1b[1;5:1D", {ext(scan::ctrl_left)}},
      {"xterm", "old Shift+F1", "\x1bO2P", {ext(84)}},
      {"xterm", "keypad Enter (application)", "\x1bOM", {ch(13)}},
      {"xterm", "keypad 7 (application)", "\x1bOw", {ch('7')}},
      {"xterm", "mouse report is swallowed", "\x1b[<0;10;5M", {}},
      {"xterm", "focus report is swallowed", "\x1b[I", {}},
      {"xterm", "bracketed paste mark is swallowed", "\x1b[200~", {}},
      // tmux (TERM tmux-256color or screen-256color) and GNU screen (TERM screen)
      {"tmux", "Home", "\x1b[1~", {ext(scan::home)}},
      {"tmux", "End", "\x1b[4~", {ext(scan::end)}},
      {"tmux", "Up", "\x1b[A", {ext(scan::up)}},
      {"tmux", "F1", "\x1bOP", {ext(scan::f1)}},
      {"tmux", "F5", "\x1b[15~", {ext(scan::f5)}},
      {"tmux", "F10", "\x1b[21~", {ext(scan::f10)}},
      {"tmux", "Insert", "\x1b[2~", {ext(scan::insert)}},
      {"tmux", "Delete", "\x1b[3~", {ext(scan::del)}},
      {"tmux", "Page Up", "\x1b[5~", {ext(scan::page_up)}},
      {"tmux", "Page Down", "\x1b[6~", {ext(scan::page_down)}},
      {"tmux", "Ctrl+Left", "\x1b[1;5D", {ext(scan::ctrl_left)}},
      {"tmux", "Ctrl+Right", "\x1b[1;5C", {ext(scan::ctrl_right)}},
      {"tmux", "Ctrl+End", "\x1b[1;5F", {ext(scan::ctrl_end)}},
      {"tmux", "Shift+F1", "\x1b[1;2P", {ext(84)}},
      {"screen", "Home", "\x1b[1~", {ext(scan::home)}},
      {"screen", "End", "\x1b[4~", {ext(scan::end)}},
      {"screen", "Up (application)", "\x1bOA", {ext(scan::up)}},
      {"screen", "F1", "\x1bOP", {ext(scan::f1)}},
      {"screen", "F10", "\x1b[21~", {ext(scan::f10)}},
      {"screen", "Ctrl+Left (passed through)", "\x1b[1;5D", {ext(scan::ctrl_left)}},
      // The Linux console
      {"linux", "F1", "\x1b[[A", {ext(scan::f1)}},
      {"linux", "F2", "\x1b[[B", {ext(scan::f2)}},
      {"linux", "F3", "\x1b[[C", {ext(scan::f3)}},
      {"linux", "F4", "\x1b[[D", {ext(scan::f4)}},
      {"linux", "F5", "\x1b[[E", {ext(scan::f5)}},
      {"linux", "F6", "\x1b[17~", {ext(scan::f6)}},
      {"linux", "F10", "\x1b[21~", {ext(scan::f10)}},
      {"linux", "Home", "\x1b[1~", {ext(scan::home)}},
      {"linux", "End", "\x1b[4~", {ext(scan::end)}},
      {"linux", "Insert", "\x1b[2~", {ext(scan::insert)}},
      {"linux", "Delete", "\x1b[3~", {ext(scan::del)}},
      {"linux", "Page Up", "\x1b[5~", {ext(scan::page_up)}},
      {"linux", "Page Down", "\x1b[6~", {ext(scan::page_down)}},
      {"linux", "Left", "\x1b[D", {ext(scan::left)}},
      {"linux", "Shift+F3", "\x1b[25~", {ext(86)}},
      {"linux", "Shift+F10", "\x1b[34~", {ext(93)}},
      {"linux", "unknown F key is swallowed", "\x1b[[Z", {}},
      // rxvt
      {"rxvt", "Home", "\x1b[7~", {ext(scan::home)}},
      {"rxvt", "End", "\x1b[8~", {ext(scan::end)}},
      {"rxvt", "F1", "\x1b[11~", {ext(scan::f1)}},
      {"rxvt", "F4", "\x1b[14~", {ext(scan::f4)}},
      {"rxvt", "Ctrl+Left", "\x1bOd", {ext(scan::ctrl_left)}},
      {"rxvt", "Ctrl+Right", "\x1bOc", {ext(scan::ctrl_right)}},
      {"rxvt", "Ctrl+End", "\x1b[8^", {ext(scan::ctrl_end)}},
      {"rxvt", "Ctrl+F1", "\x1b[11^", {ext(94)}},
      {"rxvt", "Shift+Up", "\x1b[a", {ext(scan::up)}},
      {"rxvt", "Shift+Insert", "\x1b[2$", {ext(scan::insert)}},
  };
  return cases;
}

// Single bytes and characters, the same on every terminal.
const std::vector<Case>& character_cases() {
  // Some byte strings are written as two literals because a hex escape takes every hex digit that
  // follows: "\x1ba" in one piece would be a single escape, not Esc and the letter a. Keep the
  // split when adding rows whose next character is 0 to 9 or a to f. Bytes that form no valid
  // character give no key, but the good byte after them still counts, as in \xff followed by y.
  static const std::vector<Case> cases{
      {"any", "letter", "a", {ch('a')}},
      {"any", "capital", "Z", {ch('Z')}},
      {"any", "blank", " ", {ch(' ')}},
      {"any", "Enter", "\r", {ch(13)}},
      {"any", "Ctrl+Enter", "\n", {ch(10)}},
      {"any", "Backspace as DEL", "\x7f", {ch(8)}},
      {"any", "Backspace as ^H", "\x08", {ch(8)}},
      {"any", "Tab", "\t", {ch(9)}},
      {"any", "Ctrl+A", "\x01", {ch(1)}},
      {"any", "Ctrl+Z", "\x1a", {ch(26)}},
      {"any", "Ctrl+C", "\x03", {interrupt}},
      {"any", "Ctrl+@", std::string(1, '\0'), {ext(3)}},
      {"any", "Esc alone", "\x1b", {ch(27)}},
      {"any", "Esc twice", "\x1b\x1b", {ch(27), ch(27)}},
      {"any", "Esc then Up", "\x1b\x1b[A", {ch(27), ext(scan::up)}},
      {"any", "Esc then Ctrl+C", "\x1b\x03", {ch(27), interrupt}},
      {"any",
       "Alt+a",
       "\x1b"
       "a",
       {ext(30)}},
      {"any", "Alt+Q", "\x1bQ", {ext(16)}},
      {"any", "Alt+m", "\x1bm", {ext(50)}},
      {"any",
       "Alt+1",
       "\x1b"
       "1",
       {ext(120)}},
      {"any",
       "Alt+0",
       "\x1b"
       "0",
       {ext(129)}},
      {"any", "Alt+=", "\x1b=", {ext(131)}},
      {"any", "Alt+[ alone", "\x1b[", {ext(26)}},
      {"any", "Alt+O alone", "\x1bO", {ext(24)}},
      {"any", "Alt+Backspace", "\x1b\x7f", {ext(14)}},
      {"any", "Alt+Enter", "\x1b\r", {ext(28)}},
      {"any", "e acute", "\xc3\xa9", {ch(130)}},
      {"any", "double line", "\xe2\x95\x90", {ch(205)}},
      {"any", "full block", "\xe2\x96\x88", {ch(219)}},
      {"any", "pound sign", "\xc2\xa3", {ch(156)}},
      {"any", "sign outside the table", "\xe2\x82\xac", {}},
      {"any", "picture of a control code is not that control", "\xe2\x99\xaa", {}},
      {"any", "stray continuation byte", "\x80x", {ch('x')}},
      {"any",
       "invalid lead byte",
       "\xff"
       "y",
       {ch('y')}},
      {"any", "overlong encoding", "\xe0\x80\xaf", {}},
      {"any", "surrogate", "\xed\xa0\x80", {}},
      {"any",
       "broken character",
       "\xc3"
       "a",
       {ch('a')}},
      {"any", "unfinished character", "\xe2\x95", {}},
      {"any", "sequence broken by a control", "\x1b[1;\x03", {interrupt}},
      {"any", "keys in a row", "ab\x1b[Ac\r", {ch('a'), ch('b'), ext(scan::up), ch('c'), ch(13)}},
  };
  return cases;
}

TEST(KeyDecoder, DecodesEveryTerminalsSequences) {
  for (const auto* table : {&sequence_cases(), &character_cases()}) {
    for (const Case& c : *table) {
      // Names the row in a failure message, since the loops run many rows through the same
      // expectation.
      SCOPED_TRACE(std::string(c.terminal) + " " + c.key);
      EXPECT_EQ(describe(decode_all(c.bytes)), describe(c.expected));
    }
  }
}

TEST(KeyDecoder, CompleteSequencesNeedNoTimeout) {
  // The character table is left out because some of its rows, such as Esc alone or an unfinished
  // character, are complete only when a timeout has passed.
  for (const Case& c : sequence_cases()) {
    SCOPED_TRACE(std::string(c.terminal) + " " + c.key);
    KeyDecoder decoder;
    std::vector<HostKey> keys;
    decoder.feed(c.bytes, 1s, keys);
    EXPECT_EQ(describe(keys), describe(c.expected));
    // No deadline means that nothing is held: the last byte finished the key, and expire was not
    // needed.
    EXPECT_FALSE(decoder.deadline().has_value());
  }
}

TEST(KeyDecoder, SequenceSplitAcrossReadsStillDecodes) {
  for (const Case& c : sequence_cases()) {
    // Tries each cut that leaves both pieces non-empty, including the one straight after Esc,
    // where the first piece looks just like the Esc key.
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      SCOPED_TRACE(std::string(c.terminal) + " " + c.key + " split at " + std::to_string(split));
      KeyDecoder decoder;
      std::vector<HostKey> keys;
      decoder.feed(std::string_view(c.bytes).substr(0, split), 1s, keys);
      // Half the escape timeout is too early to settle anything, so this call must leave the first
      // piece held for the second, which arrives at the same moment.
      decoder.expire(1s + KeyDecoder::escape_timeout / 2, keys);
      decoder.feed(std::string_view(c.bytes).substr(split), 1s + KeyDecoder::escape_timeout / 2,
                   keys);
      EXPECT_EQ(describe(keys), describe(c.expected));
    }
  }
}

// A sequence cut short (the terminal died, a byte was lost) never leaks its bytes as typed
// characters: only the Esc key or an Alt key may come of it, and nothing stays held.
TEST(KeyDecoder, EveryPrefixEndsCleanly) {
  for (const auto* table : {&sequence_cases(), &character_cases()}) {
    for (const Case& c : *table) {
      // Starts at one byte and stops before the full length, so each prefix really lacks its end.
      // Rows of one byte have no such prefix and are passed over.
      for (std::size_t length = 1; length < c.bytes.size(); ++length) {
        const std::string_view prefix = std::string_view(c.bytes).substr(0, length);
        SCOPED_TRACE(std::string(c.terminal) + " " + c.key + " prefix " + std::to_string(length));
        KeyDecoder decoder;
        std::vector<HostKey> keys;
        decoder.feed(prefix, 1s, keys);
        const auto deadline = decoder.deadline();
        // Some prefixes hold nothing back, such as the first letters of "keys in a row"; then
        // there is nothing to expire.
        if (deadline) {
          EXPECT_LE(*deadline - 1s, KeyDecoder::sequence_timeout);
          std::vector<HostKey> early;
          // One nanosecond before the deadline nothing may come out, and exactly at the deadline
          // everything must. A host can therefore sleep until the deadline and call expire once.
          decoder.expire(*deadline - 1ns, early);
          EXPECT_TRUE(early.empty());
          decoder.expire(*deadline, keys);
        }
        EXPECT_FALSE(decoder.deadline().has_value());
        // Rows that do not begin with Esc may rightly give plain characters, so the check for
        // leaked bytes is limited to the others.
        if (c.bytes[0] == '\x1b') {
          for (std::size_t i = 0; i < keys.size(); ++i) {
            const bool escape = keys[i] == ch(27);
            // Alt with a key arrives as an extended key: the prefix Esc [ may end as Alt+[, but
            // Esc [ 1 must not type a 1.
            const bool alt = keys[i].kind == HostKey::Kind::extended;
            const bool control = keys[i] == interrupt;
            EXPECT_TRUE(escape || alt || control) << describe(keys);
          }
        }
      }
    }
  }
}

TEST(KeyDecoder, EscapeAloneWaitsOnlyItsTimeout) {
  KeyDecoder decoder;
  std::vector<HostKey> keys;
  decoder.feed("\x1b", 5s, keys);
  EXPECT_TRUE(keys.empty());
  ASSERT_TRUE(decoder.deadline().has_value());
  // The wait counts from the arrival time given to feed, here 5 s.
  EXPECT_EQ(*decoder.deadline(), 5s + KeyDecoder::escape_timeout);
  // An upper bound on the delay that a user feels after pressing Esc, since the key cannot be
  // reported before the timeout.
  EXPECT_LT(KeyDecoder::escape_timeout, 50ms);
  decoder.expire(5s + KeyDecoder::escape_timeout, keys);
  EXPECT_EQ(describe(keys), describe({ch(27)}));
}

// Esc pressed, then a letter typed after the timeout: two keys, not Alt+letter.
TEST(KeyDecoder, LateByteAfterEscapeIsItsOwnKey) {
  KeyDecoder decoder;
  std::vector<HostKey> keys;
  decoder.feed("\x1b", 1s, keys);
  // There is no expire call in between, so feed itself has to settle an Esc whose time has passed
  // before it looks at the new bytes. This holds while escape_timeout is at most 30 ms; a longer
  // one would make these bytes the Up key.
  decoder.feed("[A", 1s + 30ms, keys);
  EXPECT_EQ(describe(keys), describe({ch(27), ch('['), ch('A')}));
}

// A sequence cut in two by a slow link still arrives whole; a lone Esc does not wait as long.
TEST(KeyDecoder, SequencePiecesWaitLongerThanEscape) {
  KeyDecoder decoder;
  std::vector<HostKey> keys;
  // With parameters begun, this can no longer be the Esc key, so the longer timeout applies.
  decoder.feed("\x1b[1;", 1s, keys);
  EXPECT_EQ(decoder.deadline(), 1s + KeyDecoder::sequence_timeout);
  // Three escape timeouts later the piece must still be held, which needs a sequence_timeout of
  // more than three times escape_timeout.
  decoder.expire(1s + KeyDecoder::escape_timeout * 3, keys);
  decoder.feed("5D", 1s + KeyDecoder::escape_timeout * 3, keys);
  EXPECT_EQ(describe(keys), describe({ext(scan::ctrl_left)}));
  keys.clear();
  // The first two of the three bytes of a double line. An unfinished character waits as long as an
  // unfinished sequence, and the last byte 100 ms later still completes it.
  decoder.feed("\xe2\x95", 2s, keys);
  EXPECT_EQ(decoder.deadline(), 2s + KeyDecoder::sequence_timeout);
  decoder.feed("\x90", 2s + 100ms, keys);
  EXPECT_EQ(describe(keys), describe({ch(205)}));
  keys.clear();
  // Esc O may be the start of a function key or the whole of Alt+O, so it gets the short wait and
  // a typed Alt+O is not held up.
  decoder.feed("\x1bO", 3s, keys);
  EXPECT_EQ(decoder.deadline(), 3s + KeyDecoder::escape_timeout);
  EXPECT_LT(KeyDecoder::escape_timeout, KeyDecoder::sequence_timeout);
}

// Random bytes with escape-heavy odds: no crash under the sanitizers, nothing held for long,
// no unbounded buffer.
TEST(KeyDecoder, SurvivesRandomBytes) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  // Characters that start, continue and end sequences, along with control bytes and pieces of
  // UTF-8 characters, so that random strings often come close to real ones.
  const std::string alphabet = "\x1b[O;0123456789~^$@ABCDHFPQRSZabcdjy\x7f\x03\r\xc3\xa9\xe2\x95";
  for (int round = 0; round < 2000; ++round) {
    KeyDecoder decoder;
    std::vector<HostKey> keys;
    Duration now = 1s;
    for (int chunk = 0; chunk < 8; ++chunk) {
      std::string bytes;
      // From 0 to 11 bytes, so feed is also called with nothing to read.
      const int length = static_cast<int>(random() % 12);
      for (int i = 0; i < length; ++i) {
        // About one byte in four is any value from 0 to 255; the rest come from the alphabet
        // above.
        bytes += random() % 4 == 0 ? static_cast<char>(random() % 256)
                                   : alphabet[random() % alphabet.size()];
      }
      decoder.feed(bytes, now, keys);
      // Steps of 0 to 39 ms let some chunks arrive before a held Esc runs out and others after it.
      now += std::chrono::milliseconds(random() % 40);
      decoder.expire(now, keys);
    }
    decoder.expire(now + KeyDecoder::sequence_timeout, keys);
    // Whatever the bytes were, once the longest wait has passed nothing may remain held.
    EXPECT_FALSE(decoder.deadline().has_value());
  }
}

// A sequence longer than the decoder keeps is still swallowed to its end, in one read or many:
// none of its parameter bytes arrives as typed keys.
TEST(KeyDecoder, OverlongSequenceIsSwallowedWhole) {
  std::string parameters;
  // Forty pairs make 80 parameter bytes; with Esc [ in front and 5m behind, the sequence is 84
  // bytes long.
  for (int i = 0; i < 40; ++i) parameters += "1;";
  const std::string sequence = "\x1b[" + parameters + "5m";
  // The letter m ends the sequence, so the a after it is the first byte that counts as typed.
  EXPECT_EQ(describe(decode_all(sequence + "a")), describe({ch('a')}));
  KeyDecoder decoder;
  std::vector<HostKey> keys;
  // Twelve pieces of seven bytes at the same time: the decoder has to remember from one call to
  // the next that it is still swallowing, even after it has stopped keeping the bytes.
  for (std::size_t at = 0; at < sequence.size(); at += 7) {
    decoder.feed(std::string_view(sequence).substr(at, 7), 1s, keys);
  }
  decoder.feed("b", 1s, keys);
  EXPECT_EQ(describe(keys), describe({ch('b')}));
  // Cut off before its end: what is typed later counts again.
  keys.clear();
  decoder.feed("\x1b[" + parameters, 2s, keys);
  // The 7 would be one more parameter byte if the sequence were still open. Arriving exactly at
  // the deadline, it must find the sequence given up and count as a typed key.
  decoder.feed("7", 2s + KeyDecoder::sequence_timeout, keys);
  EXPECT_EQ(describe(keys), describe({ch('7')}));
}

TEST(KeyDecoder, AltScanCodesFollowTheKeyboard) {
  // The codes follow the place of a key and not the alphabet: q to p run from 16 to 25 along the
  // top letter row, a to l from 30 to 38, and z begins the bottom row at 44.
  EXPECT_EQ(alt_scan_code('q'), 16);
  EXPECT_EQ(alt_scan_code('p'), 25);
  EXPECT_EQ(alt_scan_code('a'), 30);
  EXPECT_EQ(alt_scan_code('l'), 38);
  EXPECT_EQ(alt_scan_code('z'), 44);
  // A capital gives the code of its key, the same 50 that the table above expects for Alt+m.
  EXPECT_EQ(alt_scan_code('M'), 50);
  EXPECT_EQ(alt_scan_code('9'), 128);
  EXPECT_EQ(alt_scan_code('-'), 130);
  EXPECT_EQ(alt_scan_code('/'), 53);
  // A character without an Alt code gives an empty optional and not a code of 0.
  EXPECT_FALSE(alt_scan_code(' ').has_value());
}

}  // namespace
}  // namespace console
