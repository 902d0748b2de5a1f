// The line store's arrays as real bytes: the entry table at the start of the block, then the
// chunks, each with its header, its strings packed from offset 10 up to its used end.
#include "lorrin/services/string_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace lorrin {

namespace {

constexpr std::int64_t chunk_span = 65536;  // bytes a chunk takes in the block
// A size of 65536 would not fit the 16-bit field, so the last byte of each full chunk's span stays
// unused.
constexpr int full_chunk_size = 65535;      // what a full chunk's 16-bit size field says
constexpr int chunk_header = 10;            // size, free, next, previous, garbage flag, spare
// The two bytes after the status change meaning with it: for a string in use they lead back to its
// table entry, for garbage they give the length needed to step over it.
constexpr int string_header = 3;            // status byte, entry offset (or garbage length)
constexpr int entry_bytes = 5;              // chunk number, offset, length
constexpr int spare_table_bytes = 256;
// Number 0 is left out because a zero chunk byte in an entry means that no string is stored there.
constexpr int max_chunks = 255;  // chunk numbers 1-255 in a one-byte field

// Chunk header fields (offsets within the chunk).
constexpr int size_field = 0;
constexpr int free_field = 2;
constexpr int next_field = 4;
constexpr int previous_field = 6;
constexpr int garbage_field = 8;

constexpr std::uint8_t in_use = 0;
constexpr std::uint8_t garbage = 1;

constexpr std::int64_t round16(std::int64_t n) {
  return (n + 15) / 16 * 16;
}

// For a highest index of 99: 100 entries of 5 bytes plus 256 spare make 756, rounded up to 768.
constexpr std::int64_t table_size(int highest_index) {
  return round16(static_cast<std::int64_t>(highest_index + 1) * entry_bytes + spare_table_bytes);
}

struct FreeBytes {
  void operator()(std::uint8_t* bytes) const noexcept { std::free(bytes); }
};

}  // namespace

// Entries and strings point at each other: an entry holds the chunk, offset and length of its
// string, and the string's header holds the offset of its entry. Whatever moves, stores or drops a
// string has to keep both sides in step.
struct StringStore::Array {
  // From calloc: memory fresh from the system is zero already, so a new block is neither cleared
  // twice nor has its pages touched before lines are stored in them.
  std::unique_ptr<std::uint8_t[], FreeBytes> block;
  // May exceed `size` when the array was set up again with a smaller budget; the memory accounting
  // goes by this figure.
  std::int64_t capacity = 0;  // what the system handed out
  std::int64_t size = 0;      // the budget rounded to 16: the part in use
  int highest_index = 0;
  int chunk_count = 0;
  std::int64_t table = 0;  // the entry table's size: the first chunk starts here

  // Low byte first and unsigned: bytes 0x34, 0x12 read as 0x1234, and the result is 0 to 65535.
  [[nodiscard]] int word(std::int64_t at) const {
    return block[static_cast<std::size_t>(at)] | block[static_cast<std::size_t>(at + 1)] << 8;
  }
  // Keeps only the low 16 bits, so sizes, offsets in a chunk and entry offsets must not exceed
  // 65535.
  void set_word(std::int64_t at, int value) {
    block[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value & 0xFF);
    block[static_cast<std::size_t>(at + 1)] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
  }
  std::uint8_t& byte(std::int64_t at) { return block[static_cast<std::size_t>(at)]; }

  // Chunks are numbered 1 to chunk_count in link order.
  [[nodiscard]] std::int64_t chunk_start(int chunk) const {
    // Needs a chunk number of at least 1: chunk 1 starts right behind the table, chunk 2 65536
    // bytes later. The 0 that ends the chain must not be passed in.
    return table + static_cast<std::int64_t>(chunk - 1) * chunk_span;
  }
  [[nodiscard]] int chunk_size(int chunk) const { return word(chunk_start(chunk) + size_field); }
  [[nodiscard]] int chunk_free(int chunk) const { return word(chunk_start(chunk) + free_field); }
  [[nodiscard]] int next_chunk(int chunk) const { return word(chunk_start(chunk) + next_field); }
  [[nodiscard]] std::int64_t entry_at(int index) const {
    return static_cast<std::int64_t>(index) * entry_bytes;
  }

