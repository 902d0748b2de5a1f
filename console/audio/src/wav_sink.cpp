/*
 * Builds a mono 16-bit WAV file whose header is written twice: create() puts one with zero sizes
 * first, write() appends samples behind it, and finish() goes back to fill in the real sizes. The
 * first failure is kept in error_ and turns later writes into no-ops, so finish() can report it
 * and drop the temporary file. Only clock_ is atomic; the other members have no lock, so write()
 * and finish() must not overlap.
 */
#include "wav_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "console/audio.h"

namespace console::audio {

namespace {

constexpr std::size_t header_size = 44;

// Low byte first whatever the host's byte order: 48000 (0xBB80) becomes 80 BB 00 00.
void put_u32(std::array<unsigned char, header_size>& h, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) h[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void put_u16(std::array<unsigned char, header_size>& h, std::size_t at, std::uint16_t v) {
  h[at] = static_cast<unsigned char>(v);
  h[at + 1] = static_cast<unsigned char>(v >> 8);
}

std::array<unsigned char, header_size> header(int sample_rate, std::int64_t data_bytes) {
  std::array<unsigned char, header_size> h{};
  // The size fields hold 32 bits; write() checks wav_data_limit_bytes before data_bytes_ grows.
  const auto data = static_cast<std::uint32_t>(data_bytes);
  std::memcpy(&h[0], "RIFF", 4);
  // Counts what follows the first 8 bytes: 36 more of header plus the samples, so 480 data bytes
  // give 516.
  put_u32(h, 4, 36 + data);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  put_u32(h, 16, 16);
  put_u16(h, 20, 1);  // PCM
  put_u16(h, 22, 1);  // mono
  put_u32(h, 24, static_cast<std::uint32_t>(sample_rate));
  // Bytes per second, at two bytes a sample: 96000 for a rate of 48000.
  put_u32(h, 28, static_cast<std::uint32_t>(sample_rate * 2));
  put_u16(h, 32, 2);
  put_u16(h, 34, 16);
  std::memcpy(&h[36], "data", 4);
  put_u32(h, 40, data);
  return h;
}

// A new file beside `target` that no one else has: `target`.part, .part1, ...
std::FILE* create_temporary(const std::filesystem::path& target, std::filesystem::path& made) {
  for (int n = 0; n < 100; ++n) {
    made = target;
    made += n == 0 ? ".part" : ".part" + std::to_string(n);
    // O_EXCL makes the open fail on a name already in use, so an existing file is never
    // overwritten. Only that failure tries the next name; another error ends the search with errno
    // set for the caller.
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      std::FILE* f = ::fdopen(fd, "wb");
      if (f == nullptr) {
        // The error to report is fdopen's, not whatever the clean-up leaves in errno.
        const int error = errno;
        ::close(fd);
        std::error_code ignored;
        std::filesystem::remove(made, ignored);
        errno = error;
      }
      return f;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<WavSink> WavSink::create(const std::filesystem::path& file, int sample_rate,
                                         int block_frames, int skip_frames, std::string& error) {
  std::error_code ec;
  // Follows symbolic links. A missing file does not count as existing and so takes the temporary
  // route.
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  const bool in_place =
      std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
  std::filesystem::path target = file;
  std::filesystem::path temporary;
  std::FILE* f = nullptr;
  if (in_place) {
    // A device or a pipe: there is nothing to put in place, and it must never be replaced.
    f = std::fopen(file.c_str(), "wb");
    if (f != nullptr && std::fseek(f, 0, SEEK_SET) != 0) {
      // The header is completed at the end: an output that cannot be rewound would get a wrong
      // one.
      error = std::strerror(errno);
      std::fclose(f);
      return nullptr;
    }
  } else {
    // Through a symbolic link to the file it names, which is then replaced.
    target = std::filesystem::weakly_canonical(file, ec);
    if (ec) target = file;
    f = create_temporary(target, temporary);
  }
  if (f == nullptr) {
    error = std::strerror(errno);
    return nullptr;
  }
  auto sink = std::unique_ptr<WavSink>(
      new WavSink(f, temporary, target, sample_rate, block_frames, skip_frames));
  // Sizes of 0 until finish() knows them: a file cut short never looks complete.
  const auto h = header(sample_rate, 0);
  if (!sink->put(h.data(), h.size())) {
    // finish() closes the stream, removes the temporary file and returns the first error, here
    // that of the failed header.
    error = sink->finish();
    return nullptr;
  }
  return sink;
}

WavSink::WavSink(std::FILE* file, std::filesystem::path temporary, std::filesystem::path target,
                 int sample_rate, int block_frames, int skip_frames)
    : file_(file),
      temporary_(std::move(temporary)),
      target_(std::move(target)),
      sample_rate_(sample_rate),
      block_frames_(block_frames),
      skip_frames_(skip_frames) {}

WavSink::~WavSink() {
  // A sink dropped without finish() is still completed here, but its error is lost.
  if (file_ != nullptr) (void)finish();
}

void WavSink::fail(const std::string& reason) {
  // Keeps the first reason; later failures are often only its consequences.
  if (error_.empty()) error_ = reason;
}

void WavSink::fail_from_errno() {
  // Callers clear errno before the operation, so 0 here means the library gave no reason, not that
  // an old one is left over.
  fail(errno != 0 ? std::strerror(errno) : "write error");
}

bool WavSink::put(const unsigned char* bytes, std::size_t size) {
  if (!error_.empty()) return false;
  errno = 0;
  if (std::fwrite(bytes, 1, size, file_) != size) {
    fail_from_errno();
    return false;
  }
  return true;
}

void WavSink::set_clock(std::int64_t frames) {
  std::int64_t now = clock_.load();
  // A failed exchange reloads `now`, so the loop also ends when another thread has moved the clock
  // further. With the clock at 4800, a call with 2400 changes nothing.
  while (now < frames && !clock_.compare_exchange_weak(now, frames)) {
  }
}

void WavSink::write(std::span<const std::int16_t> frames) {
  std::span<const std::int16_t> kept = frames;
  if (skip_frames_ > 0) {
    // The skip may span several writes: 300 frames to skip with blocks of 240 drop the first block
    // whole and 60 frames of the second.
    const auto skipped = std::min<std::size_t>(kept.size(), static_cast<std::size_t>(skip_frames_));
    kept = kept.subspan(skipped);
    skip_frames_ -= static_cast<std::int64_t>(skipped);
  }
  if (kept.empty() || !error_.empty()) return;
  const auto size = static_cast<std::int64_t>(kept.size()) * 2;
  // Checked before anything is written, so a block that would pass the limit is left out whole.
  if (data_bytes_ + size > wav_data_limit_bytes) {
    fail("the sound is too long for a WAV file (more than 4 GiB)");
    return;
  }
  bytes_.resize(static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const auto u = static_cast<std::uint16_t>(kept[i]);
    bytes_[2 * i] = static_cast<unsigned char>(u);
    bytes_[2 * i + 1] = static_cast<unsigned char>(u >> 8);
  }
  // Counts only blocks written in full, as this total becomes the header's data size.
  if (put(bytes_.data(), bytes_.size())) data_bytes_ += size;
}

std::string WavSink::finish() {
  // A repeated call, or the destructor after finish(), does no work and gives the same result.
  if (file_ == nullptr) return error_;
  if (error_.empty()) {
    const auto h = header(sample_rate_, data_bytes_);
    errno = 0;
    if (std::fseek(file_, 0, SEEK_SET) != 0) {
      fail_from_errno();
    } else if (put(h.data(), h.size())) {
      errno = 0;
      // Buffered bytes may fail only now, on a full disk for instance, and that must be known
      // before the rename.
      if (std::fflush(file_) != 0) fail_from_errno();
    }
  }
  errno = 0;
  if (std::fclose(file_) != 0) fail_from_errno();
  // The stream is gone even when fclose fails, so it must not be used or closed again.
  file_ = nullptr;
  if (!temporary_.empty()) {
    std::error_code ec;
    if (error_.empty()) {
      // Done after the close, so the target's name goes straight to the completed file, replacing
      // any earlier one.
      std::filesystem::rename(temporary_, target_, ec);
      if (ec) fail(ec.message());
    }
    // Tested anew because the rename itself may have failed.
    if (!error_.empty()) std::filesystem::remove(temporary_, ec);
  }
  return error_;
}

}  // namespace console::audio
