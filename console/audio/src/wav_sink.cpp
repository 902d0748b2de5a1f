#include "wav_sink.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace console::audio {

namespace {

void put_u32(std::array<unsigned char, 44>& h, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) h[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void put_u16(std::array<unsigned char, 44>& h, std::size_t at, std::uint16_t v) {
  h[at] = static_cast<unsigned char>(v);
  h[at + 1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

std::unique_ptr<WavSink> WavSink::create(const std::filesystem::path& file, int sample_rate,
                                         int block_frames, int skip_frames) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return nullptr;
  return std::unique_ptr<WavSink>(new WavSink(f, sample_rate, block_frames, skip_frames));
}

WavSink::WavSink(std::FILE* file, int sample_rate, int block_frames, int skip_frames)
    : file_(file),
      sample_rate_(sample_rate),
      block_frames_(block_frames),
      skip_frames_(skip_frames) {
  write_header();
}

WavSink::~WavSink() {
  idle();
}

// The header with the sizes of what has been written so far: the file is a valid WAV file after
// every idle().
void WavSink::write_header() {
  std::array<unsigned char, 44> h{};
  const auto data_bytes = static_cast<std::uint32_t>(data_frames_ * 2);
  std::memcpy(&h[0], "RIFF", 4);
  put_u32(h, 4, 36 + data_bytes);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  put_u32(h, 16, 16);
  put_u16(h, 20, 1);  // PCM
  put_u16(h, 22, 1);  // mono
  put_u32(h, 24, static_cast<std::uint32_t>(sample_rate_));
  put_u32(h, 28, static_cast<std::uint32_t>(sample_rate_ * 2));
  put_u16(h, 32, 2);
  put_u16(h, 34, 16);
  std::memcpy(&h[36], "data", 4);
  put_u32(h, 40, data_bytes);
  std::fseek(file_.get(), 0, SEEK_SET);
  std::fwrite(h.data(), 1, h.size(), file_.get());
  std::fseek(file_.get(), 0, SEEK_END);
}

void WavSink::set_clock(std::int64_t frames) {
  {
    std::lock_guard lock(mutex_);
    clock_ = std::max(clock_, frames);
  }
  moved_.notify_all();
}

std::int64_t WavSink::clock_frames() {
  std::lock_guard lock(mutex_);
  return clock_;
}

void WavSink::wait_for_room() {
  std::unique_lock lock(mutex_);
  moved_.wait(lock, [&] { return interrupted_ || clock_ > written_.load(); });
}

int WavSink::frames_wanted() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::clamp<std::int64_t>(clock_ - written_.load(), 0, block_frames_));
}

void WavSink::interrupt() {
  {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
  }
  moved_.notify_all();
}

void WavSink::write(std::span<const std::int16_t> frames) {
  std::span<const std::int16_t> kept = frames;
  if (skip_frames_ > 0) {
    const auto skipped = std::min<std::size_t>(kept.size(), static_cast<std::size_t>(skip_frames_));
    kept = kept.subspan(skipped);
    skip_frames_ -= static_cast<std::int64_t>(skipped);
  }
  for (const std::int16_t sample : kept) {
    const auto u = static_cast<std::uint16_t>(sample);
    const std::array<unsigned char, 2> bytes = {static_cast<unsigned char>(u),
                                                static_cast<unsigned char>(u >> 8)};
    std::fwrite(bytes.data(), 1, 2, file_.get());
  }
  data_frames_ += static_cast<std::int64_t>(kept.size());
  written_ += static_cast<std::int64_t>(frames.size());
}

void WavSink::idle() {
  write_header();
  std::fflush(file_.get());
}

}  // namespace console::audio
