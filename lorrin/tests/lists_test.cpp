// The file list of a pattern and the directory and drive list on a temporary tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "deep_directory.h"
#include "lorrin/services/system_services.h"
#include "viewer_fixture.h"

namespace lorrin::testing {
namespace {

using console::scan::down;
using console::scan::f5;
using console::scan::right;
using console::testing::attribute_at;
using console::testing::text_at;
using lorrin::testing::DeepDirectory;

class Lists : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    write_file("Beta.TXT", "beta\r\n");
    write_file("alpha.txt", "alpha line\r\n");
    write_file("notes", "no extension\r\n");
    write_file("notes.txt", "with extension\r\n");
    write_file("9lives.txt", "digits first\r\n");
    make_directory("Sub");
    make_directory("archive");
    write_file("Sub/inner.txt", "inner\r\n");
  }

  // The path line the viewer shows for a directory of the tree ("" for the root of the tree).
  [[nodiscard]] std::string path_line(const std::string& below) const {
    std::string path = "C:" + root_.string();
    if (!below.empty()) path += "/" + below;
    for (char& c : path) {
      if (c == '/') c = '\\';
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return path;
  }
};

TEST_F(Lists, APatternListsTheMatchingFilesInLowerCaseAndAscendingOrder) {
  answer_prompt("*.txt");
  const console::Screen& list = shot();
  type("\x1b");
  const console::Screen& back = shot();
  type("\x1b");
  EXPECT_EQ(run().outcome, console::RunOutcome::ended);

  EXPECT_TRUE(text_at(list, 1, 47, " 4 Files"));
  // Twelve rows a column, 13 cells an entry, from (9, 7): digits before letters.
  EXPECT_TRUE(text_at(list, 9, 7, "9lives.txt   "));
  EXPECT_TRUE(text_at(list, 10, 7, "alpha.txt    "));
  EXPECT_TRUE(text_at(list, 11, 7, "beta.txt     "));
  EXPECT_TRUE(text_at(list, 12, 7, "notes.txt    "));
  EXPECT_TRUE(attribute_at(list, 9, 7, 13, 0x0F));   // the selection
  EXPECT_TRUE(attribute_at(list, 10, 7, 13, 0x70));  // the other entries
  // Esc: the list goes, the prompt offers "*.*" again.
  EXPECT_TRUE(text_at(back, 9, 7, "             "));
  EXPECT_TRUE(text_at(back, 4, 15, "*.*  "));
  EXPECT_TRUE(text_at(back, 1, 47, "        "));
}

TEST_F(Lists, ANameWithoutExtensionSortsFirst) {
  answer_prompt("notes*");
  const console::Screen& list = shot();
  type("\x1b\x1b");
  run();
  EXPECT_TRUE(text_at(list, 1, 47, " 2 Files"));
  EXPECT_TRUE(text_at(list, 9, 7, "notes        "));
  EXPECT_TRUE(text_at(list, 10, 7, "notes.txt    "));
}

TEST_F(Lists, AChosenFileIsOpenedByItsRealName) {
  answer_prompt("*.TXT");
  keys(down, 2);  // beta.txt, really Beta.TXT
  type("\r");
  const console::Screen& view = shot();
  type("\x1b\x1b");
  run();
  EXPECT_EQ(row_text(view, 2), "beta");
}

TEST_F(Lists, AChosenFileInASubdirectoryIsJoinedToThePatternsDirectory) {
  answer_prompt("sub\\*.*");
  type("\r");
  const console::Screen& view = shot();
  type("\x1b\x1b");
  run();
  EXPECT_EQ(row_text(view, 2), "inner");
}

TEST_F(Lists, ANameThatReadsAsAPathIsOpenedAsItStands) {
  write_file("c:notes", "colon in the name\r\n");
  write_file("sub\\inner.txt", "backslash in the name\r\n");
  make_directory("c:dir");
  write_file("c:dir/in.txt", "in c:dir\r\n");
  answer_prompt("*notes");  // c:notes, notes
  type("\r");
  const console::Screen& colon = shot();
  type("\x1b");
  answer_prompt("*inner*");  // only the name with the backslash: Sub's inner.txt is below
  type("\r");
  const console::Screen& backslash = shot();
  type("\x1b");
  key(f5);
  keys(down, 4);  // "..", [-A-], [-B-], ARCHIVE, C:DIR
  type("\ry");
  answer_prompt("in.txt");
  const console::Screen& entered = shot();
  type("\x1b\x1b");
  run();
  EXPECT_EQ(row_text(colon, 2), "colon in the name");
  EXPECT_EQ(row_text(backslash, 2), "backslash in the name");
  EXPECT_EQ(row_text(entered, 2), "in c:dir");
  EXPECT_EQ(std::filesystem::current_path(), root_ / "c:dir");
}

TEST_F(Lists, TheDirectoryListAndItsConfirmation) {
  key(f5);
  const console::Screen& list = shot();
  keys(down, 4);  // "..", [-A-], [-B-], ARCHIVE, SUB
  type("\r");
  const console::Screen& question = shot();
  type("n");
  const console::Screen& again = shot();
  type("\r");
  type("x");  // any other key asks again
  const console::Screen& asked_again = shot();
  type("y");
  const console::Screen& changed = shot();
  type("\x1b");
  EXPECT_EQ(run().outcome, console::RunOutcome::ended);

  EXPECT_TRUE(text_at(list, 1, 47, " 5 Dirs"));
  EXPECT_TRUE(text_at(list, 9, 7, "..           "));
  EXPECT_TRUE(text_at(list, 10, 7, "[-A-]        "));
  EXPECT_TRUE(text_at(list, 11, 7, "[-B-]        "));
  EXPECT_TRUE(text_at(list, 12, 7, "ARCHIVE      "));
  EXPECT_TRUE(text_at(list, 13, 7, "SUB          "));
  EXPECT_TRUE(attribute_at(list, 12, 7, 13, 0x71));  // field_text for directories

  EXPECT_TRUE(text_at(question, 8, 21, "Do you wish to change to this directory? Y"));
  EXPECT_TRUE(text_at(question, 4, 15, "SUB "));
  EXPECT_TRUE(text_at(question, 7, 20, "┌"));
  // N: the same list, page and selection.
  EXPECT_TRUE(attribute_at(again, 13, 7, 13, 0x0F));
  EXPECT_TRUE(text_at(again, 8, 21, "─────────"));  // the list box again, no question
  EXPECT_TRUE(text_at(asked_again, 8, 21, "Do you wish to change to this directory? "));
  EXPECT_TRUE(text_at(changed, 7, 5, path_line("Sub")));
  EXPECT_TRUE(text_at(changed, 9, 7, "             "));
  EXPECT_EQ(std::filesystem::current_path(), root_ / "Sub");
}

TEST_F(Lists, ADirectoryWhoseNameSortsBeforeBlanksKeepsItsEntry) {
  make_directory("\x01 first");  // code 1 sorts before the blank entries of the list
  make_directory("!bang");
  key(f5);
  const console::Screen& list = shot();
  keys(down, 3);
  type("\ry");
  const console::Screen& changed = shot();
  type("\x1b");
  run();
  EXPECT_TRUE(text_at(list, 1, 47, " 7 Dirs"));
  EXPECT_TRUE(text_at(list, 9, 7, "..           "));
  EXPECT_TRUE(text_at(list, 10, 7, "[-A-]        "));
  EXPECT_TRUE(text_at(list, 11, 7, "[-B-]        "));
  EXPECT_TRUE(text_at(list, 12, 7, "☺ FIRST      "));
  EXPECT_TRUE(text_at(list, 13, 7, "!BANG        "));
  EXPECT_TRUE(text_at(list, 14, 7, "ARCHIVE      "));
  EXPECT_TRUE(text_at(list, 15, 7, "SUB          "));
  EXPECT_TRUE(text_at(changed, 7, 5, path_line("") + "\\☺ FIRST"));
  EXPECT_EQ(std::filesystem::current_path(), root_ / "\x01 first");
}

TEST_F(Lists, TheParentEntryAndEscAtTheQuestion) {
  std::filesystem::current_path(root_ / "Sub");
  key(f5);
  const console::Screen& list = shot();
  type("\r");  // ".."
  type("\x1b");
  const console::Screen& kept = shot();
  key(f5);
  type("\r");
  type("\r");  // Enter answers Y
  const console::Screen& parent = shot();
  type("\x1b");
  run();
  EXPECT_TRUE(text_at(list, 1, 47, " 3 Dirs"));  // no subdirectories: the three extra entries
  EXPECT_TRUE(text_at(kept, 7, 5, path_line("Sub")));
  EXPECT_TRUE(text_at(kept, 1, 47, " 3 Dirs"));  // Esc leaves the count standing
  EXPECT_TRUE(text_at(parent, 7, 5, path_line("")));
  EXPECT_EQ(std::filesystem::current_path(), root_);
}

TEST_F(Lists, TheParentOfAChosenDriveRootIsTheRootItself) {
  ASSERT_TRUE(set_drive_root(root_.string()));
  std::filesystem::current_path(root_ / "Sub");
  key(f5);
  type("\ry");  // ".." of Sub: the root
  const console::Screen& root = shot();
  key(f5);
  type("\ry");  // ".." of the root
  const console::Screen& still = shot();
  answer_prompt("..\\..\\*.*");
  const console::Screen& list = shot();
  type("\x1b\x1b");
  run();
  EXPECT_TRUE(text_at(root, 7, 5, "C:\\ "));
  EXPECT_TRUE(text_at(still, 7, 5, "C:\\ "));
  EXPECT_TRUE(text_at(list, 9, 7, "9lives.txt   "));  // the root's own files
  EXPECT_EQ(std::filesystem::current_path(), root_);
}

TEST_F(Lists, ADiskDriveIsNeverReady) {
  key(f5);
  key(down);  // [-A-]
  type("\r\r");
  const console::Screen& message = shot();
  type(" ");
  const console::Screen& prompt = shot();
  type("\x1b");
  run();
  EXPECT_TRUE(text_at(message, 1, 47, "DRIVE NOT READY"));
  EXPECT_TRUE(attribute_at(message, 1, 47, 15, 0x3F));
  EXPECT_TRUE(text_at(message, 4, 15, " Insert disk, press any key when ready..."));
  EXPECT_TRUE(text_at(prompt, 1, 47, "               "));
  EXPECT_TRUE(text_at(prompt, 7, 5, path_line("")));
  EXPECT_EQ(std::filesystem::current_path(), root_);
}

TEST_F(Lists, GoingUpFromADeepDirectoryLeavesNoPartOfItsPathBehind) {
  // A path as long as the line can show (70 of its 71 cells), and one that needs "..." in front.
  const std::size_t name_length = 70 - path_line("Sub").size() - 1;
  ASSERT_GT(name_length, 8U) << "the temporary directory's path is too long for this test";
  const std::string deep(name_length, 'd');
  make_directory("Sub/" + deep + "/" + deep);
  std::filesystem::current_path(root_ / "Sub" / deep / deep);
  const console::Screen& deepest = shot();
  key(f5);
  type("\ry");  // ".."
  const console::Screen& up_one = shot();
  key(f5);
  type("\ry");
  const console::Screen& up_two = shot();
  type("\x1b");
  run();
  // Columns 5 to 80: the path erased up to column 75, then the frame's blanks and its edge.
  const auto line = [](const std::string& path) {
    return path + std::string(71 - path.size(), ' ') + "    │";
  };
  EXPECT_TRUE(text_at(deepest, 7, 5, "..."));
  EXPECT_TRUE(text_at(deepest, 7, 72, "DDDD    │"));  // the path's end, in column 75
  const std::string one = path_line("Sub/" + deep);
  ASSERT_EQ(one.size(), 70U);
  EXPECT_TRUE(text_at(up_one, 7, 5, line(one)));
  EXPECT_TRUE(text_at(up_two, 7, 5, line(path_line("Sub"))));
}

TEST_F(Lists, ADirectoryRemovedFromOutsideGivesWayToItsParent) {
  key(f5);
  keys(down, 4);  // "..", [-A-], [-B-], ARCHIVE, SUB
  type("\ry");
  answer_prompt("inner.txt");
  // Another program removes Sub while its file is shown.
  host_.then([this](const console::Screen&) { std::filesystem::remove_all(root_ / "Sub"); });
  type("\x1b");  // leave the view: a new pass
  const console::Screen& pass = shot();
  type("\x1b");
  EXPECT_EQ(run().outcome, console::RunOutcome::ended);
  EXPECT_TRUE(text_at(pass, 4, 15, "*.* "));
  EXPECT_TRUE(text_at(pass, 7, 5, path_line("") + " "));
  EXPECT_EQ(std::filesystem::current_path(), root_);
}

// The viewer's directory removed from outside: the services move up to the nearest directory
// that still exists, and the path line follows at once, so ".." is the parent of the one shown.
TEST_F(Lists, ThePathLineFollowsTheDirectoryInUseWhenItsOwnIsRemoved) {
  make_directory("Gone/Inner");
  make_directory("Gone/Other");
  std::filesystem::current_path(root_ / "Gone" / "Inner");
  host_.then([this](const console::Screen&) { std::filesystem::remove(root_ / "Gone" / "Inner"); });
  key(f5);
  const console::Screen& list = shot();
  type("\ry");  // ".."
  const console::Screen& parent = shot();
  type("\x1b");
  run();
  EXPECT_TRUE(text_at(list, 7, 5, path_line("Gone") + " "));
  EXPECT_TRUE(text_at(list, 9, 7, "..  "));
  EXPECT_TRUE(text_at(list, 12, 7, "OTHER "));
  EXPECT_TRUE(text_at(parent, 7, 5, path_line("") + " "));
  EXPECT_EQ(std::filesystem::current_path(), root_);
}

TEST_F(Lists, APatternListsTheDirectoryInUseUnderItsOwnPathWhenTwoLevelsAreRemoved) {
  make_directory("Gone/Inner");
  std::filesystem::current_path(root_ / "Gone" / "Inner");
  host_.then([this](const console::Screen&) { std::filesystem::remove_all(root_ / "Gone"); });
  answer_prompt("*.*");
  const console::Screen& list = shot();
  type("\x1b\x1b");
  run();
  EXPECT_TRUE(text_at(list, 7, 5, path_line("") + " "));
  EXPECT_TRUE(text_at(list, 9, 7, "9lives.txt   "));
}

// Started in a directory whose absolute path is longer than 4,096 bytes: files are found,
// directories listed and ".." moves, as anywhere else.
TEST_F(Lists, ADeepStartWorksLikeAnyOther) {
  const std::string level(250, 'd');
  const DeepDirectory tree(level, 18);
  ASSERT_TRUE(tree.made());
  ASSERT_EQ(mkdir("Down", 0755), 0);
  std::ofstream("deep.txt") << "deep line\r\n";
  answer_prompt("*.*");
  const console::Screen& files = shot();
  type("\r");
  const console::Screen& shown = shot();
  type("\x1b");
  key(f5);
  const console::Screen& dirs = shot();
  type("\ry");  // ".."
  const console::Screen& up = shot();
  type("\x1b");
  run();
  EXPECT_TRUE(text_at(files, 1, 47, " 1 Files"));
  EXPECT_TRUE(text_at(files, 9, 7, "deep.txt "));
  EXPECT_TRUE(text_at(shown, 2, 1, "deep line "));
  EXPECT_TRUE(text_at(dirs, 1, 47, " 4 Dirs"));
  EXPECT_TRUE(text_at(dirs, 12, 7, "DOWN "));
  EXPECT_TRUE(text_at(up, 7, 72, "DDDD    "));  // the end of the path, one level up
  EXPECT_EQ(std::filesystem::current_path().filename().string(), level);
  std::string below = std::filesystem::current_path().string().substr(root_.string().size());
  EXPECT_EQ(below.size(), 17 * (level.size() + 1));
}

TEST_F(Lists, SixtyOneEntriesShiftByOneColumn) {
  for (int i = 0; i < 61; ++i) {
    write_file("many/f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt", "x\r\n");
  }
  answer_prompt("many\\*.txt");
  keys(down, 59);  // entry 60, the last of the first page
  const console::Screen& page_end = shot();
  key(down);
  const console::Screen& shifted = shot();
  type("\x1b\x1b");
  run();
  EXPECT_TRUE(text_at(page_end, 1, 47, " 61 Files"));
  EXPECT_TRUE(text_at(page_end, 20, 59, "f59.txt      "));
  // The page moves on by one column of twelve: entries 13 to 61.
  EXPECT_TRUE(text_at(shifted, 9, 7, "f12.txt      "));
  EXPECT_TRUE(text_at(shifted, 9, 59, "f60.txt      "));
  EXPECT_TRUE(attribute_at(shifted, 9, 59, 13, 0x0F));
  EXPECT_TRUE(text_at(shifted, 10, 59, "             "));
}

}  // namespace
}  // namespace lorrin::testing