  // `reused`: the block held an array before, whose entries are cleared.
  void set_up(std::int64_t rounded_budget, int highest, bool reused) {
    size = rounded_budget;
    highest_index = highest;
    table = table_size(highest);
    // Clearing the table is enough: the chunk headers are rewritten below, and old string bytes
    // then lie in space counted as free.
    if (reused) std::fill_n(block.get(), static_cast<std::size_t>(table), std::uint8_t{0});
    const std::int64_t heap = size - table;
    // A heap of 100000 bytes gives one full chunk and a rest of 34464, which becomes chunk 2 with
    // 34454 bytes free.
    const auto full = static_cast<int>(heap / chunk_span);
    const auto rest = static_cast<int>(heap % chunk_span);
    // A remainder too small for its own header is no chunk.
    chunk_count = full + (rest >= chunk_header ? 1 : 0);
    for (int chunk = 1; chunk <= chunk_count; ++chunk) {
      const std::int64_t start = chunk_start(chunk);
      const int chunk_bytes = chunk <= full ? full_chunk_size : rest;
      set_word(start + size_field, chunk_bytes);
      // Size minus free is where the next string goes; in an empty chunk that is 10, just behind
      // the header.
      set_word(start + free_field, chunk_bytes - chunk_header);
      set_word(start + next_field, chunk < chunk_count ? chunk + 1 : 0);
      set_word(start + previous_field, chunk - 1);  // 0: the table
      byte(start + garbage_field) = 0;
      byte(start + garbage_field + 1) = 0;
    }
  }

  // Garbage still counts as used here until its chunk is compacted, so string_store_info compacts
  // before it asks.
  [[nodiscard]] std::int64_t free_bytes() const {
    std::int64_t total = 0;
    for (int chunk = 1; chunk != 0; chunk = next_chunk(chunk)) total += chunk_free(chunk);
    return chunk_count == 0 ? 0 : total;
  }

  // Moves the strings in use down over the garbage before them and mends their entries.
  void compact(int chunk) {
    const std::int64_t start = chunk_start(chunk);
    const int used_end = chunk_size(chunk) - chunk_free(chunk);
    int read = chunk_header;
    int write = chunk_header;
    while (read < used_end) {
      const std::uint8_t status = byte(start + read);
      const int tag = word(start + read + 1);
      // A garbage string's entry has been cleared and may already describe another string, so its
      // length comes from its own header; a string in use has its length in the entry.
      const int length = status == in_use ? word(tag + 3) : tag;
      const int span = string_header + length;
      if (status == in_use) {
        // Strings ahead of the first garbage stay put. With 5 garbage characters at offset 10 (8
        // bytes with header), a string at 18 moves to 10.
        if (write != read) {
          // The two places overlap when the gap is shorter than the string, which memcpy does not
          // allow.
          std::memmove(&byte(start + write), &byte(start + read), static_cast<std::size_t>(span));
          set_word(tag + 1, write);
        }
        write += span;
      }
      read += span;
    }
    set_word(start + free_field, chunk_size(chunk) - write);
    byte(start + garbage_field) = 0;
  }

  // The caller must have checked that the chunk has room and have emptied the entry first. Storing
  // "abc" in an empty full chunk puts the header at 10 and the text at 13, and free drops from
  // 65525 to 65519.
  void store_in(int chunk, int index, std::string_view text) {
    const std::int64_t start = chunk_start(chunk);
    const int used_end = chunk_size(chunk) - chunk_free(chunk);
    const auto length = static_cast<int>(text.size());
    byte(start + used_end) = in_use;
    set_word(start + used_end + 1, static_cast<int>(entry_at(index)));
    std::memcpy(&byte(start + used_end + string_header), text.data(), text.size());
    set_word(start + free_field, chunk_free(chunk) - (length + string_header));
    const std::int64_t entry = entry_at(index);
    byte(entry) = static_cast<std::uint8_t>(chunk);
    set_word(entry + 1, used_end);
    set_word(entry + 3, length);
  }

