// The recording reader: every fault of a file is reported with its line, never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/recording.h"

namespace {

using console::HostKey;
using console::parse_recording;
using console::RecordedEvent;

constexpr std::string_view header = "pcc-recording 1\nprogram kestrum 1.0.0\n";

TEST(RecordingReader, ReadsEveryKindOfEvent) {
  const std::string text = std::string(header) +
                           "0 adapter 7\n"
                           "5 time 3600055\n"
                           "5 none 3\n"
                           "9 now\n"
                           "20 keys c65 x68 i\n"
                           "21 push 440 22 1\n"
                           "21 pending 2\n"
                           "22 change 2500\n"
                           "30 stop 143 hung \\x5Cup\\x0A\n"
                           "30 shift 1\n"
                           "31 end\n";
  const auto read = parse_recording(text);
  ASSERT_TRUE(read.recording) << read.error;
  const auto& events = read.recording->events;
  // One event for each line after the header, in file order, so the indexes below follow the lines
  // of the text.
  ASSERT_EQ(events.size(), 11u);
  EXPECT_EQ(read.recording->program, "kestrum");
  EXPECT_EQ(read.recording->program_version, "1.0.0");
  EXPECT_EQ(events[0].kind, RecordedEvent::Kind::adapter);
  EXPECT_EQ(events[0].value, 7);
  EXPECT_EQ(events[0].line, 3);
  EXPECT_EQ(events[1].value, 3600055);
  // The number of a "none" line goes to count, not to value as with "adapter" or "time".
  EXPECT_EQ(events[2].count, 3);
  EXPECT_EQ(events[3].time_us, 9);
  // The letter gives the kind and the number the code: c65 is character 65, x68 is extended key
  // 68. The interrupt is a bare "i" and has code 0.
  const std::vector<HostKey> keys{
      {HostKey::Kind::character, 65}, {HostKey::Kind::extended, 68}, {HostKey::Kind::interrupt, 0}};
  EXPECT_EQ(events[4].keys, keys);
  EXPECT_EQ(events[5].frequency_hz, 440);
  EXPECT_EQ(events[5].units, 22);
  EXPECT_EQ(events[5].value, 1);
  EXPECT_EQ(events[7].value, 2500);
  EXPECT_EQ(events[8].value, 143);
  // The reason is the rest of the line, so its blank stands as it is; the backslash (\x5C) and the
  // line end (\x0A) have to be escaped.
  EXPECT_EQ(events[8].text, "hung \\up\n");
  EXPECT_EQ(events[9].kind, RecordedEvent::Kind::shift);
  EXPECT_EQ(events[9].value, 1);
  EXPECT_EQ(events[10].kind, RecordedEvent::Kind::end);
  // Each event is written back as the line it came from.
  EXPECT_EQ(console::event_line(events[4]), "20 keys c65 x68 i");
  EXPECT_EQ(console::event_line(events[8]), "30 stop 143 hung \\x5Cup\\x0A");
}

TEST(RecordingReader, TheViewersArgumentsAreUnescaped) {
  // The arguments line comes third, between the program line and the events. Its blanks are kept
  // and \x09 becomes a tab.
  const auto read =
      parse_recording("pcc-recording 1\nprogram lorrin 1.0.0\narguments /b x\\x09y\n");
  ASSERT_TRUE(read.recording) << read.error;
  EXPECT_EQ(read.recording->arguments, "/b x\ty");
}

// The viewer's file system answers: fields of any bytes, blanks and "-" included, on one line.
TEST(RecordingReader, FileSystemAnswersKeepEveryByteOfTheirFields) {
  // Chosen for what could break the line apart. Blanks separate fields, so one inside a field
  // becomes \x20. An empty field is written "-", and therefore a field that really is "-" must
  // become \x2D.
  const std::vector<std::string> fields{"read", "90001", "ok", "two words\r\n\\x", "", "-"};
  console::RecordingWriter writer("lorrin", "1.0.0", "");
  writer.fs(7, fields);
  EXPECT_EQ(writer.text(),
            "pcc-recording 2\nprogram lorrin 1.0.0\n"
            "7 fs read 90001 ok two\\x20words\\x0D\\x0A\\x5Cx - \\x2D\n");
  const auto read = parse_recording(writer.text());
  ASSERT_TRUE(read.recording) << read.error;
  // Read back, the two last fields are told apart again: "-" gives the empty one and \x2D gives
  // "-".
  ASSERT_EQ(read.recording->events.size(), 1u);
  EXPECT_EQ(read.recording->events[0].kind, RecordedEvent::Kind::fs);
  EXPECT_EQ(read.recording->events[0].fields, fields);
  EXPECT_EQ(console::event_line(read.recording->events[0]),
            "7 fs read 90001 ok two\\x20words\\x0D\\x0A\\x5Cx - \\x2D");
}

TEST(RecordingReader, AFaultyFileIsRefusedWithItsLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string h(header);
  // The fs cases need a header of version 2, as fs lines under version 1 are a fault of their own.
  const std::string h2 = "pcc-recording 2\nprogram lorrin 1.0.0\n";
  const Case cases[] = {
      {"", "line 1: the file ends early"},
      {"hello\n", "line 1: not a recording"},
      {"pcc-recording 3\nprogram kestrum 1.0.0\n", "line 1: format version 3 is not known"},
      {h + "5 fs ready 1\n", "line 3: fs lines came with format version 2"},
      {h2 + "5 fs\n", "line 3: fs without a question"},
      {h2 + "5 fs read  ok\n", "line 3: a field of the fs line is not escaped text"},
      {h2 + "5 fs read \\x2\n", "line 3: a field of the fs line is not escaped text"},
      {"pcc-recording 1\n", "line 2: the file ends early"},
      {"pcc-recording 1\nprogram kestrum\n", "line 2: the program line is not"},
      {h + "12 no", "line 3: the last line has no line end (cut off)"},
      {h + "1 now\n12 keys c300\n", "line 4: a key is not"},
      {h + "12 keys\n", "line 3: keys without a key"},
      {h + "12 none 0\n", "line 3: \"none\" has a missing or wrong number"},
      {h + "12 none 10000001\n", "line 3: \"none\" has a missing or wrong number"},
      {h + "12 none 007\n", "line 3: \"none\" has a missing or wrong number"},
      {h + "12 adapter 12\n", "line 3: \"adapter\" has a missing or wrong number"},
      {h + "12 shift 2\n", "line 3: \"shift\" has a missing or wrong number"},
      {h + "12 push 440 0 1\n", "line 3: \"push\" has a missing or wrong number"},
      {h + "12 push 440 22 2\n", "line 3: \"push\" has a missing or wrong number"},
      {h + "12 time -5\n", "line 3: \"time\" has a missing or wrong number"},
      {h + "12 now 5\n", "line 3: more on the line than \"now\" takes"},
      {h + "99999999999999999999 now\n", "line 3: no time in microseconds"},
      {h + "now\n", "line 3: no time in microseconds"},
      {h + "5 now\n4 now\n", "line 4: the time goes backwards"},
      {h + "5 end\n6 now\n", "line 4: an event after the end line"},
      {h + "5 jump 3\n", "line 3: unknown event \"jump\""},
      {h + "5 now\r\n", "line 3: a byte a recording never holds"},
      {h + "5 stop 1 \\x4\n", "line 3: the stop's reason is not escaped text"},
      {h + std::string("5 n\0w\n", 6), "line 3: a byte a recording never holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = parse_recording(c.text);
    EXPECT_FALSE(read.recording);
    // Only the beginning is compared, so a message may go on with details after the text given
    // here.
    EXPECT_TRUE(read.error.starts_with(c.error)) << read.error;
  }
}

TEST(RecordingWriter, CountsEmptyPollsAndWritesTheHeader) {
  console::RecordingWriter writer("lorrin", "1.0.0", "/B");
  // An empty poll writes no line of its own; it is only counted. The next event brings the count
  // out first, under its own time, so two polls before now(40) become "40 none 2" ahead of "40
  // now".
  writer.empty_poll();
  writer.empty_poll();
  writer.now(40);
  const std::vector<HostKey> esc{{HostKey::Kind::character, 27}};
  writer.keys(50, esc);
  writer.empty_poll();
  // Brings out the poll still counted before the end line is written. It gets 50, the time of the
  // last event, and not the 60 of the end that follows.
  writer.settle();
  writer.end(60);
  // The writer's header is always version 2, even with no fs line in the recording, and the
  // arguments line is there because the arguments are not empty.
  EXPECT_EQ(writer.text(),
            "pcc-recording 2\n"
            "program lorrin 1.0.0\n"
            "arguments /B\n"
            "40 none 2\n"
            "40 now\n"
            "50 keys c27\n"
            "50 none 1\n"
            "60 end\n");
}

}  // namespace
