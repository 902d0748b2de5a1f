// The viewer's system and file services on a POSIX system.
//
// Drives: drive C: is the drive root (the file system's root, unless set_drive_root chooses
// another directory), always present and ready, and always the current drive. A: and B: are valid
// letters (two diskette drives) that are never ready; every other letter is invalid. Drive names
// are strings whose first character counts (either case); an empty name means the current drive.
//
// Paths and patterns: "\" and "/" both separate, an optional "C:" may lead, "\" alone is the
// root. Every name is matched without regard to ASCII case (an exact name wins over one that
// differs only in case); the real names are what is opened and changed to. Patterns: "*" any
// run of characters, "?" one character, "*.*" (or "name.*") also names without a dot. Names
// are shown in code page 437 (UTF-8 decoded where the glyph table has the character, else "?").
// Paths may be as long as the system allows; an empty one fails. The current directory may lie
// deeper than a path can name (PATH_MAX): the services then reach it and what lies near it in
// steps from the current directory, but follow no link there.
//
// Nothing outside the drive root is ever listed, opened or changed to: paths are followed
// through their links and ".." parts, ".." at the root stays at the root, and a link that leads
// out of it is neither a file nor a directory. A current directory outside it (the program was
// started elsewhere) gives way to the root itself.
//
// Files are regular files and links to them; directories, FIFOs, sockets and devices are never
// files. Plain subdirectories are directories (and links to them) whose name does not begin
// with "."; hidden files (names beginning with ".") are files.
//
// The services that touch the file system ask it through file_system() (file_system.h).
//
// Truth values are -1 (true) and 0 (false). Every service reports failure only through its
// result; none ends the program, writes to the screen or throws.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lorrin/services/file_system.h"
#include "lorrin/services/string_list.h"

namespace lorrin {

// Makes `directory` the root of drive C: (tests choose a prepared tree; the program keeps "/").
// False, and nothing changes, when it is not a directory.
bool set_drive_root(std::string_view directory);
// The drive root as an absolute path without links.
[[nodiscard]] std::string drive_root();

// Major version * 100 + minor version of the system the services emulate (330: 3.30).
[[nodiscard]] int system_version();

// The character code of the current drive's letter (67, C).
[[nodiscard]] int current_drive_code();
// -1 when `drive` names a drive of this machine (A, B or C), else 0 (0 for an empty name).
[[nodiscard]] int drive_is_valid(std::string_view drive);
// -1 when the drive's current directory can be read (drive C, empty = current), else 0.
// A drive's current directory always exists, as on the PC: when the current directory has been
// removed from outside, the nearest directory above it that still exists becomes current, the
// first time this or directory_of_drive looks.
[[nodiscard]] int drive_is_ready(std::string_view drive);
// "\" followed by the drive's current directory in upper case with backslashes and no drive
// letter ("\" alone for the root), in code page 437; empty when it cannot be read.
[[nodiscard]] std::string directory_of_drive(std::string_view drive);
// Makes `path` the current directory; a failure changes nothing.
void change_directory(std::string_view path);
// Makes the named drive current; a failure (empty name, no such drive, a drive that is not
// ready) changes nothing.
void set_current_drive(std::string_view drive);

// -1 when at least one file matches `pattern` (a path whose last part may hold "*" and "?"),
// else 0, also on any failure.
[[nodiscard]] int file_exists(std::string_view pattern);
// The number of matching files, or of matching plain subdirectories; 0 when none or on failure.
[[nodiscard]] int count_files(std::string_view pattern);
[[nodiscard]] int count_subdirectories(std::string_view pattern);

// Fills entries 1, 2, ... of `list` with the matching files of the pattern in list[0].text, in
// ascending order of their real names: each entry's first 12 characters become the shown name
// (cut to 12 when longer) padded with blanks, its characters after the 12th stay, and its
// real_name receives the whole real name. Writes no more names than the list has entries after
// entry 0, and stops at the first entry shorter than 12 characters.
void list_files(StringList& list);
// The same for plain subdirectories; writes nothing when there are none.
void list_subdirectories(StringList& list);

// Waits n * 18 + n / 5 ticks of 1/18.2 second on the console's clock (n 0-1,279; other values
// return at once). Needs a running console program.
void pause_seconds(int n);

// Opens the regular file that `path` names (same path rules as above; a name without wildcards
// is matched like a typed name). Nothing for anything that is not a regular file (a FIFO is
// never opened), a missing or unreadable file, or an empty path.
[[nodiscard]] std::optional<TextFile> open_text_file(std::string_view path);

// The real POSIX path that `path` names, each part matched as above; nothing when a part is
// missing, the drive is not C or the path is empty.
[[nodiscard]] std::optional<std::string> real_path_of(std::string_view path);

// A name that a listing wrote into an entry's real_name is the name itself, byte for byte: a
// "\\" or a leading "C:" in it are characters of the name, never parts of a path. These take
// such a name in the directory that the typed `directory` names ("" for the current one,
// otherwise as above, "C:\\DOCS\\" or "sub\\"), with the same refusals as the services above.
[[nodiscard]] std::optional<TextFile> open_listed_file(std::string_view directory,
                                                       std::string_view real_name);
[[nodiscard]] std::optional<std::string> listed_path(std::string_view directory,
                                                     std::string_view real_name);
// Makes the listed subdirectory `real_name` of the current directory the current one; a failure
// changes nothing.
void change_to_listed_directory(std::string_view real_name);
// Whether real_path_of, or listed_path, would find something: asked through file_system(), so
// that a replay answers it too.
[[nodiscard]] bool names_entry(std::string_view path);
[[nodiscard]] bool names_listed_entry(std::string_view directory, std::string_view real_name);

}  // namespace lorrin