  // Frees no bytes itself: it marks the string and flags the chunk, and compact wins the space
  // back later. An entry without a string is left as it is.
  void make_garbage(int index) {
    const std::int64_t entry = entry_at(index);
    const int chunk = byte(entry);
    if (chunk == 0) return;
    const std::int64_t at = chunk_start(chunk) + word(entry + 1);
    byte(at) = garbage;
    // The length must be copied into the header before the entry is cleared below, or compact
    // could not step over this string.
    set_word(at + 1, word(entry + 3));
    byte(chunk_start(chunk) + garbage_field) = 1;
    std::fill_n(block.get() + entry, entry_bytes, std::uint8_t{0});
  }
};

// The amount is a ceiling for the blocks of all arrays together; string_store_create checks new
// blocks against what memory_in_use_ leaves of it.
StringStore::StringStore(std::int64_t system_memory) : system_memory_(system_memory) {}
StringStore::~StringStore() = default;
StringStore::StringStore(StringStore&&) noexcept = default;
StringStore& StringStore::operator=(StringStore&&) noexcept = default;

// The view covers the part in use, not the whole capacity, and is empty for an array that does not
// exist. It points into the block itself, so it must not be used after the array is released.
std::basic_string_view<std::uint8_t> StringStore::block_bytes(int array) const {
  if (array < 0 || array >= string_store_arrays || !arrays_[static_cast<std::size_t>(array)]) {
    return {};
  }
  const Array& a = *arrays_[static_cast<std::size_t>(array)];
  return {a.block.get(), static_cast<std::size_t>(a.size)};
}

namespace {

bool valid_array(int array) {
  return array >= 0 && array < string_store_arrays;
}

}  // namespace

// `budget` goes both ways: bytes wanted on entry, free string bytes on success. Creating an array
// that exists empties it and sets it up again in the block it has.
int string_store_create(StringStore& store, int array, std::int32_t& budget, int highest_index) {
  if (!valid_array(array)) return store_error::no_such_array;
  if (budget == 0) return store_error::zero_budget;
  if (highest_index < 0 || highest_index + 1 > string_store_max_entries) {
    return store_error::too_many_entries;
  }
  // The budget is a 32-bit count of bytes as the system sees it: unsigned.
  const std::int64_t rounded = round16(static_cast<std::uint32_t>(budget));
  const std::int64_t table = table_size(highest_index);
  // A budget below one chunk span must exceed the table: for a single entry the table takes 272
  // bytes, so 272 is refused, while 288 leaves a chunk of 16 bytes with 6 free.
  if (rounded < chunk_span && table >= rounded) return store_error::too_many_entries;

  auto& slot = store.arrays_[static_cast<std::size_t>(array)];
  const bool reused = slot != nullptr;
  if (reused) {
    // An existing block is not enlarged; a bigger budget needs a release first. `budget` is left
    // unchanged here.
    if (slot->capacity < rounded) return store_error::no_memory;
  } else {
    const std::int64_t available = store.system_memory_ - store.memory_in_use_;
    // Divides rounding up, so a partial chunk counts as one: 65537 bytes of heap count as 2.
    const bool addressable = (rounded - table + chunk_span - 1) / chunk_span <= max_chunks;
    if (rounded > available || !addressable) {
      // Reports the memory left in units of 16 bytes: 1,000,000 bytes available give 62500.
      budget = static_cast<std::int32_t>(std::max<std::int64_t>(available, 0) / 16);
      return store_error::no_memory;
    }
    auto fresh = std::make_unique<StringStore::Array>();
    fresh->block.reset(
        static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(rounded), 1)));
    if (fresh->block == nullptr) throw std::bad_alloc();
    fresh->capacity = rounded;
    slot = std::move(fresh);
    // Counted only once the block is held, so a failed allocation leaves the total as it was.
    store.memory_in_use_ += rounded;
  }
  slot->set_up(rounded, highest_index, reused);
  budget = static_cast<std::int32_t>(slot->free_bytes());
  return store_error::ok;
}

int string_store_release(StringStore& store, int array) {
  if (!valid_array(array)) return store_error::no_such_array;
  auto& slot = store.arrays_[static_cast<std::size_t>(array)];
  if (!slot) return store_error::release_refused;
  // Takes off the capacity, the same amount that create added, even if a later set-up used less of
  // the block.
  store.memory_in_use_ -= slot->capacity;
  slot.reset();
  return store_error::ok;
}

