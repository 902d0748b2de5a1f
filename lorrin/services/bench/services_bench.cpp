// Figures for the line store (the viewer's load and read-back, compaction at its worst) and the
// file listing (10,000 entries: counting, listing, matching a pattern, the capped list).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "lorrin/services/string_store.h"
#include "lorrin/services/system_services.h"

namespace {

namespace fs = std::filesystem;
using namespace lorrin;

// Array 1 with indexes 0-5,000: the viewer's 90,000 bytes unless told otherwise.
StringStore store_of(std::int32_t budget) {
  StringStore store;
  if (string_store_create(store, 1, budget, 5000) != 0) std::abort();
  return store;
}

StringStore viewer_store() {
  return store_of(90000);
}

std::int32_t free_bytes(StringStore& store) {
  int highest = 0;
  std::int32_t size = 0;
  std::int32_t free = 0;
  (void)string_store_info(store, 1, highest, size, free);
  return free;
}

// The viewer's loading loop for 5,000 lines of 16 characters (95,000 bytes of strings: an array
// of 130,000 bytes, two chunks, holds them): the free bytes before every line, then the put;
// then every line read back into a 160-character buffer.
void put_and_get_5000_lines(benchmark::State& state) {
  const std::string line(16, 'x');
  std::string buffer(160, ' ');
  for (auto _ : state) {
    StringStore store = store_of(130000);
    for (int index = 1; index <= 5000 && free_bytes(store) > 50; ++index) {
      if (string_store_put(store, 1, index, line) != 0) std::abort();
    }
    int length = 0;
    for (int index = 1; index <= 5000; ++index) {
      (void)string_store_get(store, 1, index, buffer, length);
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["per_put_and_get"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 5000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(put_and_get_5000_lines)->Unit(benchmark::kMillisecond);

// A full 90,000-byte file of 78-character lines (1,125 lines with their line ends) loaded as
// the viewer does: the store is full after 799 of them (81 bytes each of 64,726). Target: 5 ms.
void load_full_file(benchmark::State& state) {
  const std::string line(78, 'y');
  int stored = 0;
  for (auto _ : state) {
    StringStore store = viewer_store();
    stored = 0;
    for (int index = 1; index <= 1125 && free_bytes(store) > 50; ++index) {
      (void)string_store_put(store, 1, index, line);
      ++stored;
    }
    benchmark::DoNotOptimize(stored);
  }
  state.counters["lines_stored"] = stored;
}
BENCHMARK(load_full_file)->Unit(benchmark::kMillisecond);

// Compaction at its worst: the array is full of 16-character strings and the oldest one, at
// the chunk's start, is replaced each time, so that every put compacts the whole chunk.
void compaction_worst_case(benchmark::State& state) {
  StringStore store = viewer_store();
  const std::string line(16, 'z');
  int lines = 0;
  for (int index = 1; index <= 5000 && free_bytes(store) > 19; ++index) {
    (void)string_store_put(store, 1, index, line);
    lines = index;
  }
  int next = 1;
  for (auto _ : state) {
    if (string_store_put(store, 1, next, line) != 0) std::abort();
    next = next % lines + 1;
  }
  state.counters["strings_moved_per_put"] = lines - 1;
}
BENCHMARK(compaction_worst_case)->Unit(benchmark::kMicrosecond);

// A directory of 10,000 files (and a few directories), made once.
class ListingDirectory {
 public:
  ListingDirectory() {
    std::string name = (fs::temp_directory_path() / "lorrin-bench-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) std::abort();
    root_ = name;
    for (int i = 0; i < 10000; ++i) {
      std::ofstream(root_ / ("File" + std::to_string(i) + (i % 2 == 0 ? ".txt" : ".dat")));
    }
    for (int i = 0; i < 20; ++i) fs::create_directory(root_ / ("dir" + std::to_string(i)));
    fs::current_path(root_);
  }
  ~ListingDirectory() {
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root_);
  }
  ListingDirectory(const ListingDirectory&) = delete;
  ListingDirectory& operator=(const ListingDirectory&) = delete;

 private:
  fs::path root_;
};

ListingDirectory& listing_directory() {
  static ListingDirectory directory;
  return directory;
}

StringList blank_list(std::string_view pattern, int names) {
  StringList list{{std::string(pattern), ""}};
  list.resize(static_cast<std::size_t>(names) + 1, {std::string(12, ' '), ""});
  return list;
}

void count_10000_files(benchmark::State& state) {
  listing_directory();
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(n = count_files("*.*"));
  state.counters["files"] = n;
}
BENCHMARK(count_10000_files)->Unit(benchmark::kMillisecond);

void list_10000_files(benchmark::State& state) {
  listing_directory();
  std::size_t written = 0;
  for (auto _ : state) {
    StringList list = blank_list("*.*", count_files("*.*"));
    list_files(list);
    written = list.size() - 1;
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["names"] = static_cast<double>(written);
}
BENCHMARK(list_10000_files)->Unit(benchmark::kMillisecond);

void match_pattern_in_10000(benchmark::State& state) {
  listing_directory();
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(n = count_files("file?7*.TXT"));
  state.counters["matches"] = n;
}
BENCHMARK(match_pattern_in_10000)->Unit(benchmark::kMillisecond);

// The list holds no more names than it has entries: a 60-entry list out of 10,000 files.
void list_capped_at_60(benchmark::State& state) {
  listing_directory();
  int written = 0;
  for (auto _ : state) {
    StringList list = blank_list("*.*", 60);
    list_files(list);
    written = 0;
    for (const ListEntry& entry : list) written += entry.real_name.empty() ? 0 : 1;
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["names_written"] = written;
}
BENCHMARK(list_capped_at_60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
