// The viewer's system services on the POSIX file system: the drive C: on the drive root,
// directory searches by pattern, opening files, the tick pause.
#include "lorrin/services/system_services.h"
#include "lorrin/services/string_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "console/run.h"
#include "file_names.h"

namespace lorrin {

namespace {

enum class Kind { file, directory, other };

struct DirectoryEntry {
  std::string real;
  std::string shown;
  Kind kind = Kind::other;
};

Kind kind_of(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return Kind::file;
  if (S_ISDIR(st.st_mode)) return Kind::directory;
  return Kind::other;
}

std::string join(const std::string& directory, std::string_view name) {
  if (directory.back() == '/') return directory + std::string(name);
  return directory + "/" + std::string(name);
}

// The directory that drive C:'s root stands for: absolute, without links.
std::string& root_directory() {
  static std::string root = "/";
  return root;
}

// Whether an absolute path without links lies inside the drive root (or is the root).
bool inside_root(std::string_view path) {
  const std::string& root = root_directory();
  if (path.empty() || path[0] != '/') return false;
  if (root == "/") return true;
  return path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/');
}

std::optional<std::string> read_working_directory(bool& removed);

// The number of names in a path ("/" has none).
std::size_t names_in(std::string_view path) {
  std::size_t names = 0;
  bool in_name = false;
  for (const char c : path) {
    if (c != '/' && !in_name) ++names;
    in_name = c != '/';
  }
  return names;
}

// A path the system takes for the absolute path `absolute`: the path itself, or, when it is too
// long for one call (the current directory lies deeper than PATH_MAX), the same place in steps
// from the current directory, which the system knows by its handle.
std::string system_path(const std::string& absolute) {
  if (absolute.size() < PATH_MAX) return absolute;
  bool removed = false;
  const auto current = read_working_directory(removed);
  if (!current) return absolute;
  const std::string& here = *current;
  // The longest run of whole names that both paths begin with.
  std::size_t common = 0;
  const std::size_t shorter = std::min(here.size(), absolute.size());
  for (std::size_t i = 0;; ++i) {
    const bool here_ends = i == here.size() || here[i] == '/';
    const bool there_ends = i == absolute.size() || absolute[i] == '/';
    if (here_ends && there_ends) common = i;
    if (i == shorter || here[i] != absolute[i]) break;
  }
  std::string steps;
  for (std::size_t up = names_in(std::string_view(here).substr(common)); up > 0; --up) {
    steps += "../";
  }
  std::string_view rest = std::string_view(absolute).substr(common);
  while (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
  steps += rest;
  if (steps.empty()) return ".";
  if (steps.back() == '/') steps.pop_back();
  return steps;
}

// `path` without links, "." or ".." parts, when it exists and lies inside the drive root. A
// path too long for the system to resolve is a real entry of a directory without links (the
// callers join one listed name to such a directory); a link there is not followed.
std::optional<std::string> contained(const std::string& path) {
  if (path.size() >= PATH_MAX) {
    struct stat st {};
    if (lstat(system_path(path).c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return std::nullopt;
    if (!inside_root(path)) return std::nullopt;
    return path;
  }
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string canonical(resolved);
  std::free(resolved);
  if (!inside_root(canonical)) return std::nullopt;
  return canonical;
}

// The parent of a directory inside the drive root; the root's parent is the root itself.
std::string parent_in_root(const std::string& directory) {
  if (directory == root_directory()) return directory;
  const auto slash = directory.rfind('/');
  return slash == 0 ? std::string("/") : directory.substr(0, slash);
}

// What the link at `path` leads to: other when it leads out of the drive root or nowhere.
Kind kind_of_link(const std::string& path) {
  struct stat st {};
  if (!contained(path) || stat(system_path(path).c_str(), &st) != 0) return Kind::other;
  return kind_of(st);
}

// The kind of `name` in the open directory `dir` (whose path is `directory`), following links;
// other when it cannot be told (a broken link, a loop of links, no permission) or when a link
// leads out of the drive root.
Kind kind_in(int dir, const std::string& directory, const char* name) {
  struct stat st {};
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::other;
  if (!S_ISLNK(st.st_mode)) return kind_of(st);
  return kind_of_link(join(directory, name));
}

// The same for the entry at `path` (in a directory inside the drive root).
Kind kind_of_path(const std::string& path) {
  struct stat st {};
  if (lstat(system_path(path).c_str(), &st) != 0) return Kind::other;
  if (!S_ISLNK(st.st_mode)) return kind_of(st);
  return kind_of_link(path);
}

// The entries of a directory (an absolute path inside the drive root) but "." and "..", in
// ascending order of their real names; nothing when it cannot be read.
std::optional<std::vector<DirectoryEntry>> read_directory(const std::string& directory) {
  DIR* dir = opendir(system_path(directory).c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  const int fd = dirfd(dir);
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    Kind kind = Kind::other;
    switch (e->d_type) {
      case DT_REG:
        kind = Kind::file;
        break;
      case DT_DIR:
        kind = Kind::directory;
        break;
      case DT_LNK:
      case DT_UNKNOWN:
        kind = kind_in(fd, directory, e->d_name);
        break;
      default:
        break;  // FIFOs, sockets, devices
    }
    entries.push_back({std::string(name), shown_name(name), kind});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.real < b.real; });
  return entries;
}

bool kind_fits(Kind kind, std::optional<Kind> wanted) {
  return !wanted || kind == *wanted;
}

// The real name in `directory` that a typed name (code page 437) stands for: the name itself
// when it exists, else the entry whose shown name equals it exactly, else the first whose shown
// name equals it but for case.
std::optional<std::string> resolve_name(const std::string& directory, std::string_view typed,
                                        std::optional<Kind> wanted) {
  if (typed == "." || typed == "..") {
    return wanted != Kind::file ? std::optional<std::string>(typed) : std::nullopt;
  }
  struct stat st {};
  if (stat(system_path(join(directory, typed)).c_str(), &st) == 0 &&
      kind_fits(kind_of(st), wanted)) {
    return std::string(typed);
  }
  const auto entries = read_directory(directory);
  const DirectoryEntry* by_case = nullptr;
  if (entries) {
    const std::string typed_folded = folded(typed);
    for (const DirectoryEntry& e : *entries) {
      if (!kind_fits(e.kind, wanted)) continue;
      if (e.shown == typed) return e.real;
      if (by_case == nullptr && folded(e.shown) == typed_folded) by_case = &e;
    }
  }
  if (by_case != nullptr) return by_case->real;
  // A trailing dot names the name without an extension ("noext." is noext).
  const std::string_view base = typed.substr(0, typed.size() - 1);
  if (typed.size() >= 2 && typed.back() == '.' && base.find('.') == std::string_view::npos) {
    return resolve_name(directory, base, wanted);
  }
  return std::nullopt;
}

// A typed path cut into its real directory and its last part (still as typed).
struct TypedPath {
  std::string directory;  // absolute, without links, inside the drive root
  std::string last;
};

std::optional<std::string> working_directory();

// The directory that one part of a typed path leads to from `directory`, inside the drive root.
std::optional<std::string> step_into(const std::string& directory, std::string_view part) {
  if (part.empty() || part == ".") return directory;
  if (part == "..") return parent_in_root(directory);
  const auto real = resolve_name(directory, part, Kind::directory);
  if (!real) return std::nullopt;
  return contained(join(directory, *real));
}

std::optional<TypedPath> split_path(std::string_view path) {
  if (path.empty()) return std::nullopt;
  if (path.size() >= 2 && path[1] == ':') {
    if (path[0] != 'C' && path[0] != 'c') return std::nullopt;  // A:, B: not ready; others none
    path.remove_prefix(2);
  }
  TypedPath result;
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) {
    result.directory = root_directory();
  } else {
    const auto current = working_directory();
    if (!current) return std::nullopt;
    result.directory = *current;
  }
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  // An empty part is the leading separator, or two in a row.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const auto next = step_into(result.directory, parts[i]);
    if (!next) return std::nullopt;
    result.directory = *next;
  }
  result.last = std::string(parts.back());
  return result;
}

// The entries of the wanted kind that a pattern names. A name without wildcards names one
// entry at most, found as a typed name is.
std::vector<DirectoryEntry> search(std::string_view pattern, Kind kind) {
  const auto path = split_path(pattern);
  if (!path || path->last.empty()) return {};
  const auto listed = [kind](const DirectoryEntry& e) {
    // Names beginning with "." are hidden: hidden files are found, hidden directories are not
    // plain subdirectories.
    return e.kind == kind && (kind == Kind::file || e.real[0] != '.');
  };
  std::vector<DirectoryEntry> found;
  if (has_wildcards(path->last)) {
    const auto entries = read_directory(path->directory);
    if (!entries) return {};
    const std::string wanted = folded(path->last);
    for (const DirectoryEntry& e : *entries) {
      if (listed(e) && pattern_matches(wanted, folded(e.shown))) found.push_back(e);
    }
    return found;
  }
  // A name without wildcards needs no listing: it is found in a directory that may be entered
  // but not read too.
  const auto real = resolve_name(path->directory, path->last, kind);
  if (!real || *real == "." || *real == "..") return {};
  const DirectoryEntry entry{*real, shown_name(*real), kind_of_path(join(path->directory, *real))};
  if (listed(entry)) found.push_back(entry);
  return found;
}

void list_entries(StringList& list, EntryKind kind) {
  if (list.empty()) return;
  const std::vector<std::string> found = file_system().find(list[0].text, kind);
  constexpr std::size_t name_cells = 12;
  for (std::size_t i = 0; i < found.size() && i + 1 < list.size(); ++i) {
    ListEntry& entry = list[i + 1];
    if (entry.text.size() < name_cells) return;
    std::string shown = shown_name(found[i]).substr(0, name_cells);
    shown.resize(name_cells, ' ');
    entry.text.replace(0, name_cells, shown);
    entry.real_name = found[i];
  }
}

std::size_t found(std::string_view pattern, EntryKind kind) {
  return file_system().find(pattern, kind).size();
}

// Drive letters: C is the file system; A and B are diskette drives that hold no diskette.
char drive_letter(std::string_view drive) {
  if (drive.empty()) return 'C';
  const char c = drive[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The current directory's path; nothing when it cannot be read, and then `removed` tells
// whether that is because the directory itself has gone.
std::optional<std::string> read_working_directory(bool& removed) {
  removed = false;
  std::vector<char> buffer(256);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    const int error = errno;
    if (error != ERANGE) {
      removed = error == ENOENT;
      return std::nullopt;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The current directory. One removed from outside (by another program) is left for the nearest
// directory above it that still exists: ".." of a removed directory still leads to its parent,
// so the viewer never stays on a directory it cannot read or leave. One outside the drive root
// gives way to the root.
std::optional<std::string> working_directory() {
  // Deeper than any path the system allows.
  constexpr int max_steps_up = 4096;
  for (int step = 0; step < max_steps_up; ++step) {
    bool removed = false;
    if (auto directory = read_working_directory(removed)) {
      if (inside_root(*directory)) return directory;
      if (chdir(root_directory().c_str()) != 0) return std::nullopt;
      return root_directory();
    }
    if (!removed || chdir("..") != 0) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool set_drive_root(std::string_view directory) {
  char* resolved = realpath(std::string(directory).c_str(), nullptr);
  if (resolved == nullptr) return false;
  std::string canonical(resolved);
  std::free(resolved);
  struct stat st {};
  if (stat(canonical.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  root_directory() = canonical;
  return true;
}

std::string drive_root() {
  return root_directory();
}

int system_version() {
  return 330;
}

int current_drive_code() {
  return 'C';
}

int drive_is_valid(std::string_view drive) {
  if (drive.empty()) return 0;
  const char letter = drive_letter(drive);
  return letter == 'A' || letter == 'B' || letter == 'C' ? -1 : 0;
}

int drive_is_ready(std::string_view drive) {
  return drive_letter(drive) == 'C' && file_system().ready() ? -1 : 0;
}

std::string directory_of_drive(std::string_view drive) {
  if (drive_letter(drive) != 'C') return {};
  return file_system().current_directory();
}

void change_directory(std::string_view path) {
  file_system().change_directory(path);
}

void set_current_drive(std::string_view drive) {
  // Only C can be current: A and B hold no diskette, so making them current would leave the
  // viewer on a drive it can never read.
  (void)drive;
}

int file_exists(std::string_view pattern) {
  return found(pattern, EntryKind::file) == 0 ? 0 : -1;
}

int count_files(std::string_view pattern) {
  return static_cast<int>(std::min<std::size_t>(found(pattern, EntryKind::file), 32767));
}

int count_subdirectories(std::string_view pattern) {
  return static_cast<int>(std::min<std::size_t>(found(pattern, EntryKind::directory), 32767));
}

void list_files(StringList& list) {
  list_entries(list, EntryKind::file);
}

void list_subdirectories(StringList& list) {
  list_entries(list, EntryKind::directory);
}

void pause_seconds(int n) {
  if (n <= 0 || n > 1279) return;
  const long ticks = static_cast<long>(n) * 18 + n / 5;
  // The PC's clock ticks 1,193,182 / 65,536 times a second.
  const std::chrono::nanoseconds length{ticks * 65536LL * 1'000'000'000LL / 1'193'182LL};
  console::pause_steps(static_cast<long>(length / console::pause_step));
}

namespace {

// The bytes of a regular file opened by its descriptor.
class DescriptorReader final : public FileReader {
 public:
  explicit DescriptorReader(int descriptor) : descriptor_(descriptor) {}
  ~DescriptorReader() override { close(descriptor_); }
  DescriptorReader(const DescriptorReader&) = delete;
  DescriptorReader& operator=(const DescriptorReader&) = delete;

  std::optional<std::size_t> read(std::span<char> buffer) override {
    if (buffer.empty()) return 0;
    for (;;) {
      const ssize_t n = ::read(descriptor_, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      return static_cast<std::size_t>(n);
    }
  }

 private:
  int descriptor_;
};

// Whether the file an open descriptor stands for lies inside the drive root, asked of the system
// itself: a directory above it swapped for a link after the path was checked cannot lead out.
// Where the system cannot tell (no /proc), the check of the path stands.
bool opened_inside_root(int fd) {
  char* resolved = realpath(("/proc/self/fd/" + std::to_string(fd)).c_str(), nullptr);
  if (resolved == nullptr) return true;
  const bool inside = inside_root(resolved);
  std::free(resolved);
  return inside;
}

// The regular file at a path without links inside the drive root, opened for reading; nothing
// when it is no regular file or cannot be opened.
std::optional<TextFile> open_regular_file(const std::optional<std::string>& real) {
  if (!real) return std::nullopt;
  struct stat st {};
  const std::string at = system_path(*real);
  if (stat(at.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Non-blocking, so that a FIFO swapped in since the look above cannot hang the open; it is
  // refused by the second look, at the opened file itself. The path has no links left: one
  // put in its place since is not followed.
  const int fd = open(at.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !opened_inside_root(fd)) {
    close(fd);
    return std::nullopt;
  }
  (void)fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return TextFile(std::make_unique<DescriptorReader>(fd), static_cast<std::uint64_t>(st.st_size));
}

// The directory a typed directory prefix names: "" the current one.
std::optional<std::string> typed_directory(std::string_view directory) {
  if (directory.empty()) return working_directory();
  const auto split = split_path(directory);
  if (!split) return std::nullopt;
  return step_into(split->directory, split->last);
}

bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Drive C:'s current directory as directory_of_drive shows it.
std::string shown_working_directory() {
  const auto directory = working_directory();
  if (!directory) return {};
  // The path below the drive root, from the root's own separator.
  const std::string& root = root_directory();
  std::string below = root == "/" ? *directory : directory->substr(root.size());
  if (below.empty()) below = "/";
  std::string shown = shown_name(below);
  std::replace(shown.begin(), shown.end(), '/', '\\');
  upper_case_in_place(shown);
  return shown;
}

class PosixFileSystem final : public FileSystem {
 public:
  bool ready() override { return working_directory().has_value(); }
  std::string current_directory() override { return shown_working_directory(); }

  void change_directory(std::string_view path) override {
    const auto split = split_path(path);
    if (!split) return;
    const auto target = step_into(split->directory, split->last);
    if (!target) return;
    // A directory that cannot be entered leaves the current one as it was; the path line shows
    // which one that is.
    if (chdir(system_path(*target).c_str()) != 0) return;
  }

  void change_to_listed_directory(std::string_view real_name) override {
    const auto target = listed_path("", real_name);
    struct stat st {};
    if (!target) return;
    const std::string at = system_path(*target);
    if (stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (chdir(at.c_str()) != 0) return;
  }

  std::vector<std::string> find(std::string_view pattern, EntryKind kind) override {
    std::vector<std::string> names;
    for (DirectoryEntry& e :
         search(pattern, kind == EntryKind::file ? Kind::file : Kind::directory)) {
      names.push_back(std::move(e.real));
    }
    return names;
  }

  bool names_entry(std::string_view path) override { return real_path_of(path).has_value(); }
  bool names_listed_entry(std::string_view directory, std::string_view real_name) override {
    return listed_path(directory, real_name).has_value();
  }

  std::optional<TextFile> open(std::string_view path) override {
    return open_regular_file(real_path_of(path));
  }
  std::optional<TextFile> open_listed(std::string_view directory,
                                      std::string_view real_name) override {
    return open_regular_file(listed_path(directory, real_name));
  }
};

}  // namespace

FileSystem& posix_file_system() {
  static PosixFileSystem posix;
  return posix;
}

std::optional<TextFile> open_text_file(std::string_view path) {
  return file_system().open(path);
}

std::optional<std::string> listed_path(std::string_view directory, std::string_view real_name) {
  if (!is_plain_name(real_name)) return std::nullopt;
  const auto real_directory = typed_directory(directory);
  if (!real_directory) return std::nullopt;
  return contained(join(*real_directory, real_name));
}

std::optional<TextFile> open_listed_file(std::string_view directory, std::string_view real_name) {
  return file_system().open_listed(directory, real_name);
}

void change_to_listed_directory(std::string_view real_name) {
  file_system().change_to_listed_directory(real_name);
}

bool names_entry(std::string_view path) {
  return file_system().names_entry(path);
}

bool names_listed_entry(std::string_view directory, std::string_view real_name) {
  return file_system().names_listed_entry(directory, real_name);
}

std::optional<std::string> real_path_of(std::string_view path) {
  const auto split = split_path(path);
  if (!split) return std::nullopt;
  if (split->last.empty() || split->last == "." || split->last == "..") {
    return step_into(split->directory, split->last);
  }
  const auto real = resolve_name(split->directory, split->last, std::nullopt);
  if (!real) return std::nullopt;
  return contained(join(split->directory, *real));
}

}  // namespace lorrin
