// Start-up and the main screen: the palettes, "/B", the free bytes, the path line, the prompt's
// cursor shapes, the end through Esc.
#include <gtest/gtest.h>

#include <vector>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "lorrin/lorrin.h"
#include "viewer_fixture.h"

namespace lorrin::testing {
namespace {

using console::testing::attribute_at;
using console::testing::matches_golden;
using console::testing::text_at;

// The tests script their keys and screens first, and the viewer plays that script only inside
// run(). A reference from shot() is therefore worth reading only after run() has returned.
class StartUp : public ViewerTest {};

TEST_F(StartUp, MainScreenOnAColourAdapter) {
  host_.set_adapter(7);
  const console::Screen& main = shot();
  type("\x1b");
  EXPECT_EQ(run().outcome, console::RunOutcome::ended);
  // The tree's path differs from run to run, so it is replaced before the comparison with the
  // stored screen.
  EXPECT_TRUE(matches_golden(with_tree_path(main), LORRIN_GOLDEN_DIR "/main_screen.txt"));
  EXPECT_TRUE(text_at(main, 1, 3, "F1=Help"));
  EXPECT_TRUE(text_at(main, 1, 70, "64726Mem"));
  EXPECT_TRUE(text_at(main, 4, 15, "*.*"));
  EXPECT_TRUE(attribute_at(main, 22, 9, 5, 0x70));
}

TEST_F(StartUp, SlashBAnywhereInTheTailGivesTheMonochromeSet) {
  // The same adapter code as in the colour test, so the monochrome attributes below can only come
  // from the switch.
  host_.set_adapter(7);
  const console::Screen& main = shot();
  type("\x1b");
  // The switch is found behind a file name, in lower case and with a letter after it.
  EXPECT_EQ(run("notes.txt /bw").outcome, console::RunOutcome::ended);
  // Foreground equals background in 0x77, as in 0x00 below, so these cells look blank whatever
  // character they hold.
  EXPECT_TRUE(attribute_at(main, 1, 1, 2, 0x77));    // bar_fill
  EXPECT_TRUE(attribute_at(main, 1, 3, 3, 0x70));    // bar_text
  EXPECT_TRUE(attribute_at(main, 1, 6, 1, 0x70));    // bar_hotkey
  EXPECT_TRUE(attribute_at(main, 2, 1, 80, 0x07));   // frame
  EXPECT_TRUE(attribute_at(main, 4, 8, 1, 0x07));    // label_hotkey
  EXPECT_TRUE(attribute_at(main, 4, 15, 63, 0x07));  // field_text
  EXPECT_TRUE(attribute_at(main, 10, 6, 70, 0x00));  // panel_fill
}

TEST_F(StartUp, AMonochromeAdapterCodeGivesTheMonochromeSet) {
  // No command tail here: the adapter code alone selects the set.
  host_.set_adapter(1);
  const console::Screen& main = shot();
  type("\x1b");
  run();
  EXPECT_TRUE(attribute_at(main, 1, 1, 2, 0x77));
  EXPECT_TRUE(attribute_at(main, 10, 6, 70, 0x00));
}

TEST_F(StartUp, ThePromptsCursorIsABlockAndAnUnderlineInInsertMode) {
  using console::CursorShape;
  using console::CursorView;
  write_file("text.txt", "some text\r\n");
  for (const int adapter : {7, 4, 1}) {
    SCOPED_TRACE(adapter);
    // A host for each adapter, so that no keys or cursor state carry over; the fixture's run()
    // would play host_ instead.
    console::HeadlessHost host;
    host.set_adapter(adapter);
    std::vector<CursorView> cursors;
    const auto look = [&](const console::Screen&) { cursors.push_back(host.cursor()); };
    // The cursor starts in the field's first cell, so Ctrl+End alone empties it.
    host.then(look).extended(ctrl_end).type("t").then(look);
    host.extended(console::scan::insert).then(look).extended(console::scan::insert).then(look);
    // Completes the "t" typed above to text.txt. The first Esc leaves the view, the second ends
    // the viewer at the prompt.
    host.type("ext.txt\r").then(look).type("\x1b").then(look).type("\x1b");
    console::run_headless(
        host, [] { lorrin::run(""); }, "lorrin");
    EXPECT_EQ(cursors, (std::vector<CursorView>{
                           {4, 15, true, CursorShape::block},      // overwrite
                           {4, 16, true, CursorShape::block},      // after a character
                           {4, 16, true, CursorShape::underline},  // Ins: insert
                           {4, 16, true, CursorShape::block},      // Ins again
                           {1, 1, false, CursorShape::standard},   // the view hides it
                           {4, 15, true, CursorShape::block},      // the next prompt
                       }));
  }
}

TEST_F(StartUp, AFieldFilledToItsLastCellFallsBackToTheInitialText) {
  write_file("only.txt", "only\r\n");
  // The field is 63 cells wide, columns 15 to 77.
  type(std::string(63, 'x'));
  type("\r");
  const console::Screen& list = shot();
  type("\x1b\x1b");
  run();
  // No room for the end mark: the prompt takes "*.*" again, which lists the file.
  EXPECT_TRUE(text_at(list, 1, 47, " 1 Files"));
  EXPECT_TRUE(text_at(list, 9, 7, "only.txt"));
}

TEST_F(StartUp, EscAtThePromptEndsWithAClearedScreen) {
  type("\x1b");
  const console::RunResult result = run();
  EXPECT_EQ(result.outcome, console::RunOutcome::ended);
  EXPECT_EQ(result.exit_status, 0);
  // The host's screen as the run left it; a shot would need the viewer to be waiting for a key.
  const console::Screen& last = host_.screen();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(row_text(last, row), "") << row;
    // Blank text alone would also pass on cells left in another colour.
    EXPECT_TRUE(attribute_at(last, row, 1, 80, 0x07)) << row;
  }
}

}  // namespace
}  // namespace lorrin::testing
