/*
 * Reads a regular file into memory and gives the text to parse_recording, with the path in front
 * of the message when a step fails.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/recording.h"

namespace console {

std::optional<Recording> load_recording(std::string_view path, std::string& error) {
  const std::string name(path);
  // Not a FIFO or a device that could keep the read waiting for ever: a regular file only.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = name + ": not a regular file";
    return std::nullopt;
  }
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The message comes before the close, since close may change errno.
      error = name + ": " + std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Stopping just past the limit keeps a huge file out of memory; the excess, at most one
    // buffer, is what lets parse_recording see that the text is too large and refuse it.
    if (text.size() > recording_max_bytes) break;
  }
  ::close(fd);
  RecordingRead read = parse_recording(text);
  if (!read.recording) {
    error = name + ": " + read.error;
    return std::nullopt;
  }
  return std::move(read.recording);
}

}  // namespace console
