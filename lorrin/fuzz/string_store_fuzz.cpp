// The line store under any sequence of create, put, get, info, release and erase (a put of the
// empty text) on arrays 0-19 and numbers outside them, checked after every step against a plain
// model of the documented accounting (per chunk: its room, the bytes of strings in use and of
// garbage; per entry: its text). Properties: no crash, leak, undefined behaviour or access
// outside a block; every result code is the documented one (1, 3, 5, 6, 7, 8, 10 or 0), and the
// output arguments are set or left untouched as documented; after every step every stored
// string reads back whole and as stored, every chunk's free bytes in the block are the model's
// (garbage is reclaimed only by a put that needs the room, or by info), and info reports the
// model's highest index, size and free bytes; at the end every other entry of every array is
// empty.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lorrin/services/string_store.h"

namespace {

using lorrin::StringStore;
namespace store_error = lorrin::store_error;

// A property that does not hold ends the run as a crash, naming the property.
void check(bool condition, const char* property) {
  if (condition) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

constexpr std::int64_t chunk_span = 65536;
constexpr int full_chunk_room = 65535 - 10;  // a full chunk's size field less its header
constexpr int string_header = 3;

std::int64_t round16(std::int64_t n) {
  return (n + 15) / 16 * 16;
}

std::int64_t table_bytes(int highest_index) {
  return round16((static_cast<std::int64_t>(highest_index) + 1) * 5 + 256);
}

struct ModelChunk {
  int room = 0;  // size less the 10-byte header
  int in_use = 0;
  int garbage = 0;
  bool flagged = false;
  [[nodiscard]] int free_bytes() const { return room - in_use - garbage; }
};

struct ModelArray {
  std::int64_t block = 0;  // what was taken from the system memory
  std::int64_t size = 0;   // the budget rounded to 16
  int highest_index = 0;
  std::vector<ModelChunk> chunks;
  std::map<int, std::pair<std::size_t, std::string>> entries;  // index: chunk, text

  [[nodiscard]] std::int64_t free_bytes() const {
    std::int64_t total = 0;
    for (const ModelChunk& c : chunks) total += c.free_bytes();
    return total;
  }
  void compact(ModelChunk& chunk) {
    chunk.garbage = 0;
    chunk.flagged = false;
  }
};

struct Model {
  std::int64_t system_memory = 0;
  std::int64_t in_use = 0;
  std::array<std::optional<ModelArray>, lorrin::string_store_arrays> arrays;

  [[nodiscard]] ModelArray* find(int array) {
    if (array < 0 || array >= lorrin::string_store_arrays) return nullptr;
    auto& slot = arrays[static_cast<std::size_t>(array)];
    return slot ? &*slot : nullptr;
  }

  int create(int array, std::int32_t& budget, int highest_index) {
    if (array < 0 || array >= lorrin::string_store_arrays) return store_error::no_such_array;
    if (budget == 0) return store_error::zero_budget;
    if (highest_index < 0 || highest_index + 1 > 13050) return store_error::too_many_entries;
    const std::int64_t rounded = round16(static_cast<std::uint32_t>(budget));
    const std::int64_t table = table_bytes(highest_index);
    if (rounded < chunk_span && table >= rounded) return store_error::too_many_entries;
    auto& slot = arrays[static_cast<std::size_t>(array)];
    if (slot) {
      if (slot->block < rounded) return store_error::no_memory;
    } else {
      const std::int64_t available = system_memory - in_use;
      const bool numbered = (rounded - table + chunk_span - 1) / chunk_span <= 255;
      if (rounded > available || !numbered) {
        budget = static_cast<std::int32_t>(std::max<std::int64_t>(available, 0) / 16);
        return store_error::no_memory;
      }
      slot.emplace();
      slot->block = rounded;
      in_use += rounded;
    }
    slot->size = rounded;
    slot->highest_index = highest_index;
    slot->entries.clear();
    slot->chunks.clear();
    const std::int64_t heap = rounded - table;
    for (std::int64_t k = 0; k < heap / chunk_span; ++k) slot->chunks.push_back({full_chunk_room});
    if (heap % chunk_span >= 10) slot->chunks.push_back({static_cast<int>(heap % chunk_span) - 10});
    budget = static_cast<std::int32_t>(slot->free_bytes());
    return store_error::ok;
  }

  int release(int array) {
    if (array < 0 || array >= lorrin::string_store_arrays) return store_error::no_such_array;
    auto& slot = arrays[static_cast<std::size_t>(array)];
    if (!slot) return store_error::release_refused;
    in_use -= slot->block;
    slot.reset();
    return store_error::ok;
  }

  int put(int array, int index, const std::string& text) {
    ModelArray* a = find(array);
    if (a == nullptr) return store_error::no_such_array;
    if (index < 0 || index > a->highest_index) return store_error::bad_index;
    if (const auto old = a->entries.find(index); old != a->entries.end()) {
      ModelChunk& chunk = a->chunks[old->second.first];
      const auto span = static_cast<int>(old->second.second.size()) + string_header;
      chunk.in_use -= span;
      chunk.garbage += span;
      chunk.flagged = true;
      a->entries.erase(old);
    }
    if (text.empty()) return store_error::ok;
    if (text.size() > 0xFFFF) return store_error::no_room;
    const int needed = static_cast<int>(text.size()) + string_header;
    const auto place = [&](std::size_t k) {
      a->chunks[k].in_use += needed;
      a->entries[index] = {k, text};
      return store_error::ok;
    };
    for (std::size_t k = 0; k < a->chunks.size(); ++k) {
      if (a->chunks[k].free_bytes() > needed) return place(k);
    }
    for (std::size_t k = 0; k < a->chunks.size(); ++k) {
      if (!a->chunks[k].flagged) continue;
      a->compact(a->chunks[k]);
      if (a->chunks[k].free_bytes() > needed) return place(k);
    }
    return store_error::no_room;
  }
};

// What get gives: the result code, then the buffer and length as they must be afterwards.
int model_get(Model& model, int array, int index, std::string& buffer, int& length) {
  ModelArray* a = model.find(array);
  if (a == nullptr) return store_error::no_such_array;
  if (index < 0 || index > a->highest_index) return store_error::bad_index;
  const auto entry = a->entries.find(index);
  const std::string stored = entry == a->entries.end() ? "" : entry->second.second;
  if (buffer.empty()) {
    length = static_cast<int>(stored.size());
    return store_error::ok;
  }
  const std::size_t copied = std::min(stored.size(), buffer.size());
  buffer = stored.substr(0, copied) + std::string(buffer.size() - copied, ' ');
  length = static_cast<int>(copied);
  return store_error::ok;
}

// The free bytes field of each chunk, read from the block's bytes.
std::vector<int> chunk_free_fields(const StringStore& store, int array, const ModelArray& a) {
  const auto bytes = store.block_bytes(array);
  std::vector<int> fields;
  const std::int64_t table = table_bytes(a.highest_index);
  for (std::size_t k = 0; k < a.chunks.size(); ++k) {
    const auto at = static_cast<std::size_t>(table + static_cast<std::int64_t>(k) * chunk_span + 2);
    check(at + 1 < bytes.size(), "every chunk header lies inside the block");
    fields.push_back(bytes[at] | bytes[at + 1] << 8);
  }
  return fields;
}

void check_contents(StringStore& store, Model& model) {
  for (int array = 0; array < lorrin::string_store_arrays; ++array) {
    const ModelArray* a = model.find(array);
    if (a == nullptr) {
      check(store.block_bytes(array).empty(), "an array that does not exist has no block");
      continue;
    }
    check(store.block_bytes(array).size() == static_cast<std::size_t>(a->size),
          "the block is the budget rounded to 16");
    const std::vector<int> fields = chunk_free_fields(store, array, *a);
    for (std::size_t k = 0; k < a->chunks.size(); ++k) {
      check(fields[k] == a->chunks[k].free_bytes(), "every chunk has the model's free bytes");
    }
    for (const auto& [index, entry] : a->entries) {
      std::string empty;
      int length = -1;
      check(lorrin::string_store_get(store, array, index, empty, length) == store_error::ok,
            "a stored string can be read");
      check(length == static_cast<int>(entry.second.size()), "a stored string keeps its length");
      std::string buffer(entry.second.size(), '\xFF');
      check(lorrin::string_store_get(store, array, index, buffer, length) == store_error::ok &&
                buffer == entry.second,
            "a stored string reads back as stored");
    }
  }
}

int pick_array(FuzzedDataProvider& input) {
  // Mostly a few arrays, so that steps meet; now and then any number, valid or not.
  const auto b = input.ConsumeIntegral<std::uint8_t>();
  return b < 200 ? b % 4 : b % 23 - 1;
}

int pick_highest_index(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0:
      return input.ConsumeIntegralInRange(13040, 13060);  // about the largest table
    case 1:
      return input.ConsumeIntegralInRange(-3, 13100);
    default:
      return input.ConsumeIntegralInRange(0, 60);
  }
}

std::int32_t pick_budget(FuzzedDataProvider& input, int highest_index) {
  switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0:
      return input.ConsumeIntegral<std::int32_t>();  // any 32-bit count, 0 and "negative" ones
    case 1:
      return 90'000;
    case 2:  // about the edge of one chunk, and of two
      return static_cast<std::int32_t>(chunk_span * input.ConsumeIntegralInRange(1, 3) +
                                       input.ConsumeIntegralInRange(-40, 40));
    default:  // a table and a small heap: chunks that fill up after a few strings
      return static_cast<std::int32_t>(table_bytes(std::max(highest_index, 0)) +
                                       input.ConsumeIntegralInRange(-40, 600));
  }
}

