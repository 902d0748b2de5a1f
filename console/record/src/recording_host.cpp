/*
 * A host that passes calls on to an inner host and writes down the answers the program gets. Lines
 * gather in writer_, and write_out moves them to the file when the program waits for a key, when
 * the buffer is large, at shutdown and on destruction. A HostStop from the inner host is noted
 * once and thrown on. Use open to get a host with a file: one made by the constructor alone has
 * none, and write_out does nothing.
 */
#include "console/recording_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace console {

namespace {

// Written out once the buffer holds this much, even without a key wait.
constexpr std::size_t flush_bytes = 1 << 16;

// The host constructed last; a destructor clears it only if it still points to that host.
RecordingHost* active_host = nullptr;

std::int64_t whole_us(Duration d) {
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

}  // namespace

// Asks the inner player first and then records its answer. Stopping, beeping and shutting down
// return nothing, so they are passed on without a line.
class RecordingHost::Sound final : public SoundPlayer {
 public:
  explicit Sound(RecordingHost& host) : host_(host) {}
  [[nodiscard]] std::size_t capacity() const override { return inner().capacity(); }
  [[nodiscard]] bool try_push(SoundEntry entry) override {
    const bool taken = inner().try_push(entry);
    host_.writer_.push(host_.time_us(), entry, taken);
    return taken;
  }
  [[nodiscard]] std::size_t pending() override {
    const std::size_t n = inner().pending();
    host_.writer_.value(RecordedEvent::Kind::pending, host_.time_us(),
                        static_cast<std::int64_t>(n));
    return n;
  }
  [[nodiscard]] Duration time_to_next_change() override {
    // Cut to whole microseconds before it is returned, so that the program sees the same value now
    // as in a replay.
    const std::int64_t us = whole_us(inner().time_to_next_change());
    host_.writer_.value(RecordedEvent::Kind::change, host_.time_us(), us);
    return std::chrono::microseconds(us);
  }
  void stop_all() override { inner().stop_all(); }
  void beep() override { inner().beep(); }
  void shut_down() override { inner().shut_down(); }

 private:
  // The qualified name is needed: host_.sound() would return this very object, and each call would
  // recurse without end.
  [[nodiscard]] SoundPlayer& inner() const { return host_.ForwardingHost::sound(); }
  RecordingHost& host_;
};

RecordingHost::RecordingHost(Host& inner, std::string_view program, std::string_view arguments)
    : ForwardingHost(inner),
      writer_(program, PCC_VERSION, arguments),
      sound_(std::make_unique<Sound>(*this)) {
  active_host = this;
}

RecordingHost* RecordingHost::active() {
  return active_host;
}

// The fields must hold the question first and the answer after it, as ReplayHost::answer compares
// the front and returns the rest.
void RecordingHost::note_answer(std::span<const std::string> fields) {
  writer_.fs(time_us(), fields);
}

std::unique_ptr<RecordingHost> RecordingHost::open(Host& inner, std::string_view path,
                                                   std::string_view program,
                                                   std::string_view arguments, std::string& error) {
  const std::string name(path);
  // A regular file only: a FIFO without a reader would hold the program up, and a terminal or
  // a device is no place for a recording. Non-blocking, so that the open of a FIFO cannot wait.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = "cannot write the recording " + name + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = "cannot write the recording " + name + ": not a regular file";
    return nullptr;
  }
  // The file is emptied only now that it is known to be a regular one, which is why the open does
  // not ask for truncation. Setting the flags to 0 turns non-blocking mode off again for the
  // writes.
  if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
    error = "cannot write the recording " + name + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  auto host = std::make_unique<RecordingHost>(inner, program, arguments);
  // From here the destructor closes the descriptor; the failures above close it themselves.
  host->fd_ = fd;
  host->path_ = name;
  host->write_out();  // the header, so that even a run cut short leaves a readable file
  return host;
}

RecordingHost::~RecordingHost() {
  if (active_host == this) active_host = nullptr;
  if (fd_ < 0) return;
  write_out();
  ::close(fd_);
}

// Asks the inner clock directly. RecordingHost::now would add a "now" line for a reading the
// program never made.
std::int64_t RecordingHost::time_us() {
  return whole_us(ForwardingHost::now());
}

// Settles first, so that polls still being counted reach the file. After the first write error the
// text is still taken, which keeps the buffer from growing, but no more is written.
void RecordingHost::write_out() {
  if (fd_ < 0) return;
  writer_.settle();
  const std::string text = writer_.take();
  std::size_t done = 0;
  while (done < text.size() && write_error_.empty()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      write_error_ = "the recording " + path_ + " is incomplete: " + std::strerror(errno);
      return;
    }
    // A write may take only part of the text; the loop goes on from there.
    done += static_cast<std::size_t>(n);
  }
}

// Only the first stop is recorded, however often the inner host throws.
void RecordingHost::note_stop(const HostStop& stop) {
  if (stop_noted_) return;
  stop_noted_ = true;
  writer_.stop(time_us(), stop.exit_status, stop.reason);
}

void RecordingHost::present(const Screen& screen, const CursorView& cursor) {
  try {
    ForwardingHost::present(screen, cursor);
  } catch (const HostStop& stop) {
    note_stop(stop);
    throw;
  }
}

void RecordingHost::collect_keys(std::vector<HostKey>& out, bool waiting_for_key) {
  // The vector may already hold keys from earlier. With two in it and three new ones, only the
  // three from index 2 on are recorded.
  const std::size_t before = out.size();
  try {
    ForwardingHost::collect_keys(out, waiting_for_key);
  } catch (const HostStop& stop) {
    note_stop(stop);
    throw;
  }
  if (out.size() == before) {
    // An empty poll is only counted; its line gets a time when the next line begins.
    writer_.empty_poll();
    return;
  }
  writer_.keys(time_us(), std::span<const HostKey>(out).subspan(before));
}

Duration RecordingHost::now() {
  const std::int64_t us = time_us();
  writer_.now(us);
  return std::chrono::microseconds(us);
}

// The wait itself gets no line. A paced replay works out how long to sleep from the time of the
// next event.
void RecordingHost::wait_until(Duration deadline) {
  // A wait without a deadline is a wait for a key: the moment to write out what came so far.
  if (deadline == Duration::max() || writer_.text().size() >= flush_bytes) write_out();
  try {
    ForwardingHost::wait_until(deadline);
  } catch (const HostStop& stop) {
    note_stop(stop);
    throw;
  }
}

Duration RecordingHost::time_since_midnight() {
  const auto hundredths =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::centi>>(
          ForwardingHost::time_since_midnight());
  writer_.value(RecordedEvent::Kind::time, time_us(), hundredths.count());
  // Returns the value cut to hundredths, as recorded, not the finer one of the inner host.
  return hundredths;
}

int RecordingHost::display_adapter() {
  const int adapter = ForwardingHost::display_adapter();
  writer_.value(RecordedEvent::Kind::adapter, time_us(), adapter);
  return adapter;
}

bool RecordingHost::reports_shift_apart() {
  const bool apart = ForwardingHost::reports_shift_apart();
  writer_.value(RecordedEvent::Kind::shift, time_us(), apart ? 1 : 0);
  return apart;
}

SoundPlayer& RecordingHost::sound() {
  return *sound_;
}

// The end line goes out before the inner host shuts down, so it does not depend on how that goes.
void RecordingHost::shut_down(const Screen& final_screen) {
  writer_.end(time_us());
  write_out();
  ForwardingHost::shut_down(final_screen);
}

}  // namespace console
