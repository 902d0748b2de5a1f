// The system and file services on a temporary directory tree: drives, directories, listings
// with mixed case, blanks, long and hidden names, things that are not files, opening files; the
// tick pause.
#include "lorrin/services/system_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "deep_directory.h"
#include "file_names.h"
#include "lorrin/services/string_services.h"
#include "services_fixture.h"
#include "unprivileged.h"

namespace lorrin {
namespace {

namespace fs = std::filesystem;
using lorrin::testing::DeepDirectory;
using lorrin::testing::run_services;
using lorrin::testing::run_unprivileged;
using lorrin::testing::UnprivilegedResult;

// The system gives this path with links resolved, which is why a test that enters linkdir expects
// to stand in Docs.
std::string current_directory() {
  return fs::current_path().string();
}

// The stream is a temporary that closes at the end of the statement, so the content is in the file
// before the caller goes on. The directory must exist already.
void write_file(const fs::path& path, std::string_view content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A tree in a new temporary directory, made the current directory for the test:
//   README.TXT readme.txt Notes.md "my file.txt" a_very_long_file_name.text .hidden noext
//   data.csv café.txt secret.txt (mode 000) link.txt -> noext, loop.txt -> loop.txt,
//   pipe.txt (a FIFO); directories Docs/ (inner.TXT), notes.txt/, "Sub Dir"/, .git/, and
//   linkdir -> Docs.
class FileTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before anything can fail, so that TearDown has a directory to return to.
    saved_ = current_directory();
    std::string name = (fs::temp_directory_path() / "lorrin-services-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in the string itself, so the string must be
    // writable and is used as the root only afterwards.
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    root_ = name;
    for (const char* file :
         {"README.TXT", "readme.txt", "Notes.md", "my file.txt", "a_very_long_file_name.text",
          ".hidden", "noext", "data.csv", "caf\xc3\xa9.txt", "secret.txt"}) {
      write_file(root_ / file, std::string("content of ") + file);
    }
    for (const char* dir : {"Docs", "notes.txt", "Sub Dir", ".git"})
      fs::create_directory(root_ / dir);
    write_file(root_ / "Docs" / "inner.TXT", "inner");
    // A link's target is read relative to the directory the link is in, so "noext" means the file
    // beside it, wherever the current directory is.
    fs::create_symlink("noext", root_ / "link.txt");
    // The link leads to itself, so following it fails and the services have to treat it as no
    // file.
    fs::create_symlink("loop.txt", root_ / "loop.txt");
    fs::create_directory_symlink("Docs", root_ / "linkdir");
    ASSERT_EQ(mkfifo((root_ / "pipe.txt").c_str(), 0600), 0);
    // Mode 000 does not keep the superuser from reading, so the tests that depend on it run their
    // calls as an unprivileged user.
    fs::permissions(root_ / "secret.txt", fs::perms::none);
    // From here on, the plain names the tests pass to the services mean files of this tree.
    fs::current_path(root_);
  }
  void TearDown() override {
    // The drive root outlives a test, and one test narrows it to a directory of its tree. It goes
    // back to "/" before that tree is removed, so the next test starts with the whole system as
    // drive C.
    EXPECT_TRUE(set_drive_root("/"));
    // The process leaves the tree before it is deleted, so that it does not stand in a directory
    // that is gone.
    fs::current_path(saved_);
    fs::remove_all(root_);
  }
  // The viewer's list: entry 0 the pattern, then `names` entries of 12 blanks and one more.
  static StringList blank_list(std::string_view pattern, int names) {
    StringList list{{std::string(pattern), ""}};
    for (int i = 0; i < names; ++i) list.push_back({std::string(13, ' '), ""});
    return list;
  }
  std::string saved_;
  fs::path root_;
};

TEST_F(FileTree, DrivesAreCAndTwoDisketteDrivesWithoutDiskettes) {
  struct Case {
    const char* drive;
    int valid;
    int ready;
  };
  // The services answer -1 for yes and 0 for no. An empty name is no valid drive but is ready, as
  // it stands for the current one; A and B are valid but never ready here, having no diskette.
  const Case cases[] = {{"c", -1, -1}, {"C:", -1, -1}, {"", 0, -1}, {"a", -1, 0},
                        {"B:", -1, 0}, {"d", 0, 0},    {"1", 0, 0}, {"z:", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drive);
    EXPECT_EQ(drive_is_valid(c.drive), c.valid);
    EXPECT_EQ(drive_is_ready(c.drive), c.ready);
  }
  EXPECT_EQ(current_drive_code(), 'C');
  // Choosing a drive without a diskette is ignored without an error, and C stays current.
  set_current_drive("A");
  EXPECT_EQ(current_drive_code(), 'C');
  EXPECT_GE(system_version(), 210);
}

TEST_F(FileTree, ARemovedCurrentDirectoryGivesWayToTheNearestOneLeft) {
  // Either service may be the first to look.
  for (const bool ready_first : {true, false}) {
    SCOPED_TRACE(ready_first ? "drive_is_ready first" : "directory_of_drive first");
    // Made again in each round, since the round before removed both directories.
    fs::create_directories(root_ / "Gone" / "deeper");
    fs::current_path(root_ / "Gone" / "deeper");
    // fs::remove takes only an empty directory, so the inner one goes first. The process then
    // stands two levels deep in directories that no longer exist, and the nearest one left is the
    // tree's root.
    fs::remove(root_ / "Gone" / "deeper");
    fs::remove(root_ / "Gone");
    // In the second round this call is left out, and directory_of_drive has to find the way back
    // by itself.
    if (ready_first) {
      EXPECT_EQ(drive_is_ready(""), -1);
    }
    // The service shows paths in DOS form: backslashes for slashes and the letters a to z as
    // capitals, 32 lower in code. The expected text is built the same way.
    std::string expected = root_.string();
    for (char& ch : expected) {
      if (ch == '/') ch = '\\';
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    }
    EXPECT_EQ(directory_of_drive(""), expected);
    // The process itself has moved to the directory left, not just the text shown, so relative
    // names work again in the count below.
    EXPECT_EQ(current_directory(), root_.string());
    EXPECT_EQ(drive_is_ready("C:"), -1);
    EXPECT_EQ(count_files("readme.txt"), 1);
  }
}

TEST_F(FileTree, DirectoryOfTheDrive) {
  fs::current_path("/");
  // The root is a lone backslash; deeper directories are shown without one at the end.
  EXPECT_EQ(directory_of_drive(""), "\\");
  EXPECT_EQ(directory_of_drive("c"), "\\");
  fs::current_path(root_ / "Sub Dir");
  std::string expected = (root_ / "Sub Dir").string();
  for (char& c : expected) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  EXPECT_EQ(directory_of_drive(""), expected);
  // A has no diskette and Q is no drive at all; both give an empty string instead of an error.
  EXPECT_EQ(directory_of_drive("A"), "");
  EXPECT_EQ(directory_of_drive("Q"), "");
}

// Ten written files and link.txt make 11. secret.txt counts although its mode is 000, because
// finding out what a file is takes no right to read it.
TEST_F(FileTree, FilesAreRegularFilesAndLinksToThem) {
  // Not files: the directories, the FIFO, the loop of links.
  EXPECT_EQ(count_files("*.*"), 11);
  // a_very_long_file_name.text is not among the six: the pattern has to match to the name's end,
  // and ".text" is not ".txt".
  EXPECT_EQ(count_files("*.txt"), 6);  // README.TXT readme.txt my file.txt café link secret
  EXPECT_EQ(count_files("*.TXT"), 6);
  // "*" and "*.*" find the same files, so "*.*" also takes noext, which has no dot.
  EXPECT_EQ(count_files("*"), 11);
  EXPECT_EQ(count_files("n*"), 2);  // noext Notes.md
  EXPECT_EQ(count_files("*."), 1);  // noext, the one name without a dot
  for (const char* not_a_file : {"notes.txt", "pipe.txt", "loop.txt", "Docs", "missing.txt"}) {
    SCOPED_TRACE(not_a_file);
    EXPECT_EQ(file_exists(not_a_file), 0);
    EXPECT_EQ(count_files(not_a_file), 0);
  }
}

TEST_F(FileTree, TypedNamesMatchWithoutCaseAndAnExactNameWins) {
  struct Case {
    const char* typed;
    const char* real;
  };
  // README.TXT and readme.txt differ only in case, so an exact name must choose between them
  // before case is ignored. Either slash separates directories, and a drive letter may stand
  // before a relative path.
  const Case cases[] = {
      {"readme.txt", "readme.txt"},     {"README.TXT", "README.TXT"},
      {"ReadMe.txt", "README.TXT"},  // neither exact: the first in byte order
      {"NOTES.MD", "Notes.md"},         {"My File.TXT", "my file.txt"},
      {"docs\\INNER.txt", "inner.TXT"}, {"C:DOCS/inner.txt", "inner.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(file_exists(c.typed), -1);
    EXPECT_EQ(count_files(c.typed), 1);
    // Room for two names, so that a second match would be seen: typing readme.txt must list one of
    // the two files, not both.
    StringList list = blank_list(c.typed, 2);
    list_files(list);
    EXPECT_EQ(list[1].real_name, c.real);
    EXPECT_EQ(list[2].text, std::string(13, ' '));
  }
  // Drives other than C have no files here, even when the rest of the name would be found in the
  // current directory.
  EXPECT_EQ(file_exists("A:readme.txt"), 0);
  EXPECT_EQ(file_exists("D:readme.txt"), 0);
  EXPECT_EQ(file_exists(""), 0);
  EXPECT_EQ(file_exists("nowhere\\readme.txt"), 0);
}

// A typed name that ends in a dot names the file without an extension, as "noext*." and "*."
// already match it; a name with an extension is not found by a dot after it.
TEST_F(FileTree, ATrailingDotNamesTheFileWithoutAnExtension) {
  // The dot is dropped from a directory's name on the way as well as from the file's.
  for (const char* typed : {"noext.", "NOEXT.", "C:noext.", "docs.\\inner.txt"}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(file_exists(typed), -1);
    EXPECT_EQ(count_files(typed), 1);
    EXPECT_TRUE(open_text_file(typed).has_value());
  }
  StringList list = blank_list("noext.", 1);
  list_files(list);
  EXPECT_EQ(list[1].real_name, "noext");
  // Just one dot is dropped, and only from a name that has no extension: "noext.." keeps a dot
  // that matches nothing, and "data." does not stand for data.csv.
  for (const char* typed : {"data.csv.", "noext..", "data."}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(file_exists(typed), 0);
    EXPECT_FALSE(open_text_file(typed).has_value());
  }
  // A real name that ends in a dot is still its own.
  write_file(root_ / "odd.", "odd");
  // The exact name is found with its dot, before dropping the dot is considered.
  StringList odd = blank_list("odd.", 1);
  list_files(odd);
  EXPECT_EQ(odd[1].real_name, "odd.");
}

// A directory that may be entered but not read (mode 711): its listing is refused, but a file
// named exactly is found and opened.
TEST_F(FileTree, AFileNamedExactlyInADirectoryThatCannotBeRead) {
  // The child runs as another user and has to pass through the tree's root, so group and others
  // get the right to enter it, though not to list it.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::create_directory(root_ / "Drop");
  // The name has a capital so that the exact and the inexact spelling take different ways: one can
  // be looked up directly, the other has to be searched for in the listing.
  write_file(root_ / "Drop" / "Known.txt", "known");
  fs::permissions(root_ / "Drop" / "Known.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(root_ / "Drop",
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // The modes would not bind the superuser, so the calls run in an unprivileged child. It hands
  // back one line of text, which is compared here in the parent.
  const UnprivilegedResult result = run_unprivileged([] {
    std::string out = std::to_string(count_files("Drop\\*.*"));
    out += " " + std::to_string(file_exists("Drop\\Known.txt"));
    out += " " + std::to_string(count_files("Drop\\Known.txt"));
    out += open_text_file("Drop\\Known.txt") ? " opened" : " refused";
    out += " " + std::to_string(file_exists("Drop\\known.txt"));  // needs the listing
    if (chdir("Drop") != 0) return out + " no chdir";
    // The same holds when the unreadable directory is the current one and the name has no
    // directory part.
    out += " " + std::to_string(file_exists("Known.txt"));
    out += open_text_file("Known.txt") ? " opened" : " refused";
    return out;
  });
  ASSERT_TRUE(result.output.has_value()) << result.error;
  // In order: no names from the refused listing; the exact name exists, counts as one and opens;
  // "known.txt" is not found; after entering Drop, the exact name exists and opens again.
  EXPECT_EQ(*result.output, "0 -1 1 opened 0 -1 opened");
}

TEST_F(FileTree, ListShowsNamesInTwelveCellsAndKeepsTheRealOnes) {
  // Eleven entries, as many as count_files gives for this pattern.
  StringList list = blank_list("*.*", 11);
  list_files(list);
  struct Row {
    // Thirteen characters: twelve for the name, cut or filled with blanks, and the entry's own
    // last blank, which stays. "a_very_long_" is exactly twelve; é is two bytes in the real name
    // but one cell, 0x82, here.
    const char* text;
    // The complete name in the file system's own bytes. Opening needs this one, because a shown
    // name may be cut or have lost characters.
    const char* real;
  };
  // Ascending by real name (bytes): upper case before lower case, "." first.
  const Row rows[] = {
      {".hidden      ", ".hidden"},
      {"Notes.md     ", "Notes.md"},
      {"README.TXT   ", "README.TXT"},
      {"a_very_long_ ", "a_very_long_file_name.text"},
      {"caf\x82.txt     ", "caf\xc3\xa9.txt"},
      {"data.csv     ", "data.csv"},
      {"link.txt     ", "link.txt"},
      {"my file.txt  ", "my file.txt"},
      {"noext        ", "noext"},
      {"readme.txt   ", "readme.txt"},
      {"secret.txt   ", "secret.txt"},
  };
  ASSERT_EQ(list.size(), 12U);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].real);
    // i + 1 because entry 0 keeps the pattern.
    EXPECT_EQ(list[i + 1].text, rows[i].text);
    EXPECT_EQ(list[i + 1].real_name, rows[i].real);
  }
}

TEST_F(FileTree, ListWritesNoMoreNamesThanItHasEntries) {
  // Room for three of the eleven names; the list must fill up in sorted order and stop without
  // growing.
  StringList list = blank_list("*.*", 3);
  list_files(list);
  ASSERT_EQ(list.size(), 4U);
  EXPECT_EQ(list[3].real_name, "README.TXT");  // after .hidden and Notes.md
}

TEST_F(FileTree, ListStopsAtAnEntryShorterThanTwelve) {
  StringList list = blank_list("*.txt", 3);
  // Six files match, but an entry of five characters cannot hold a name's twelve cells. The
  // listing ends there, so entry 3 stays blank although it is long enough.
  list[2].text = "short";
  list_files(list);
  EXPECT_EQ(list[1].text, "README.TXT   ");
  EXPECT_EQ(list[2].text, "short");
  EXPECT_EQ(list[3].text, std::string(13, ' '));
}

TEST_F(FileTree, ListKeepsCharactersBeyondTheTwelfth) {
  // The name and its blanks replace the twelve "#", and the "!" in the thirteenth place stays:
  // "noext", seven blanks, "!".
  StringList list{{"noext", ""}, {"############!", ""}};
  list_files(list);
  EXPECT_EQ(list[1].text, "noext       !");
}

TEST_F(FileTree, PlainSubdirectories) {
  // A directory whose name begins with a dot is left out here, whereas the file .hidden is counted
  // among the files. linkdir counts because it leads to a directory.
  EXPECT_EQ(count_subdirectories("*.*"), 4);  // Docs, Sub Dir, linkdir, notes.txt; not .git
  StringList list = blank_list("*.*", 4);
  list_subdirectories(list);
  EXPECT_EQ(list[1].real_name, "Docs");
  EXPECT_EQ(list[2].real_name, "Sub Dir");
  EXPECT_EQ(list[3].real_name, "linkdir");
  EXPECT_EQ(list[4].real_name, "notes.txt");
  EXPECT_EQ(list[2].text, "Sub Dir      ");
  // Docs holds one file and no directory. With nothing to list, the entry keeps its blanks and its
  // empty real name.
  fs::current_path(root_ / "Docs");
  EXPECT_EQ(count_subdirectories("*.*"), 0);
  StringList none = blank_list("*.*", 1);
  list_subdirectories(none);
  EXPECT_EQ(none[1].text, std::string(13, ' '));
  EXPECT_EQ(none[1].real_name, "");
}

TEST_F(FileTree, ChangeDirectoryByTypedOrRealNames) {
  struct Case {
    const char* path;
    fs::path expected;
  };
  // Where the expected directory is root_, the path names a file, another drive or nothing to
  // change to, and the call leaves the current directory alone without an error.
  const Case cases[] = {
      {"docs", root_ / "Docs"},
      {"SUB DIR", root_ / "Sub Dir"},
      {"notes.txt", root_ / "notes.txt"},
      {"linkdir", root_ / "Docs"},  // the system keeps the directory the link leads to
      {"[-A-]", root_},
      {"readme.txt", root_},
      {"", root_},
      {"C:", root_},
      {"A:\\", root_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Each case starts from the root again, since the one before may have moved into a directory.
    fs::current_path(root_);
    change_directory(c.path);
    EXPECT_EQ(current_directory(), c.expected.string());
  }
  fs::current_path(root_ / "Docs");
  change_directory("..");
  EXPECT_EQ(current_directory(), root_.string());
  change_directory("C:\\");
  // The drive root is "/" in this test, so the root of C is the system's own.
  EXPECT_EQ(current_directory(), "/");
}

// Names that read as paths when typed: a backslash, a drive, "..".
TEST_F(FileTree, AListedNameIsTakenByteForByte) {
  // One file in the root whose name contains a backslash, beside the real Docs/inner.TXT. A
  // service that read the listed name as a path would open the wrong one of the two.
  write_file(root_ / "Docs\\inner.TXT", "backslash");
  write_file(root_ / "c:noext", "colon");
  fs::create_directory(root_ / "c:Docs");
  write_file(root_ / "c:Docs" / "in.txt", "in c:Docs");
  struct Case {
    // Read as a typed path, with drives, either slash and case ignored, unlike the name that
    // follows it.
    const char* directory;
    const char* name;
    const char* content;  // nullptr: refused
  };
  const Case cases[] = {
      {"", "Docs\\inner.TXT", "backslash"},
      {"", "c:noext", "colon"},
      {"", "noext", "content of noext"},
      {"C:", "noext", "content of noext"},
      {"Docs\\", "inner.TXT", "inner"},
      {"\\docs\\..\\c:docs\\", "in.txt", nullptr},  // the typed directory "c:docs" is drive C
      {"", "..", nullptr},
      {"", "Docs/inner.TXT", nullptr},
      {"", "", nullptr},
      {"", "pipe.txt", nullptr},
      {"", "missing", nullptr},
      {"A:", "noext", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.directory) + " | " + c.name);
    auto file = open_listed_file(c.directory, c.name);
    // Opening must succeed exactly when the case gives a content; only then is the file read
    // below.
    ASSERT_EQ(file.has_value(), c.content != nullptr);
    if (c.content == nullptr) continue;
    std::string buffer(100, '\0');
    const auto read = file->read(buffer);
    ASSERT_TRUE(read.has_value());
    // read returns how many bytes it put into the buffer, and the rest is cut off before
    // comparing.
    buffer.resize(*read);
    EXPECT_EQ(buffer, c.content);
  }
  EXPECT_EQ(listed_path("", "c:noext"), (root_ / "c:noext").string());
  EXPECT_EQ(listed_path("", "secret.txt"), (root_ / "secret.txt").string());

  // Typed, "c:Docs" would mean Docs on drive C; from a listing it is the directory of that very
  // name.
  change_to_listed_directory("c:Docs");
  EXPECT_EQ(current_directory(), (root_ / "c:Docs").string());
  // ".." exists but is no listed name, in.txt is a file and the others do not exist. Each refusal
  // leaves the current directory as it was.
  for (const char* refused : {"..", "in.txt", "missing", ""}) {
    SCOPED_TRACE(refused);
    change_to_listed_directory(refused);
    EXPECT_EQ(current_directory(), (root_ / "c:Docs").string());
  }
}

// Drive C: on a directory of the tree, Drive/ (in.txt, sub/deep.txt), beside the tree's own
// files; links inside it lead in and out of it.
TEST_F(FileTree, NothingOutsideAChosenDriveRootIsListedOpenedOrEntered) {
  const fs::path drive = root_ / "Drive";
  fs::create_directories(drive / "sub");
  write_file(drive / "in.txt", "in");
  write_file(drive / "sub" / "deep.txt", "deep");
  // inlink.txt and sublink stay inside the drive; up.txt, abs.txt and updir leave it, by a
  // relative path, an absolute path and the parent directory.
  fs::create_symlink("in.txt", drive / "inlink.txt");
  fs::create_symlink("../readme.txt", drive / "up.txt");
  fs::create_symlink(root_ / "noext", drive / "abs.txt");
  fs::create_directory_symlink("..", drive / "updir");
  fs::create_directory_symlink("sub", drive / "sublink");
  ASSERT_TRUE(set_drive_root(drive.string()));
  EXPECT_EQ(drive_root(), drive.string());

  fs::current_path(drive / "sub");
  // Paths are shown from the drive root, so the directories above Drive do not appear.
  EXPECT_EQ(directory_of_drive(""), "\\SUB");
  change_directory("..");
  EXPECT_EQ(current_directory(), drive.string());
  EXPECT_EQ(directory_of_drive(""), "\\");
  // ".." at the root leads to the root, however often it is repeated, and the link updir is not
  // followed out of it.
  for (const char* path : {"..", "\\..", "..\\..\\..", "sub\\..\\..", "updir", "C:\\..\\"}) {
    SCOPED_TRACE(path);
    change_directory(path);
    EXPECT_EQ(current_directory(), drive.string());
  }
  // The ".." is used up at the root, then the link leads to sub. The directory shown afterwards is
  // the real one, not the link's name.
  change_directory("\\..\\sublink");
  EXPECT_EQ(current_directory(), (drive / "sub").string());
  EXPECT_EQ(directory_of_drive(""), "\\SUB");
  change_directory("\\");
  EXPECT_EQ(current_directory(), drive.string());

  // The links out of the root are neither files nor directories.
  EXPECT_EQ(count_files("*.*"), 2);           // in.txt inlink.txt
  EXPECT_EQ(count_subdirectories("*.*"), 2);  // sub sublink
  // up.txt is there in the directory, but its target lies outside the root, so it does not exist
  // for the services.
  EXPECT_EQ(file_exists("up.txt"), 0);
  EXPECT_EQ(count_files("..\\*.*"), 2);  // ".." of the root is the root
  // A leading slash or backslash means the drive root, so "/sub/deep.txt" is Drive/sub/deep.txt.
  for (const char* opened : {"in.txt", "inlink.txt", "\\..\\in.txt", "sub\\..\\..\\in.txt",
                             "sublink\\deep.txt", "/sub/deep.txt"}) {
    SCOPED_TRACE(opened);
    EXPECT_TRUE(open_text_file(opened).has_value());
  }
  // An existing file by its absolute path. It too is looked up below the drive root, where no such
  // path exists, just like "/etc/passwd".
  const std::string outside = (root_ / "readme.txt").string();
  for (const char* refused : {"up.txt", "abs.txt", "..\\readme.txt", "\\..\\readme.txt",
                              "updir\\noext", outside.c_str(), "/etc/passwd"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(open_text_file(refused).has_value());
    EXPECT_FALSE(real_path_of(refused).has_value());
  }
  EXPECT_EQ(real_path_of(".."), drive.string());

  // A current directory outside the root gives way to the root.
  fs::current_path(root_);
  EXPECT_EQ(drive_is_ready(""), -1);
  EXPECT_EQ(directory_of_drive(""), "\\");
  EXPECT_EQ(current_directory(), drive.string());

  // A missing directory and a plain file are refused, and the root set before stays in force.
  EXPECT_FALSE(set_drive_root((root_ / "missing").string()));
  EXPECT_FALSE(set_drive_root((root_ / "readme.txt").string()));
  EXPECT_EQ(drive_root(), drive.string());
}

TEST_F(FileTree, OpensRegularFilesOnly) {
  const auto file = open_text_file("MY FILE.TXT");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->size(), std::string("content of my file.txt").size());
  std::string buffer(100, '\0');
  auto opened = open_text_file("docs/Inner.txt");
  ASSERT_TRUE(opened.has_value());
  const auto read = opened->read(buffer);
  ASSERT_TRUE(read.has_value());
  buffer.resize(*read);
  EXPECT_EQ(buffer, "inner");
  // The buffer still has five characters of room, so 0 means the end of the file and not a lack of
  // space.
  EXPECT_EQ(opened->read(buffer), std::optional<std::size_t>(0));  // the end of the file
  EXPECT_TRUE(open_text_file("link.txt").has_value());
  // What is not a regular file must be refused without waiting or reading: opening a FIFO for
  // reading normally blocks until a writer comes, and /dev/zero has no end.
  for (const char* refused : {"pipe.txt", "notes.txt", "loop.txt", "Docs", "/dev/zero", "/dev/null",
                              "missing", "", "A:readme.txt"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(open_text_file(refused).has_value());
  }
}

TEST_F(FileTree, UnreadableFileIsListedButNotOpened) {
  // The tree open to the unprivileged child; readme.txt for all to read, secret.txt for none.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(root_ / "readme.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // As root, secret.txt would open in spite of its mode, so the calls run in the unprivileged
  // child and report by text.
  const UnprivilegedResult result = run_unprivileged([] {
    std::string out = std::to_string(file_exists("secret.txt"));
    out += open_text_file("secret.txt") ? " opened" : " refused";
    out += open_text_file("readme.txt") ? " opened" : " refused";
    return out;
  });
  ASSERT_TRUE(result.output.has_value()) << result.error;
  // secret.txt exists but is refused. readme.txt opens from the same directory, so the refusal
  // comes from the file's mode and not from the tree's.
  EXPECT_EQ(*result.output, "-1 refused opened");
}

TEST_F(FileTree, AReadErrorIsNotTheEndOfTheFile) {
  // The process's own memory read from address 0, which is never mapped: a regular file (of
  // size 0) whose reading fails.
  auto file = open_text_file("/proc/self/mem");
  ASSERT_TRUE(file.has_value()) << "no /proc on this system";
  std::string buffer(100, '\0');
  // An error gives no value, whereas the end of a file gives 0; a caller that mixed them up would
  // show a failing file as a complete one.
  EXPECT_EQ(file->read(buffer), std::nullopt);
  auto readable = open_text_file("readme.txt");
  ASSERT_TRUE(readable.has_value());
  EXPECT_EQ(readable->read(buffer), std::optional<std::size_t>(21));  // "content of readme.txt"
}

TEST_F(FileTree, PathsLongerThanSixtyFourCharacters) {
  fs::path deep = root_;
  // Each level adds 34 or 35 characters with its slash, 410 over the twelve, so the path goes well
  // past 64 and 400.
  for (int i = 0; i < 12; ++i) deep /= "a directory name of some length " + std::to_string(i);
  fs::create_directories(deep);
  write_file(deep / "Deep File.txt", "deep");
  fs::current_path(deep);
  const std::string shown = directory_of_drive("");
  // Slashes and letters are exchanged one for one, so equal lengths show that nothing was cut.
  EXPECT_EQ(shown.size(), deep.string().size());
  EXPECT_EQ(count_files("*.*"), 1);
  EXPECT_TRUE(open_text_file("deep file.txt").has_value());
  fs::current_path(root_);
  // A path of real names except for the last, which differs in case; the long path must be
  // followed and the file then found without regard to case.
  const std::string typed = (deep / "DEEP FILE.TXT").string();
  ASSERT_GT(typed.size(), 400U);
  EXPECT_EQ(file_exists(typed), -1);
  change_directory(deep.string());
  EXPECT_EQ(current_directory(), deep.string());
}

// A current directory whose absolute path is longer than the system takes in one call
// (4,096 bytes): the services work from the current directory, so it behaves like any other.
TEST_F(FileTree, ACurrentDirectoryDeeperThanAPathCanName) {
  const std::string level(200, 'd');
  // 24 levels of 200 characters and a slash are 4,824 characters. The object goes at the end of
  // the test, before TearDown, so remove_all does not meet the deep tree.
  const DeepDirectory tree(level, 24);
  ASSERT_TRUE(tree.made());
  fs::path deep = root_;
  for (int i = 0; i < 24; ++i) deep /= level;
  ASSERT_GT(deep.string().size(), 4096U);
  // Relative names are the only ones that work here, as the absolute path is too long to pass to a
  // system call.
  write_file("Deep File.txt", "deep");
  ASSERT_EQ(mkdir("Below", 0755), 0);
  ASSERT_EQ(mkdir("Other", 0755), 0);
  std::string shown = deep.string();
  std::replace(shown.begin(), shown.end(), '/', '\\');
  upper_case_in_place(shown);
  EXPECT_EQ(drive_is_ready(""), -1);
  EXPECT_EQ(directory_of_drive(""), shown);
  EXPECT_EQ(count_files("*.*"), 1);
  EXPECT_EQ(file_exists("deep file.txt"), -1);
  EXPECT_TRUE(open_text_file("deep file.txt").has_value());
  StringList files = blank_list("*.*", 1);
  list_files(files);
  EXPECT_EQ(files[1].real_name, "Deep File.txt");
  EXPECT_TRUE(open_listed_file("", "Deep File.txt").has_value());
  EXPECT_EQ(count_subdirectories("*.*"), 2);
  StringList dirs = blank_list("*.*", 2);
  list_subdirectories(dirs);
  EXPECT_EQ(dirs[1].real_name, "Below");
  change_to_listed_directory("Below");
  EXPECT_EQ(directory_of_drive(""), shown + "\\BELOW");
  // Up and down again in one path, with the case ignored on the way down, all from the current
  // directory.
  change_directory("..\\other");
  EXPECT_EQ(directory_of_drive(""), shown + "\\OTHER");
  change_directory("..");
  // The first ".." left Other for the deepest level; this one goes to the level above, whose path
  // is shorter by 200 characters and a backslash.
  change_directory("..");
  EXPECT_EQ(directory_of_drive(""), shown.substr(0, shown.size() - level.size() - 1));
  // From one level up, a path with a directory in it has to reach the file as well.
  EXPECT_EQ(file_exists(level + "\\deep file.txt"), -1);
}

TEST(FileNames, Patterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Patterns follow DOS habits: "*.*" matches a name without a dot, "R?ADME.*" matches README, and
  // a final "*." asks for names without one. Otherwise the whole name must match, with "?"
  // standing for exactly one character, so "?" does not match "AB".
  const Case cases[] = {
      {"*.*", "NOEXT", true},
      {"*.*", "A.B.C", true},
      {"*.TXT", "README.TXT", true},
      {"*.TXT", "README.TXT2", false},
      {"R?ADME.*", "README.MD", true},
      {"R?ADME.*", "README", true},
      {"?", "AB", false},
      {"??", "AB", true},
      {"*.", "NOEXT", true},
      {"*.", "A.B", false},
      {"A*B*C", "AXXBYYC", true},
      {"A*B*C", "AXXBYY", false},
      {"*", ".HIDDEN", true},
      {"MY*", "MY FILE.TXT", true},
      // A "*" or "?" in a name is a character like any other; in the pattern it stays a wildcard.
      {"*.*", ".*,X", true},
      {"*.*", "A*.B", true},
      {"*X", "**Y*X", true},
      {"A*", "A*", true},
      {"?*?", "*?", true},
      {"*A", "*B", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(pattern_matches(c.pattern, c.name), c.matches);
  }
}

TEST(FileNames, ShownInCodePage437) {
  // é is two bytes in UTF-8 and the single code 0x82 in code page 437.
  EXPECT_EQ(shown_name("caf\xc3\xa9"), "caf\x82");
  EXPECT_EQ(shown_name("\xe2\x98\xba"), "\x01");       // the smiling face
  EXPECT_EQ(shown_name("\xe4\xb8\xad.txt"), "?.txt");  // no glyph
  // 0xFF cannot occur in UTF-8 and 0xC3 lacks its second byte; each gives a "?" of its own, and
  // nothing is read past the end of the name.
  EXPECT_EQ(shown_name("bad\xff\xc3"), "bad??");
  EXPECT_EQ(shown_name("tab\there"), "tab\there");
}

TEST(PauseSeconds, TicksOnTheConsoleClock) {
  struct Case {
    int seconds;
    int ticks;
  };
  // At about 18.2 ticks a second, parts of a tick are dropped: 2 seconds are 36.4 and give 36, 3
  // are 54.6 and give 54, 5 give 91. A negative number and 1280 do not wait at all.
  for (const Case c :
       {Case{0, 0}, Case{2, 36}, Case{3, 54}, Case{5, 91}, Case{-1, 0}, Case{1280, 0}}) {
    SCOPED_TRACE(c.seconds);
    console::HeadlessHost host;
    run_services(host, [&] { pause_seconds(c.seconds); });
    // The PC timer runs at 1,193,182 Hz and ticks once in 65,536 counts, about 54.9 ms.
    const double tick_seconds = 65536.0 / 1193182.0;
    const double elapsed = std::chrono::duration<double>(host.elapsed()).count();
    // The tolerance of 1 ms is far below one tick, so a pause that is a single tick out fails.
    EXPECT_NEAR(elapsed, c.ticks * tick_seconds, 0.001);
  }
}

}  // namespace
}  // namespace lorrin