int pick_index(FuzzedDataProvider& input, const Model& model, int array) {
  int highest = 60;
  if (array >= 0 && array < lorrin::string_store_arrays) {
    if (const auto& a = model.arrays[static_cast<std::size_t>(array)]) highest = a->highest_index;
  }
  if (input.ConsumeIntegralInRange(0, 15) == 0) return input.ConsumeIntegralInRange(-2, 13100);
  return input.ConsumeIntegralInRange(0, std::min(highest, 40) + 1);
}

std::string pick_text(FuzzedDataProvider& input) {
  std::size_t length = 0;
  switch (input.ConsumeIntegralInRange(0, 15)) {
    case 0:
      length = input.ConsumeIntegralInRange<std::size_t>(0, 70'000);  // up to beyond a chunk
      break;
    case 1:
    case 2:
      length = input.ConsumeIntegralInRange<std::size_t>(0, 400);
      break;
    default:
      length = input.ConsumeIntegralInRange<std::size_t>(0, 24);
  }
  std::string text = input.ConsumeBytesAsString(std::min<std::size_t>(length, 32));
  // Longer texts go on in a pattern of their own start, so that a moved string shows.
  const auto seed = static_cast<unsigned char>(text.empty() ? 'a' : text[0]);
  while (text.size() < length) {
    text.push_back(static_cast<char>(seed + text.size() * 7));
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Model model;
  model.system_memory = input.ConsumeBool()
                            ? lorrin::default_system_memory
                            : input.ConsumeIntegralInRange<std::int64_t>(0, 300'000);
  StringStore store(model.system_memory);

  for (int step = 0; step < 300 && input.remaining_bytes() > 0; ++step) {
    const int array = pick_array(input);
    switch (input.ConsumeIntegralInRange(0, 9)) {
      case 0: {
        const int highest = pick_highest_index(input);
        std::int32_t budget = pick_budget(input, highest);
        std::int32_t expected_budget = budget;
        const int expected = model.create(array, expected_budget, highest);
        check(lorrin::string_store_create(store, array, budget, highest) == expected,
              "create gives the documented result");
        check(budget == expected_budget,
              "create sets the budget (free bytes, or the largest "
              "block in 16-byte units) or leaves it as documented");
        break;
      }
      case 1:
        check(lorrin::string_store_release(store, array) == model.release(array),
              "release gives the documented result");
        break;
      case 2:
      case 3:
      case 4: {
        const int index = pick_index(input, model, array);
        const std::string text = pick_text(input);
        check(lorrin::string_store_put(store, array, index, text) == model.put(array, index, text),
              "put gives the documented result");
        break;
      }
      case 5: {
        const int index = pick_index(input, model, array);
        check(lorrin::string_store_put(store, array, index, "") == model.put(array, index, ""),
              "erasing an entry gives the documented result");
        break;
      }
      case 6:
      case 7: {
        const int index = pick_index(input, model, array);
        const auto buffer_length = input.ConsumeIntegralInRange<std::size_t>(0, 200);
        std::string buffer(buffer_length, '#');
        std::string expected_buffer = buffer;
        int length = -7;
        int expected_length = -7;
        const int expected = model_get(model, array, index, expected_buffer, expected_length);
        check(lorrin::string_store_get(store, array, index, buffer, length) == expected,
              "get gives the documented result");
        check(buffer == expected_buffer, "get fills the buffer, or leaves it on an error");
        check(length == expected_length, "get sets the length, or leaves it on an error");
        break;
      }
      default: {
        int highest = -7;
        std::int32_t block = -7;
        std::int32_t free_bytes = -7;
        ModelArray* a = model.find(array);
        const int result = lorrin::string_store_info(store, array, highest, block, free_bytes);
        if (a == nullptr) {
          check(result == store_error::no_such_array, "info of no array is error 3");
          check(highest == -7 && block == -7 && free_bytes == -7,
                "info leaves its results on "
                "an error");
          break;
        }
        for (ModelChunk& chunk : a->chunks) {
          if (chunk.flagged) a->compact(chunk);
        }
        check(result == store_error::ok, "info of an array succeeds");
        check(highest == a->highest_index, "info reports the highest index");
        check(block == a->size, "info reports the budget rounded to 16");
        check(free_bytes == a->free_bytes(), "info reports the free bytes after compaction");
      }
    }
    check_contents(store, model);
  }

  for (int array = 0; array < lorrin::string_store_arrays; ++array) {
    const ModelArray* a = model.find(array);
    if (a == nullptr) continue;
    for (int index = 0; index <= a->highest_index; ++index) {
      if (a->entries.contains(index)) continue;
      std::string empty;
      int length = -1;
      check(lorrin::string_store_get(store, array, index, empty, length) == store_error::ok &&
                length == 0,
            "an entry never written, or erased, is empty");
    }
  }
  return 0;
}
