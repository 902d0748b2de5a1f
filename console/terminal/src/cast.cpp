/*
 * Plays a recording back through a pseudo-terminal and writes what the terminal host sends there
 * as an asciicast v2 file. The program draws through a TerminalHost on the slave side while a
 * second thread reads the master side into a list of time-stamped chunks under a mutex. Once the
 * program has ended and that thread is joined, the chunks become event lines. A character split
 * between two reads is carried from one event to the next.
 */
#include "console/cast.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "console/internal/terminal_host.h"
#include "console/replay_host.h"
#include "console/run.h"
#include "console/utf8.h"

namespace console {

namespace {

void append_json_char(std::string& out, char32_t c) {
  static constexpr char hex[] = "0123456789abcdef";
  if (c == '"' || c == '\\') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c < 0x20 || c == 0x7F) {
    out += "\\u00";
    out += hex[(c >> 4) & 15];
    out += hex[c & 15];
  } else {
    append_utf8(out, c);
  }
}

struct Chunk {
  std::int64_t time_us = 0;
  std::string bytes;
};

// Reads the pseudo-terminal's master side until the slave side has gone, stamping what comes
// with the replay's recorded time.
void read_output(int master, const ReplayHost& host, std::mutex& lock, std::vector<Chunk>& chunks) {
  char buffer[1 << 14];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // EIO once every slave descriptor is closed
    // Taken after the blocking read, so the lock is free while this thread waits for output and
    // the on_shown callback can get it.
    const std::lock_guard<std::mutex> guard(lock);
    chunks.push_back(
        Chunk{host.recorded_time_us(), std::string(buffer, static_cast<std::size_t>(n))});
  }
}

}  // namespace

// `pending` holds an unfinished UTF-8 sequence between calls, so consecutive chunks must be given
// the same string. If one chunk ends in E2 94 and the next begins with 80, the first event leaves
// those two bytes out and the second starts with U+2500.
std::string cast_event(double seconds, std::string& pending, std::string_view bytes) {
  char time[32];
  std::snprintf(time, sizeof time, "%.6f", seconds);
  std::string out = "[";
  out += time;
  out += ", \"o\", \"";
  std::string text = pending + std::string(bytes);
  pending.clear();
  std::string_view rest = text;
  while (!rest.empty()) {
    const Utf8Char c = decode_utf8(rest);
    if (c.status == Utf8Char::Status::truncated) {
      pending = std::string(rest);
      break;
    }
    // A JSON string has to be valid Unicode, so bytes that do not decode become the replacement
    // character.
    append_json_char(out, c.status == Utf8Char::Status::valid ? c.scalar : U'\uFFFD');
    rest.remove_prefix(c.length);
  }
  out += "\"]\n";
  return out;
}

CastResult write_cast(const Recording& recording, const ProgramInfo& info,
                      const std::function<void(std::string_view arguments)>& entry,
                      const std::string& path, int columns, int rows) {
  CastResult result;
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    result.error = path + ": " + std::strerror(errno);
    return result;
  }
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    result.error = std::string("no pseudo-terminal: ") + std::strerror(errno);
    std::fclose(out);
    return result;
  }
  // The recording terminal: a known type in its 256 colours with spaced 40-column cells, whatever
  // the user's terminal was (a cast is played elsewhere), and no sound device opened for it.
  ::setenv("TERM", "xterm-256color", 1);
  ::unsetenv("NO_COLOR");
  ::unsetenv("COLORTERM");
  ::unsetenv("PCC_COLORS");
  ::setenv("PCC_DOUBLE_WIDTH", "0", 1);
  ::setenv("PCC_SOUND_DEVICE", "none", 1);

  std::string error;
  std::unique_ptr<TerminalHost> terminal = TerminalHost::open(slave, slave, error);
  if (terminal == nullptr) {
    result.error = error;
    ::close(slave);
    ::close(master);
    std::fclose(out);
    return result;
  }
  ReplayHost host(recording, terminal.get(), 0.0);
  std::mutex lock;
  std::vector<Chunk> chunks;
  // Must be running before the program draws: a pseudo-terminal buffers a limited amount, and a
  // write to the slave would block with nobody reading the master.
  std::thread reader(read_output, master, std::cref(host), std::ref(lock), std::ref(chunks));
  // What the terminal was sent for a frame belongs to the frame's time: the program goes on
  // once the reader has taken it all.
  host.on_shown([&] {
    int waiting = 0;
    while (::ioctl(master, FIONREAD, &waiting) == 0 && waiting > 0) std::this_thread::yield();
    const std::lock_guard<std::mutex> guard(lock);
  });
  (void)run_program(host, info, [&] { entry(recording.arguments); });
  // The order matters: the reader's loop ends when the slave side is closed, so a join before that
  // would wait for ever. After the join the chunks need no lock.
  terminal.reset();
  ::close(slave);
  reader.join();
  ::close(master);

  result.consumed = host.consumed_exactly();
  result.divergence = host.divergence();
  std::fprintf(out, "{\"version\": 2, \"width\": %d, \"height\": %d, \"timestamp\": %lld}\n",
               columns, rows, static_cast<long long>(std::time(nullptr)));
  std::string pending;
  for (const Chunk& chunk : chunks) {
    const std::string line =
        cast_event(static_cast<double>(chunk.time_us) / 1e6, pending, chunk.bytes);
    std::fwrite(line.data(), 1, line.size(), out);
  }
  result.written = std::fclose(out) == 0;
  if (!result.written) result.error = path + ": " + std::strerror(errno);
  return result;
}

}  // namespace console
