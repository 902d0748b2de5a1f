// One output event of a cast: JSON text of what the terminal was sent.
#include <gtest/gtest.h>

#include <string>

#include "cast.h"

namespace {

TEST(CastEvent, TheOutputIsJsonTextAndACutCharacterWaitsForTheNextPiece) {
  struct Case {
    std::string bytes;
    std::string event;
    std::string left;
  };
  // In "a\xe2\x95" the last two bytes begin a three-byte character, so only "a" goes out and they
  // stay in pending. \xff can begin no character, so it becomes U+FFFD (ef bf bd) at once.
  const Case cases[] = {
      {"ab", "[1.500000, \"o\", \"ab\"]\n", ""},
      {"\x1b[2J\r\n", "[1.500000, \"o\", \"\\u001b[2J\\u000d\\u000a\"]\n", ""},
      {"\"\\\x7f", "[1.500000, \"o\", \"\\\"\\\\\\u007f\"]\n", ""},
      {"\xe2\x95\x90", "[1.500000, \"o\", \"\xe2\x95\x90\"]\n", ""},
      {"a\xe2\x95", "[1.500000, \"o\", \"a\"]\n", "\xe2\x95"},
      {"\xff", "[1.500000, \"o\", \"\xef\xbf\xbd\"]\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string pending;
    EXPECT_EQ(replay::cast_event(1.5, pending, c.bytes), c.event);
    EXPECT_EQ(pending, c.left);
  }
  // The two bytes kept are joined with \x90 to the whole character, and pending is emptied.
  std::string pending = "\xe2\x95";
  EXPECT_EQ(replay::cast_event(2, pending, "\x90"), "[2.000000, \"o\", \"\xe2\x95\x90\"]\n");
  EXPECT_EQ(pending, "");
}

}  // namespace
