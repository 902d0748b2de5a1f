// The field editor: start and end of an edit, every key of its tables, the code 0 after the last
// character, the errors, the cursor shapes, and Ctrl+C.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_expect.h"
#include "lorrin/services/screen_services.h"
#include "services_fixture.h"

namespace lorrin {
namespace {

using console::testing::attribute_at;
using console::testing::text_at;
using lorrin::testing::run_services;
namespace scan = console::scan;

// One call with the file prompt's arguments unless a test changes them.
struct Edit {
  // "*.*" puts the first non-blank in cell 1, so a start position of 0 begins there.
  std::string initial = "*.*";
  char pad = ' ';
  int width = 63;
  // Goes in as the start cell, counted from 1, with 0 asking for the first non-blank. Comes back
  // as the cell the cursor ended on, or as an error status from 257 up.
  int position = 0;
  int page = 0;
  // Nonzero lets Home and Left end the edit instead of moving the cursor; Ins and Del go on
  // editing.
  int extended_exit = 0;
  // Nonzero lets a control key such as Ctrl+A end the edit, where it would otherwise be ignored.
  int ctrl_exit = 0;
  int control_characters = 0;
  // The lock bits in force when the edit starts; 128 starts it in insert mode.
  int locks = 0;

  // No key reports -1, so a value still at -1 after the run shows that the editor never wrote it.
  int shift = -1;
  int scan = -1;
  int character = -1;
  std::string result;