int string_store_put(StringStore& store, int array, int index, std::string_view text) {
  if (!valid_array(array) || !store.arrays_[static_cast<std::size_t>(array)]) {
    return store_error::no_such_array;
  }
  StringStore::Array& a = *store.arrays_[static_cast<std::size_t>(array)];
  if (index < 0 || index > a.highest_index) return store_error::bad_index;
  // The old string goes first so that its space can serve the new one. When the call then ends in
  // no_room, the entry is empty and the old text is gone.
  a.make_garbage(index);
  if (text.empty()) return store_error::ok;
  if (text.size() > 0xFFFF) return store_error::no_room;
  const int needed = static_cast<int>(text.size()) + string_header;
  // The first chunk with room is taken. Without chunks there is no header to read, hence the test
  // of the count.
  for (int chunk = 1; chunk != 0 && a.chunk_count > 0; chunk = a.next_chunk(chunk)) {
    // Strictly more than needed, so a byte stays free: a full chunk, with 65525 free, takes at
    // most 65521 characters.
    if (a.chunk_free(chunk) > needed) {
      a.store_in(chunk, index, text);
      return store_error::ok;
    }
  }
  // Only when no chunk has room as it stands are those with garbage compacted, one by one until
  // the string fits. A string is never split, so free space spread over several chunks does not
  // help.
  for (int chunk = 1; chunk != 0 && a.chunk_count > 0; chunk = a.next_chunk(chunk)) {
    if (a.byte(a.chunk_start(chunk) + garbage_field) == 0) continue;
    a.compact(chunk);
    if (a.chunk_free(chunk) > needed) {
      a.store_in(chunk, index, text);
      return store_error::ok;
    }
  }
  return store_error::no_room;
}

// The size of `buffer` on entry steers the call: an empty one asks only for the stored length, any
// other is filled without being resized.
int string_store_get(StringStore& store, int array, int index, std::string& buffer, int& length) {
  if (!valid_array(array) || !store.arrays_[static_cast<std::size_t>(array)]) {
    return store_error::no_such_array;
  }
  StringStore::Array& a = *store.arrays_[static_cast<std::size_t>(array)];
  if (index < 0 || index > a.highest_index) return store_error::bad_index;
  const std::int64_t entry = a.entry_at(index);
  const int chunk = a.byte(entry);
  const int stored = chunk == 0 ? 0 : a.word(entry + 3);
  if (buffer.empty()) {
    length = stored;
    return store_error::ok;
  }
  // Five stored characters in a buffer of 8 give 5 and three spaces, with length 5; in a buffer of
  // 3 they are cut, and length says 3.
  const int copied = std::min(stored, static_cast<int>(buffer.size()));
  if (copied > 0) {
    const std::int64_t at = a.chunk_start(chunk) + a.word(entry + 1) + string_header;
    std::memcpy(buffer.data(), &a.byte(at), static_cast<std::size_t>(copied));
  }
  std::fill(buffer.begin() + copied, buffer.end(), ' ');
  length = copied;
  return store_error::ok;
}

int string_store_info(StringStore& store, int array, int& highest_index, std::int32_t& size,
                      std::int32_t& free_bytes) {
  if (!valid_array(array) || !store.arrays_[static_cast<std::size_t>(array)]) {
    return store_error::no_such_array;
  }
  StringStore::Array& a = *store.arrays_[static_cast<std::size_t>(array)];
  // Compacting first makes the free count include space held by garbage. Strings may move within
  // the block, though their entries follow.
  for (int chunk = 1; chunk != 0 && a.chunk_count > 0; chunk = a.next_chunk(chunk)) {
    if (a.byte(a.chunk_start(chunk) + garbage_field) != 0) a.compact(chunk);
  }
  highest_index = a.highest_index;
  size = static_cast<std::int32_t>(a.size);
  free_bytes = static_cast<std::int32_t>(a.free_bytes());
  return store_error::ok;
}

}  // namespace lorrin
