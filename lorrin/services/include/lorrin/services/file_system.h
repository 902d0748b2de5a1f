// What the viewer asks of the file system, behind one interface: the POSIX file system itself,
// or, while the console records a run, the same with every answer written into the recording,
// or, while the console replays one, the answers of the recording (no file is touched, so a
// recording replays on a machine without the files). The services in system_services.h ask
// through file_system(); the rules of drives, paths and patterns are written there.
//
// Only the viewer's own words go into a recording: the paths and patterns as typed (the drive C:
// view), the names listed and the bytes read; never a real absolute path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lorrin {

// Where the bytes of an opened file come from.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // Up to buffer.size() bytes: how many were read, 0 at the end; nothing on a read error.
  [[nodiscard]] virtual std::optional<std::size_t> read(std::span<char> buffer) = 0;
};

// A regular file opened for reading. Closed when destroyed.
class TextFile {
 public:
  TextFile(std::unique_ptr<FileReader> reader, std::uint64_t size)
      : reader_(std::move(reader)), size_(size) {}

  // The file's size in bytes when it was opened.
  [[nodiscard]] std::uint64_t size() const { return size_; }
  // Reads up to buffer.size() bytes: how many were read, 0 at the end of the file; nothing on
  // a read error (a failing disk), which is not the end of the file.
  [[nodiscard]] std::optional<std::size_t> read(std::span<char> buffer) {
    if (reader_ == nullptr) return std::nullopt;  // moved from
    return reader_->read(buffer);
  }

 private:
  std::unique_ptr<FileReader> reader_;
  std::uint64_t size_ = 0;
};

enum class EntryKind : std::uint8_t { file, directory };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Whether drive C:'s current directory can be read (see drive_is_ready).
  [[nodiscard]] virtual bool ready() = 0;
  // Drive C:'s current directory as directory_of_drive shows it; empty when it cannot be read.
  [[nodiscard]] virtual std::string current_directory() = 0;
  virtual void change_directory(std::string_view path) = 0;
  virtual void change_to_listed_directory(std::string_view real_name) = 0;
  // The real names of the files (or plain subdirectories) that `pattern` matches, ascending.
  [[nodiscard]] virtual std::vector<std::string> find(std::string_view pattern, EntryKind kind) = 0;
  // Whether a typed path, or a listed name in a typed directory, names anything.
  [[nodiscard]] virtual bool names_entry(std::string_view path) = 0;
  [[nodiscard]] virtual bool names_listed_entry(std::string_view directory,
                                                std::string_view real_name) = 0;
  [[nodiscard]] virtual std::optional<TextFile> open(std::string_view path) = 0;
  [[nodiscard]] virtual std::optional<TextFile> open_listed(std::string_view directory,
                                                            std::string_view real_name) = 0;
};

// The POSIX file system under the drive root.
[[nodiscard]] FileSystem& posix_file_system();
// The file system the services ask: the recording's answers while the console replays one,
// the POSIX file system written down while it records, else the POSIX file system.
[[nodiscard]] FileSystem& file_system();

}  // namespace lorrin
