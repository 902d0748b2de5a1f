// When the 40-column screen uses the DEC double-width line, and the bytes that set it.
#include "double_width.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace console {
namespace {

// Tests the decision and the bytes apart, each through callbacks instead of the real process: one
// looks up variables, the other spells cursor moves. The results therefore do not depend on the
// terminal the tests run in.
TEST(DoubleWidth, ChosenByTheTerminalAndTheSetting) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    bool doubled;
  };
  for (const Case& c : {
           Case{"nothing known", {}, false},
           Case{"xterm", {{"XTERM_VERSION", "XTerm(379)"}}, true},
           Case{"VTE", {{"VTE_VERSION", "7006"}}, true},
           Case{"Konsole", {{"KONSOLE_VERSION", "220401"}}, true},
           Case{"xterm, empty", {{"XTERM_VERSION", ""}}, false},
           Case{"tmux in xterm", {{"XTERM_VERSION", "XTerm(379)"}, {"TMUX", "/tmp/t,1,0"}}, false},
           Case{"screen in VTE", {{"VTE_VERSION", "7006"}, {"STY", "1.pts-0"}}, false},
           Case{"forced on", {{"PCC_DOUBLE_WIDTH", "1"}}, true},
           Case{"forced on in tmux", {{"PCC_DOUBLE_WIDTH", "1"}, {"TMUX", "x"}}, true},
           Case{"forced off", {{"PCC_DOUBLE_WIDTH", "0"}, {"VTE_VERSION", "7006"}}, false},
           Case{"another value", {{"PCC_DOUBLE_WIDTH", "yes"}, {"VTE_VERSION", "7006"}}, true},
       }) {
    SCOPED_TRACE(c.name);
    // An absent variable gives nullptr and an empty one "", as getenv does, so the row with an
    // empty XTERM_VERSION tests a different case from "nothing known".
    EXPECT_EQ(double_width_lines([&](const char* name) -> const char* {
                const auto found = c.environment.find(name);
                return found == c.environment.end() ? nullptr : found->second.c_str();
              }),
              c.doubled);
  }
}

TEST(DoubleWidth, LineWidthSequence) {
  const auto move = [](int row) { return "<" + std::to_string(row) + ">"; };
  // ESC 7 saves the cursor and ESC 8 restores it, so the moves between do not displace it. The
  // literal is split because \x takes in all hex digits that follow: \x1b7 would be one escape.
  EXPECT_EQ(line_width_sequence({1, 3}, true, move),
            "\x1b"
            "7<1>\x1b#6<3>\x1b#6\x1b"
            "8");
  EXPECT_EQ(line_width_sequence({25}, false, move),
            "\x1b"
            "7<25>\x1b#5\x1b"
            "8");
  // With no rows, not even the save and restore are sent.
  EXPECT_EQ(line_width_sequence({}, true, move), "");
}

}  // namespace
}  // namespace console
