// The line store: the viewer's array's accounting, the edge cases of fetching, every error
// code, compaction, and a random run of puts, gets and infos against a plain map.
#include "lorrin/services/string_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace lorrin {
namespace {

// The viewer's array: number 1, budget 90,000, indexes 0 to 5,000.
class ViewerArray : public ::testing::Test {
 protected:
  // The budget goes in as bytes and comes back as the free bytes, so the local variable is read
  // only after a successful create. Each test gets its own store.
  void SetUp() override {
    std::int32_t budget = 90000;
    ASSERT_EQ(string_store_create(store, 1, budget, 5000), 0);
    created_free = budget;
  }
  // Asking for the count also reclaims garbage, so this call can change the block. A test that
  // wants to see garbage has to read the block's bytes first. The -1 shows up in the result if the
  // call fails without filling it in.
  std::int32_t free_bytes() {
    int highest = -1;
    std::int32_t size = -1;
    std::int32_t free = -1;
    EXPECT_EQ(string_store_info(store, 1, highest, size, free), 0);
    return free;
  }
  StringStore store;
  std::int32_t created_free = 0;
};

// 90,000 less the 25,264 of the table leaves a chunk of 64,736, and its header takes 10 more:
// 64,726. Create and info must agree on the figure.
TEST_F(ViewerArray, FreshArrayReportsItsFreeBytes) {
  EXPECT_EQ(created_free, 64726);
  int highest = 0;
  std::int32_t size = 0;
  std::int32_t free = 0;
  ASSERT_EQ(string_store_info(store, 1, highest, size, free), 0);
  EXPECT_EQ(highest, 5000);
  EXPECT_EQ(size, 90000);
  EXPECT_EQ(free, 64726);
}

// 5,001 entries of 5 bytes make 25,005, and 256 more make 25,261, which rounds up to the next
// multiple of 16.
TEST_F(ViewerArray, BlockHoldsTheTableAndOneChunkHeader) {
  const auto bytes = store.block_bytes(1);
  ASSERT_EQ(bytes.size(), 90000U);
  // The chunk starts after the table of 5,001 entries and 256 spare bytes, rounded to 25,264.
  const std::size_t chunk = 25264;
  // Numbers of two bytes are stored low byte first. The shift binds tighter than the "|", so no
  // brackets are needed.
  EXPECT_EQ(bytes[chunk] | bytes[chunk + 1] << 8, 64736);      // size
  EXPECT_EQ(bytes[chunk + 2] | bytes[chunk + 3] << 8, 64726);  // free
  EXPECT_EQ(bytes[chunk + 4] | bytes[chunk + 5] << 8, 0);      // no next chunk
  EXPECT_EQ(bytes[chunk + 8], 0);                              // no garbage
}

// The five strings cost 4, 5, 19, 83 and 163 bytes, bringing the count down to 64,452.
TEST_F(ViewerArray, EachLineCostsItsLengthPlusThree) {
  std::int32_t expected = 64726;
  for (int k : {1, 2, 16, 80, 160}) {
    SCOPED_TRACE(k);
    ASSERT_EQ(string_store_put(store, 1, k, std::string(static_cast<std::size_t>(k), 'x')), 0);
    expected -= k + 3;
    EXPECT_EQ(free_bytes(), expected);
  }
  // An empty string takes no room, not even the 3 bytes of a string header.
  ASSERT_EQ(string_store_put(store, 1, 999, ""), 0);
  EXPECT_EQ(free_bytes(), expected);
}

// An entry is five bytes: the chunk number, then the offset and the length in two bytes each, so
// entry 7 starts at 7 * 5 = 35. The stored string carries that 35 too, so entry and string point
// at each other.
TEST_F(ViewerArray, StoredStringWritesItsHeaderAndEntry) {
  ASSERT_EQ(string_store_put(store, 1, 7, "abc"), 0);
  const auto bytes = store.block_bytes(1);
  // Entry 7 at table offset 35: chunk 1, offset 10, length 3.
  EXPECT_EQ(bytes[35], 1);
  EXPECT_EQ(bytes[36] | bytes[37] << 8, 10);
  EXPECT_EQ(bytes[38] | bytes[39] << 8, 3);
  // The string at the chunk's offset 10: in use, entry offset 35, the characters.
  const std::size_t at = 25264 + 10;
  EXPECT_EQ(bytes[at], 0);
  EXPECT_EQ(bytes[at + 1] | bytes[at + 2] << 8, 35);
  EXPECT_EQ(std::string(bytes.begin() + at + 3, bytes.begin() + at + 6), "abc");
}

// Replacing a string turns the old one into garbage, and the empty replacement adds nothing. "abc"
// took 6 bytes, hence 64,726 - 6 = 64,720 until something compacts.
TEST_F(ViewerArray, ReplacedStringIsReclaimedByInfo) {
  ASSERT_EQ(string_store_put(store, 1, 7, "abc"), 0);
  ASSERT_EQ(string_store_put(store, 1, 7, ""), 0);
  // Garbage still occupies its bytes until compaction: the chunk's own count says 64,720.
  const auto bytes = store.block_bytes(1);
  // These two checks have to come before free_bytes(), whose info call compacts the chunk and
  // brings the count back to 64,726.
  EXPECT_EQ(bytes[25264 + 2] | bytes[25264 + 3] << 8, 64720);
  EXPECT_EQ(bytes[25264 + 8], 1);
  EXPECT_EQ(free_bytes(), 64726);
  // Filled with stars so that the blanks found afterwards must have been written by the get.
  std::string buffer(160, '*');
  int length = -1;
  ASSERT_EQ(string_store_get(store, 1, 7, buffer, length), 0);
  EXPECT_EQ(buffer, std::string(160, ' '));
  EXPECT_EQ(length, 0);
}

// Index 0 is an ordinary index, and one that was never stored is no error: the get returns 0 with
// length 0.
TEST_F(ViewerArray, IndexZeroOfAFreshArrayReadsAsBlanks) {
  std::string buffer(160, ' ');
  int length = -1;
  ASSERT_EQ(string_store_get(store, 1, 0, buffer, length), 0);
  EXPECT_EQ(buffer, std::string(160, ' '));
  EXPECT_EQ(length, 0);
}

// The length returned is what was copied, 160, not the 200 characters stored, so a caller can't
// tell from it that the line was cut.
TEST_F(ViewerArray, LongStringIsCutToTheBuffer) {
  std::string line;
  for (int i = 0; i < 200; ++i) line += static_cast<char>('a' + i % 26);
  ASSERT_EQ(string_store_put(store, 1, 3, line), 0);
  std::string buffer(160, ' ');
  int length = 0;
  ASSERT_EQ(string_store_get(store, 1, 3, buffer, length), 0);
  EXPECT_EQ(buffer, line.substr(0, 160));
  EXPECT_EQ(length, 160);
}

// The length counts the 5 characters of the string and leaves out the padding.
TEST_F(ViewerArray, ShortStringIsPaddedWithBlanks) {
  ASSERT_EQ(string_store_put(store, 1, 3, "hello"), 0);
  std::string buffer(10, '*');
  int length = 0;
  ASSERT_EQ(string_store_get(store, 1, 3, buffer, length), 0);
  EXPECT_EQ(buffer, "hello     ");
  EXPECT_EQ(length, 5);
}

// A buffer of size 0 is a special case: nothing can be copied, so the length is that of the whole
// stored string, and the buffer isn't grown.
TEST_F(ViewerArray, EmptyBufferReceivesTheStoredLength) {
  ASSERT_EQ(string_store_put(store, 1, 3, "hello"), 0);
  std::string buffer;
  int length = 0;
  ASSERT_EQ(string_store_get(store, 1, 3, buffer, length), 0);
  EXPECT_EQ(length, 5);
  EXPECT_TRUE(buffer.empty());
}

// The stars and the 42 are marks that would vanish if a refused get wrote to its outputs. Refused
// puts must cost no bytes either.
TEST_F(ViewerArray, IndexAboveTheHighestIsError8AndTouchesNothing) {
  std::string buffer(160, '*');
  int length = 42;
  EXPECT_EQ(string_store_get(store, 1, 5001, buffer, length), 8);
  EXPECT_EQ(buffer, std::string(160, '*'));
  EXPECT_EQ(length, 42);
  EXPECT_EQ(string_store_put(store, 1, 5001, "x"), 8);
  EXPECT_EQ(string_store_put(store, 1, -1, "x"), 8);
  EXPECT_EQ(free_bytes(), 64726);
}

TEST_F(ViewerArray, LoadingStopsWhenFiftyOrFewerBytesAreLeft) {
  // The viewer's loop: ask for the free bytes before every line of 77 characters (80 each).
  int stored = 0;
  // The count is checked before a line is stored, not after. With 808 lines in, 64,726 - 64,640 =
  // 86 bytes are left, so one more goes in and leaves 6, which ends the loop.
  for (int index = 1; index <= 5000 && free_bytes() > 50; ++index) {
    ASSERT_EQ(string_store_put(store, 1, index, std::string(77, 'y')), 0);
    ++stored;
  }
  // 64,726 / 80 = 809 lines leave 6 bytes.
  EXPECT_EQ(stored, 809);
  EXPECT_EQ(free_bytes(), 6);
}

TEST(StringStoreErrors, CreateErrors) {
  struct Case {
    const char* name;
    int array;
    std::int32_t budget;
    int highest;
    int error;
  };
  // The tables for 13,050 and 13,051 entries need 65,506 and 65,511 bytes. Both round up to
  // 65,520, so the rounded size can't tell the accepted case from the refused one. A budget of
  // 25,264 is used up by the table alone, while 25,280 leaves a chunk of 16 bytes.
  const Case cases[] = {
      {"budget 0", 1, 0, 10, 6},
      {"array 20", 20, 1000, 10, 3},
      {"array -1", -1, 1000, 10, 3},
      {"13,050 entries fit", 1, 90000, 13049, 0},
      {"13,051 entries", 1, 90000, 13050, 7},
      {"table fills a small budget", 1, 25264, 5000, 7},
      {"table just below a small budget", 1, 25280, 5000, 0},
      {"more than the system has", 1, 600000, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringStore store;
    // Create writes through its budget argument, so it gets a copy of the constant case.
    std::int32_t budget = c.budget;
    EXPECT_EQ(string_store_create(store, c.array, budget, c.highest), c.error);
  }
}

TEST(StringStoreErrors, NoMemoryReportsTheLargestBlockIn16ByteUnits) {
  StringStore store(100000);
  std::int32_t budget = 90000;
  ASSERT_EQ(string_store_create(store, 1, budget, 5000), 0);
  // The first create left the free bytes in the variable, so the request has to be set again.
  budget = 20000;
  EXPECT_EQ(string_store_create(store, 2, budget, 100), 1);
  // On error 1 the budget comes back in another unit than on success: 10,000 / 16 = 625.
  EXPECT_EQ(budget, 625);  // 10,000 bytes left
}

TEST(StringStoreErrors, RecreatingReusesALargeEnoughBlockOnly) {
  StringStore store;
  std::int32_t budget = 90000;
  ASSERT_EQ(string_store_create(store, 1, budget, 5000), 0);
  // The string has five characters, like the buffer below, so a length of 0 can only mean that
  // creating the array again dropped it.
  ASSERT_EQ(string_store_put(store, 1, 1, "kept?"), 0);
  budget = 90000;
  ASSERT_EQ(string_store_create(store, 1, budget, 5000), 0);
  EXPECT_EQ(budget, 64726);
  std::string buffer(5, ' ');
  int length = -1;
  ASSERT_EQ(string_store_get(store, 1, 1, buffer, length), 0);
  EXPECT_EQ(length, 0);
  // 16 bytes more than the existing block. The default store has memory for 200,000 bytes, as a
  // test below shows, so the refusal comes from the size of the old block and not from a lack of
  // memory.
  budget = 90016;
  EXPECT_EQ(string_store_create(store, 1, budget, 5000), 1);
}

// Release tells apart a number with no array behind it (5) and a number out of range (3). A second
// release of the same array counts as the first kind.
TEST(StringStoreErrors, ReleaseOfAnArrayNeverCreatedIsError5) {
  StringStore store;
  EXPECT_EQ(string_store_release(store, 1), 5);
  std::int32_t budget = 90000;
  ASSERT_EQ(string_store_create(store, 1, budget, 5000), 0);
  EXPECT_EQ(string_store_release(store, 1), 0);
  EXPECT_EQ(string_store_release(store, 1), 5);
  EXPECT_EQ(string_store_release(store, 20), 3);
}

// The store has room for one such block only, so the second pass would get error 1 if release kept
// the bytes.
TEST(StringStoreErrors, ReleasedMemoryCanBeHadAgain) {
  StringStore store(100000);
  for (int pass = 0; pass < 3; ++pass) {
    std::int32_t budget = 90000;
    ASSERT_EQ(string_store_create(store, 1, budget, 5000), 0);
    ASSERT_EQ(string_store_release(store, 1), 0);
  }
}

// Unlike release, these calls give the same error for an unused number and for one out of range,
// and a failed get leaves its outputs alone.
TEST(StringStoreErrors, ArraysThatDoNotExistAreError3) {
  StringStore store;
  int highest = 0;
  std::int32_t size = 0;
  std::int32_t free = 0;
  EXPECT_EQ(string_store_info(store, 1, highest, size, free), 3);
  EXPECT_EQ(string_store_info(store, 25, highest, size, free), 3);
  EXPECT_EQ(string_store_put(store, 1, 1, "x"), 3);
  std::string buffer(4, '*');
  int length = 9;
  EXPECT_EQ(string_store_get(store, 1, 1, buffer, length), 3);
  EXPECT_EQ(buffer, "****");
  EXPECT_EQ(length, 9);
}

TEST(StringStoreErrors, NoRoomIsError10) {
  StringStore store;
  // Budget 1,024 with indexes 0-9: table 50 + 256 -> 320, one chunk of 704, 694 free.
  std::int32_t budget = 1024;
  ASSERT_EQ(string_store_create(store, 0, budget, 9), 0);
  ASSERT_EQ(budget, 694);
  // A string takes a chunk only when its free bytes exceed length + 3.
  EXPECT_EQ(string_store_put(store, 0, 1, std::string(691, 'z')), 10);
  // 690 + 3 = 693 is below 694 and fits, leaving 1 byte; the 691 before it needed exactly 694 and
  // was refused without using any room.
  EXPECT_EQ(string_store_put(store, 0, 1, std::string(690, 'z')), 0);
  EXPECT_EQ(string_store_put(store, 0, 2, "a"), 10);
}

TEST(StringStoreCompaction, PutCompactsWhenNoChunkHasRoom) {
  StringStore store;
  std::int32_t budget = 1024;
  ASSERT_EQ(string_store_create(store, 0, budget, 9), 0);
  // Fill the chunk with three strings of 200, then free the middle one.
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(string_store_put(store, 0, i, std::string(200, static_cast<char>('0' + i))), 0);
  }
  ASSERT_EQ(string_store_put(store, 0, 2, ""), 0);  // 85 free, 203 of garbage
  // This needs 153 bytes and the chunk has 85, so the put succeeds only by reclaiming the 203 of
  // garbage first.
  ASSERT_EQ(string_store_put(store, 0, 4, std::string(150, 'n')), 0);
  // A string that compaction moves must still be found through its entry, with its characters
  // intact.
  for (int i : {1, 3}) {
    std::string buffer(200, ' ');
    int length = 0;
    ASSERT_EQ(string_store_get(store, 0, i, buffer, length), 0);
    EXPECT_EQ(buffer, std::string(200, static_cast<char>('0' + i))) << i;
  }
  std::string buffer(150, ' ');
  int length = 0;
  ASSERT_EQ(string_store_get(store, 0, 4, buffer, length), 0);
  EXPECT_EQ(buffer, std::string(150, 'n'));
  int highest = 0;
  std::int32_t size = 0;
  std::int32_t free = 0;
  ASSERT_EQ(string_store_info(store, 0, highest, size, free), 0);
  // That is 135: the three strings taken off, the freed one given back, the new one taken off.
  EXPECT_EQ(free, 694 - 3 * 203 + 203 - 153);
}

TEST(StringStoreCompaction, ArraysLargerThanAChunkUseSeveralChunks) {
  StringStore store;
  // 200,000 bytes with indexes 0-99: table 756 -> 768, heap 199,232 = 3 full chunks of 65,535
  // (65,525 free each) and a last one of 2,624 (2,614 free).
  std::int32_t budget = 200000;
  ASSERT_EQ(string_store_create(store, 3, budget, 99), 0);
  EXPECT_EQ(budget, 3 * 65525 + 2614);
  // A string fills the first chunk until it no longer fits; the next goes to the second.
  ASSERT_EQ(string_store_put(store, 3, 1, std::string(65000, 'a')), 0);
  // The first chunk has 65,525 - 65,003 = 522 bytes left, too few for 1,003.
  ASSERT_EQ(string_store_put(store, 3, 2, std::string(1000, 'b')), 0);
  const auto bytes = store.block_bytes(3);
  EXPECT_EQ(bytes[5], 1);   // entry 1 in chunk 1
  EXPECT_EQ(bytes[10], 2);  // entry 2 in chunk 2
  std::string buffer(1000, ' ');
  int length = 0;
  ASSERT_EQ(string_store_get(store, 3, 2, buffer, length), 0);
  EXPECT_EQ(buffer, std::string(1000, 'b'));
  // A string has to fit in a single chunk. This one needs 65,528, more than an empty chunk offers,
  // although far more is free in total. The next needs 65,524 and still fits the untouched third
  // chunk.
  EXPECT_EQ(string_store_put(store, 3, 3, std::string(65525, 'c')), 10);
  EXPECT_EQ(string_store_put(store, 3, 3, std::string(65521, 'c')), 0);
}

// A random run of puts, gets and infos, checked after every step against a map of index to
// string and the accounting of length + 3 bytes per string (garbage counted until an info).
TEST(StringStoreModel, RandomSequenceMatchesAMap) {
  // The fixed seed gives the same sequence on each run, so a failing step can be reached again by
  // its number.
  std::mt19937 random(12345);
  StringStore store;
  constexpr int highest = 300;
  std::int32_t budget = 16000;
  ASSERT_EQ(string_store_create(store, 5, budget, highest), 0);
  const std::int32_t fresh = budget;  // 16,000 - table (301 * 5 + 256 = 1,761 -> 1,776) - 10
  ASSERT_EQ(fresh, 14214);
  std::map<int, std::string> model;
  std::int32_t live = 0;
  for (int step = 0; step < 20000; ++step) {
    SCOPED_TRACE(step);
    // Indexes run from 0 to 301, and 301 is the one out of range. Strings average about 60
    // characters, so 301 of them would need more than 14,214 bytes: the array does fill up and
    // error 10 is reached.
    const int index = static_cast<int>(random() % (highest + 2));  // highest + 1: error 8
    const int action = static_cast<int>(random() % 10);
    if (action < 6) {
      const auto length = static_cast<std::size_t>(random() % 120);
      std::string text(length, ' ');
      for (char& c : text) c = static_cast<char>(random() % 256);
      const int error = string_store_put(store, 5, index, text);
      if (index > highest) {
        ASSERT_EQ(error, 8);
        continue;
      }
      // The old string leaves the model before the result is known, because a put that fails with
      // error 10 has already dropped it. A later get of that index must find nothing.
      if (auto it = model.find(index); it != model.end()) {
        live -= static_cast<std::int32_t>(it->second.size()) + 3;
        model.erase(it);
      }
      const std::int32_t needed = text.empty() ? 0 : static_cast<std::int32_t>(length) + 3;
      // The array is a single chunk and a put compacts when it must, so garbage doesn't count
      // against the room. The comparison is strict: a string needing exactly the free bytes is
      // refused.
      if (fresh - live > needed || text.empty()) {
        ASSERT_EQ(error, 0);
        if (!text.empty()) {
          model[index] = text;
          live += needed;
        }
      } else {
        ASSERT_EQ(error, 10);
      }
    } else if (action < 9) {
      std::string buffer(static_cast<std::size_t>(random() % 130), '#');
      const std::string before = buffer;
      int length = -7;
      const int error = string_store_get(store, 5, index, buffer, length);
      if (index > highest) {
        ASSERT_EQ(error, 8);
        ASSERT_EQ(buffer, before);
        ASSERT_EQ(length, -7);
        continue;
      }
      ASSERT_EQ(error, 0);
      // The count comes first because [] on a map would insert an empty string for a missing
      // index.
      const std::string stored = model.count(index) != 0 ? model[index] : std::string();
      if (before.empty()) {
        ASSERT_EQ(length, static_cast<int>(stored.size()));
      } else {
        std::string expected = stored.substr(0, before.size());
        // The length is compared before the padding is added, since it covers the copied
        // characters alone.
        ASSERT_EQ(length, static_cast<int>(expected.size()));
        expected.resize(before.size(), ' ');
        ASSERT_EQ(buffer, expected);
      }
    } else {
      int h = 0;
      std::int32_t size = 0;
      std::int32_t free = 0;
      ASSERT_EQ(string_store_info(store, 5, h, size, free), 0);
      ASSERT_EQ(h, highest);
      ASSERT_EQ(size, 16000);
      // The exact match holds because info reclaims the garbage before it counts.
      ASSERT_EQ(free, fresh - live);
    }
  }
}

}  // namespace
}  // namespace lorrin
