// The line store: up to 20 numbered arrays of variable-length strings, each in a block of the
// system's memory with a fixed byte budget. The byte layout inside a block is the real one (an
// entry table, chunks of 64 KiB with 10-byte headers, 3-byte string headers), because the free
// bytes it reports are shown to the user and decide when loading stops:
//   - a fresh array of budget 90,000 and highest index 5,000 reports 64,726 free bytes;
//   - every stored string of length k >= 1 costs k + 3 bytes, an empty string nothing;
//   - replaced strings become garbage, reclaimed by compaction when a put needs the room or
//     when string_store_info is called.
//
// Every operation returns its error result: 0 for success, else one of store_error. None ends
// the program or throws.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lorrin {

namespace store_error {
inline constexpr int ok = 0;
inline constexpr int no_memory = 1;         // no block of that size, or the existing one too small
inline constexpr int no_such_array = 3;     // array outside 0-19, or (info, put, get) not created
inline constexpr int release_refused = 5;   // the system refused the block back (never created)
inline constexpr int zero_budget = 6;       // budget of 0
inline constexpr int too_many_entries = 7;  // H + 1 above 13,050, or the table fills the budget
inline constexpr int bad_index = 8;         // index above the highest index (or below 0)
inline constexpr int no_room = 10;          // no chunk can hold the string, even after compaction
}  // namespace store_error

inline constexpr int string_store_arrays = 20;          // arrays 0-19
inline constexpr int string_store_max_entries = 13050;  // H + 1 at most
// The system memory a store may take its blocks from unless told otherwise: 512 KiB, what a PC
// with 640 KiB has left once the system and a program are loaded.
inline constexpr std::int64_t default_system_memory = 512 * 1024;

class StringStore {
 public:
  // `system_memory`: the bytes the system can hand out for blocks, all arrays together.
  explicit StringStore(std::int64_t system_memory = default_system_memory);
  ~StringStore();
  StringStore(StringStore&&) noexcept;
  StringStore& operator=(StringStore&&) noexcept;
  StringStore(const StringStore&) = delete;
  StringStore& operator=(const StringStore&) = delete;

  // The raw bytes of an array's block (entry table, then the chunks), for tests and figures;
  // empty when the array does not exist.
  [[nodiscard]] std::basic_string_view<std::uint8_t> block_bytes(int array) const;

  struct Array;

 private:
  friend int string_store_create(StringStore&, int, std::int32_t&, int);
  friend int string_store_release(StringStore&, int);
  friend int string_store_put(StringStore&, int, int, std::string_view);
  friend int string_store_get(StringStore&, int, int, std::string&, int&);
  friend int string_store_info(StringStore&, int, int&, std::int32_t&, std::int32_t&);

  std::int64_t system_memory_;
  std::int64_t memory_in_use_ = 0;
  std::array<std::unique_ptr<Array>, string_store_arrays> arrays_;
};

// Creates `array` with every entry 0 to `highest_index` empty. `budget` is the requested size
// in bytes (rounded up to a multiple of 16); on success it receives the array's free bytes. On
// error 1 because no block is available it receives the largest block the system could give,
// in 16-byte units. An existing array whose block is at least as large is emptied and reused.
int string_store_create(StringStore& store, int array, std::int32_t& budget, int highest_index);

// Gives the array's block back; the array no longer exists. Error 5 (and nothing changes) when
// the array was never created or was already released.
int string_store_release(StringStore& store, int array);

// Stores a copy of `text` at `index`, replacing what was there (which becomes garbage). An empty
// text only empties the entry.
int string_store_put(StringStore& store, int array, int index, std::string_view text);

// Copies the string at `index` into `buffer`, whose length stays as it is: the characters that
// fit, then blanks to its end. `length` receives the number of characters copied, or the stored
// length when the buffer is empty. An empty entry gives a buffer of blanks and length 0. On an
// error the buffer and length are left untouched.
int string_store_get(StringStore& store, int array, int index, std::string& buffer, int& length);

// Compacts every chunk with garbage, then reports the highest index, the block size (the budget
// rounded to 16) and the free bytes of all chunks together. Results untouched on an error.
int string_store_info(StringStore& store, int array, int& highest_index, std::int32_t& size,
                      std::int32_t& free_bytes);

}  // namespace lorrin
