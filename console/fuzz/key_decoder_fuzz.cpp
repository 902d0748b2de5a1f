// The key decoder on any bytes. Properties: no crash, leak or undefined behaviour; it never holds
// more than max_sequence_bytes; it gives the same keys however the bytes are split into reads
// (all arriving at one instant); bytes of plain ASCII other than Esc are one key each, as typed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/internal/key_decoder.h"

namespace {

using console::Duration;
using console::HostKey;
using console::KeyDecoder;

constexpr Duration arrival = std::chrono::seconds(1);
constexpr Duration long_after = std::chrono::seconds(10);

// A property that does not hold ends the run as a crash, naming the property.
void check(bool condition, const char* property) {
  if (condition) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

std::vector<HostKey> decode(std::string_view bytes, std::string_view split_points) {
  KeyDecoder decoder;
  std::vector<HostKey> keys;
  std::size_t at = 0;
  for (const char step : split_points) {
    const std::size_t length = static_cast<std::uint8_t>(step) % 8;
    const std::string_view piece = bytes.substr(at, length);
    decoder.feed(piece, arrival, keys);
    check(decoder.held_bytes() <= KeyDecoder::max_sequence_bytes,
          "the decoder holds at most max_sequence_bytes");
    at += piece.size();
  }
  decoder.feed(bytes.substr(at), arrival, keys);
  check(decoder.held_bytes() <= KeyDecoder::max_sequence_bytes,
        "the decoder holds at most max_sequence_bytes");
  decoder.expire(long_after, keys);
  check(decoder.held_bytes() == 0, "nothing is held once the time has run out");
  return keys;
}

// What a plain ASCII byte (not Esc) is as a key.
HostKey plain_key(std::uint8_t b) {
  if (b == 0) return {HostKey::Kind::extended, 3};  // Ctrl+@
  if (b == 3) return {HostKey::Kind::interrupt, 3};
  if (b == 0x7F) return {HostKey::Kind::character, 8};
  return {HostKey::Kind::character, b};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte says how many of the next bytes are split points, the rest is the input.
  if (size == 0) return 0;
  const std::size_t splits = std::min<std::size_t>(data[0] % 32, size - 1);
  const std::string_view split_points(reinterpret_cast<const char*>(data + 1), splits);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1 + splits), size - 1 - splits);

  const std::vector<HostKey> whole = decode(bytes, {});
  const std::vector<HostKey> pieces = decode(bytes, split_points);
  check(whole == pieces, "the same keys however the bytes are split");

  bool plain = true;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    plain = plain && b < 0x80 && b != 0x1B;
  }
  if (plain) {
    check(whole.size() == bytes.size(), "one key for each plain byte");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      check(whole[i] == plain_key(static_cast<std::uint8_t>(bytes[i])),
            "a plain byte is its own key");
    }
  }
  return 0;
}