  void run(console::HeadlessHost& host) {
    // The field's width reaches the editor only as the length of result. The '#' filling shows
    // whether a refused call wrote to it.
    result.assign(static_cast<std::size_t>(width), '#');
    run_services(host, [&] {
      // Set on each run, so an insert mode left by an earlier edit cannot carry over into this
      // one.
      console::set_keyboard_locks(locks);
      // 0x71 is the field's attribute, 0x0007 the block cursor for overwriting and 0x0607 the
      // underline cursor for inserting. The field starts at row 4, column 15.
      edit_field(initial, 0x71, 0x0007, 0x0607, pad, 4, 15, page, extended_exit, ctrl_exit,
                 control_characters, shift, scan, character, result, position);
    });
  }
  // The result's characters before its code 0 (all of it when there is none).
  [[nodiscard]] std::string text() const { return result.substr(0, result.find('\0')); }
};

// Keys as key texts: one character, or 0 + scan code.
std::string ext(int code) {
  return console::extended_key(code);
}

// The tones sounded (the beep's closing silence left out).
std::size_t tones(const console::HeadlessHost& host) {
  // A silent entry has frequency 0, so one two-tone beep counts as 2.
  std::size_t n = 0;
  for (const auto& entry : host.sound_log()) n += entry.frequency_hz > 0 ? 1 : 0;
  return n;
}

// Queues the keys before the run starts; the editor takes them in this order.
void type_keys(console::HeadlessHost& host, const std::vector<std::string>& keys) {
  for (const std::string& k : keys) host.key(k);
}

struct KeyCase {
  const char* name;
  std::string initial;
  int position;
  std::vector<std::string> keys;  // Enter follows
  std::string text;
  int end_position;
};

// Positions count from 1. In "hello world" the words fill cells 1 to 5 and 7 to 11, so Ctrl+Left
// from 9 or 7 lands on 5, the "o", and from 3, with no earlier word, on 1. Ctrl+Right from 2 lands
// on 7, the "w". Trailing blanks are not text: End in "ab cd  " goes to 6, and the code 0 is put
// there.
TEST(EditField, KeysOfTheEditor) {
  const KeyCase cases[] = {
      {"typing overwrites", "abcdef", 2, {"X", "Y"}, "aXYdef", 4},
      {"start 0 is the first non-blank", "  abc", 0, {"X"}, "  Xbc", 4},
      {"start 0 on an all-blank text is 1", "   ", 0, {"X"}, "X", 2},
      {"Backspace deletes before the cursor", "abcdef", 4, {"\b"}, "abdef", 3},
      {"Backspace at 1 does nothing", "abc", 1, {"\b"}, "abc", 1},
      {"Del removes under the cursor", "abcdef", 2, {ext(scan::del)}, "acdef", 2},
      {"Home", "abc", 3, {ext(scan::home), "X"}, "Xbc", 2},
      {"Left stops at 1", "abc", 2, {ext(scan::left), ext(scan::left), "X"}, "Xbc", 2},
      {"Right", "abc", 1, {ext(scan::right), "X"}, "aXc", 3},
      {"End is one past the last character", "ab cd  ", 1, {ext(scan::end)}, "ab cd", 6},
      {"End on an empty field stays", "", 3, {ext(scan::end)}, "", 3},
      {"Ctrl+End pads from the cursor", "abcdef", 3, {ext(scan::ctrl_end)}, "ab", 3},
      {"Ctrl+Left to the previous word's end",
       "hello world",
       9,
       {ext(scan::ctrl_left)},
       "hello world",
       5},
      {"Ctrl+Left from the word's start",
       "hello world",
       7,
       {ext(scan::ctrl_left)},
       "hello world",
       5},
      {"Ctrl+Left stops at 1", "hello world", 3, {ext(scan::ctrl_left)}, "hello world", 1},
      {"Ctrl+Right to the next word", "hello world", 2, {ext(scan::ctrl_right)}, "hello world", 7},
      {"Ctrl+Right on a blank does nothing",
       "hello world",
       6,
       {ext(scan::ctrl_right)},
       "hello world",
       6},
      {"Tab and other controls are ignored", "abc", 1, {"\t", "\x01"}, "abc", 1},
      {"Ins switches to insert mode", "abc", 2, {ext(scan::insert), "X", "Y"}, "aXYbc", 4},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::HeadlessHost host;
    type_keys(host, c.keys);
    host.key("\r");
    Edit edit;
    edit.initial = c.initial;
    edit.position = c.position;
    // Wider than any text in the table, so a code 0 always fits and text() can cut there.
    edit.width = 20;
    edit.run(host);
    EXPECT_EQ(edit.text(), c.text);
    EXPECT_EQ(edit.position, c.end_position);
    EXPECT_EQ(edit.scan, 28);
    EXPECT_EQ(edit.character, 13);
    // Keys that do nothing, such as Backspace at 1 or an ignored Tab, must also stay silent.
    EXPECT_EQ(host.beeps() + static_cast<int>(host.sound_log().size()), 0);
  }
}

// X goes in at cell 1, a to d move to cells 2 to 5, and e falls off the end. The field is then
// full, so the result holds no code 0.
TEST(EditField, InsertModeFromTheLockShiftsTheRestAndLosesTheLast) {
  console::HeadlessHost host;
  host.key("X").key("\r");
  Edit edit;
  edit.initial = "abcde";
  edit.width = 5;
  edit.position = 1;
  edit.locks = 128;
  edit.run(host);
  EXPECT_EQ(edit.result, "Xabcd");
  EXPECT_EQ(edit.position, 2);
}

// Both edits share one run because the insert state lives in the console's lock bits, not in the
// editor's arguments. Ins sets bit 128 in the first edit and the second starts from it.
TEST(EditField, InsStaysSwitchedForTheNextEdit) {
  console::HeadlessHost host;
  host.extended(scan::insert).key("\r").key("X").key("\r");
  std::string first(10, ' ');
  std::string second(10, ' ');
  run_services(host, [&] {
    int shift = 0;
    int scan_code = 0;
    int character = 0;
    int position = 1;
    edit_field("abc", 7, 7, 0x0607, ' ', 1, 1, 0, 0, 0, 0, shift, scan_code, character, first,
               position);
    EXPECT_EQ(console::keyboard_locks(), 128);
    // The first edit has written its end position here, so the start must be set again.
    position = 1;
    edit_field("abc", 7, 7, 0x0607, ' ', 1, 1, 0, 0, 0, 0, shift, scan_code, character, second,
               position);
  });
  // The length 5 is given because a plain literal would end at its code 0.
  EXPECT_EQ(second.substr(0, 5), std::string("Xabc\0", 5));
}

TEST(EditField, FullFieldBeepsEndsBeyondAndHasNoCodeZero) {
  console::HeadlessHost host;
  host.key("Z").extended(scan::end).key("Z").key("\r");
  Edit edit;
  edit.initial = "abcde";
  edit.width = 5;
  edit.position = 5;
  edit.run(host);
  // Z overwrites the last cell, End goes one past the width, where typing only beeps.
  EXPECT_EQ(edit.result, "abcdZ");
  // Width + 1 is a valid cursor position: 6 for a field of 5.
  EXPECT_EQ(edit.position, 6);
  ASSERT_EQ(tones(host), 2U);  // one two-tone beep
  EXPECT_EQ(host.sound_log()[0].frequency_hz, 896);
  EXPECT_EQ(host.sound_log()[1].frequency_hz, 752);
}

// At cell 5 of 5 one beep gives 2 tones; at 6, beyond the field, two beeps give 4. The cursor
// stays put in both cases.
TEST(EditField, RightBeepsAtTheLastCellAndTwiceBeyond) {
  struct Case {
    int position;
    std::size_t tones;
  };
  for (const Case c : {Case{5, 2}, Case{6, 4}}) {
    SCOPED_TRACE(c.position);
    console::HeadlessHost host;
    host.extended(scan::right).key("\r");
    Edit edit;
    edit.initial = "abcde";
    edit.width = 5;
    edit.position = c.position;
    edit.run(host);
    EXPECT_EQ(edit.position, c.position);
    EXPECT_EQ(tones(host), c.tones);
  }
}

// Position 6 of a 5-wide field has no character under it, so Del changes nothing and beeps once.
TEST(EditField, DelBeyondTheWidthBeeps) {
  console::HeadlessHost host;
  host.extended(scan::del).key("\r");
  Edit edit;
  edit.initial = "abcde";
  edit.width = 5;
  edit.position = 6;
  edit.run(host);
  EXPECT_EQ(edit.result, "abcde");
  EXPECT_EQ(tones(host), 2U);
}

// With no text the code 0 takes cell 1 and the other 62 cells keep the pad, so a caller that reads
// up to the code 0 gets an empty string.
TEST(EditField, AllBlankFieldEndsWithCodeZeroFirst) {
  console::HeadlessHost host;
  host.key("\r");
  Edit edit;
  edit.initial = "";
  edit.run(host);
  ASSERT_EQ(edit.result.size(), 63U);
  EXPECT_EQ(edit.result[0], '\0');
  EXPECT_EQ(edit.result.substr(1), std::string(62, ' '));
  EXPECT_EQ(edit.position, 1);
}

TEST(EditField, CodeZeroFollowsTheLastCharacter) {
  console::HeadlessHost host;
  host.key("\r");
  Edit edit;
  edit.initial = "*.*";
  edit.run(host);
  EXPECT_EQ(edit.result.substr(0, 5), std::string("*.*\0 ", 5));
  EXPECT_EQ(edit.position, 1);
}

// The pad plays the part of the blank: End skips the four underscores and stops at 3, just after
// "b". The code 0 replaces the first of them in the result, leaving three.
TEST(EditField, PadCharacterFillsAndCounts) {
  console::HeadlessHost host;
  console::Screen shown;
  // The snapshot comes before End is delivered, so it shows the field as first drawn.
  host.snapshot(shown).extended(scan::end).key("\r");
  Edit edit;
  edit.initial = "ab";
  edit.pad = '_';
  edit.width = 6;
  edit.position = 1;
  edit.run(host);
  EXPECT_TRUE(text_at(shown, 4, 15, "ab____"));
  EXPECT_TRUE(attribute_at(shown, 4, 15, 6, 0x71));
  EXPECT_EQ(edit.result, std::string("ab\0___", 6));
  EXPECT_EQ(edit.position, 3);
}

// Extended keys report character 0 and are told apart by scan code. Control keys report the scan
// code of their letter and shift 4 for Ctrl.
TEST(EditField, EndingKeys) {
  struct Case {
    const char* name;
    std::string key;
    int extended_exit;
    int ctrl_exit;
    int scan;
    int character;
    int shift;
  };
  const Case cases[] = {
      {"Esc", "\x1b", 0, 0, 1, 27, 0},
      {"F1", ext(scan::f1), 0, 0, 59, 0, 0},
      {"F5", ext(scan::f5), 0, 0, 63, 0, 0},
      {"Page Up", ext(scan::page_up), 0, 0, 73, 0, 0},
      {"Up", ext(scan::up), 0, 0, 72, 0, 0},
      {"Home with the extended exit", ext(scan::home), 1, 0, 71, 0, 0},
      {"Ctrl+A with the Ctrl exit", "\x01", 0, 1, 30, 1, 4},
      {"Ctrl+C with the Ctrl exit", "\x03", 0, 1, 46, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::HeadlessHost host;
    // No Enter follows, so the key itself has to end the edit.
    host.key(c.key);
    Edit edit;
    edit.position = 2;
    edit.extended_exit = c.extended_exit;
    edit.ctrl_exit = c.ctrl_exit;
    edit.run(host);
    EXPECT_EQ(edit.scan, c.scan);
    EXPECT_EQ(edit.character, c.character);
    EXPECT_EQ(edit.shift, c.shift);
    // The ending key neither moves the cursor nor changes the text.
    EXPECT_EQ(edit.position, 2);
    EXPECT_EQ(edit.text(), "*.*");
  }
}

// Del turns "abc" into "bc", Ins switches mode, X makes "Xbc" with the cursor on 2, and Left then
// ends the edit without moving.
TEST(EditField, InsAndDelStillEditWithTheExtendedExit) {
  console::HeadlessHost host;
  host.extended(scan::del).extended(scan::insert).key("X").extended(scan::left);
  Edit edit;
  edit.initial = "abc";
  edit.position = 1;
  edit.extended_exit = 1;
  edit.run(host);
  EXPECT_EQ(edit.text(), "Xbc");
  EXPECT_EQ(edit.scan, scan::left);
  EXPECT_EQ(edit.position, 2);
}

// The flag makes Tab a typed character, yet Enter, also a control code, still ends the edit.
TEST(EditField, ControlCharactersTypedWithTheFlag) {
  console::HeadlessHost host;
  host.key("\t").key("\r");
  Edit edit;
  edit.initial = "ab";
  edit.position = 3;
  edit.control_characters = 1;
  edit.run(host);
  EXPECT_EQ(edit.text(), "ab\t");
}

TEST(EditField, CtrlCBeepsAndTheEditGoesOn) {
  console::HeadlessHost host;
  host.interrupt().key("x").key("\r");
  Edit edit;
  edit.initial = "ab";
  edit.position = 3;
  edit.control_characters = 1;  // even so, Ctrl+C is not typed into the field
  edit.run(host);
  EXPECT_EQ(edit.text(), "abx");
  ASSERT_EQ(tones(host), 2U);
  EXPECT_EQ(host.sound_log()[0].frequency_hz, 896);
}

// The status comes back in position. With width 256 refused, a cursor can end no higher than 256,
// so 257 and above cannot be mistaken for one.
TEST(EditField, Errors) {
  struct Case {
    const char* name;
    std::string initial;
    int width;
    int page;
    int status;
  };
  const Case cases[] = {
      {"width 0", "", 0, 0, 257},
      {"width 256", "", 256, 0, 257},
      {"text longer than the field", "abcdef", 5, 0, 258},
      {"page 4", "abc", 5, 4, 259},
      {"page -1", "abc", 5, -1, 259},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::HeadlessHost host;
    Edit edit;
    edit.initial = c.initial;
    edit.width = c.width;
    edit.page = c.page;
    // No key is queued: a refused call has to return before it waits for one.
    edit.run(host);
    EXPECT_EQ(edit.position, c.status);
    EXPECT_EQ(edit.shift, -1);
    EXPECT_EQ(edit.scan, -1);
    EXPECT_EQ(edit.result, std::string(static_cast<std::size_t>(c.width), '#'));
  }
}

TEST(EditField, CursorShapesOfTheTwoModes) {
  console::HeadlessHost host;
  std::vector<console::CursorView> cursors;
  // Runs between the keys around it, so it sees the cursor while the editor waits for the next
  // key.
  const auto look = [&](const console::Screen&) { cursors.push_back(host.cursor()); };
  host.then(look).key("a").then(look).extended(scan::insert).then(look).key("\r");
  Edit edit;
  edit.initial = "";
  edit.position = 1;
  edit.run(host);
  using console::CursorShape;
  // Typing "a" moves the cursor one column; Ins changes its shape and leaves it in place.
  EXPECT_EQ(cursors, (std::vector<console::CursorView>{{4, 15, true, CursorShape::block},
                                                       {4, 16, true, CursorShape::block},
                                                       {4, 16, true, CursorShape::underline}}));
  EXPECT_FALSE(host.cursor().visible);
}

TEST(EditField, FieldIsRedrawnAfterEveryKey) {
  console::HeadlessHost host;
  console::Screen shown;
  host.key("\b").snapshot(shown).key("\r");
  Edit edit;
  edit.initial = "abc";
  edit.position = 4;
  edit.run(host);
  // The blank in the third cell shows that the deleted "c" was cleared from the screen too.
  EXPECT_TRUE(text_at(shown, 4, 15, "ab "));
}

}  // namespace
}  // namespace lorrin
