// The emulated BIOS data area: the single-diskette byte and the equipment list.
#include "lorrin/services/machine_data.h"

#include <gtest/gtest.h>

namespace lorrin {
namespace {

TEST(EmulatedMemory, SingleDisketteByteAndEquipmentList) {
  EXPECT_EQ(peek_byte(0x50, 4), 0);
  poke_byte(0x50, 4, 0x101);
  EXPECT_EQ(peek_byte(0x50, 4), 1);
  EXPECT_EQ(peek_byte(0, 0x504), 1);  // the same absolute address
  poke_byte(0x50, 4, 0);
  EXPECT_EQ(peek_byte(0x50, 4), 0);
  poke_byte(0xB800, 0, 65);  // outside the emulated area: ignored
  EXPECT_EQ(peek_byte(0xB800, 0), 0);
  EXPECT_EQ(peek_byte(0x40, 0x13) | peek_byte(0x40, 0x14) << 8, 640);
  int printers = -1;
  int game_port = -1;
  int serial = -1;
  int diskettes = -1;
  int video = -1;
  int memory = -1;
  int coprocessor = -1;
  read_equipment_flags(printers, game_port, serial, diskettes, video, memory, coprocessor);
  EXPECT_EQ(printers, 0);
  EXPECT_EQ(game_port, 0);
  EXPECT_EQ(serial, 0);
  EXPECT_EQ(diskettes, 2);
  EXPECT_EQ(video, 2);
  EXPECT_EQ(memory, 640);
  EXPECT_EQ(coprocessor, 1);
}

}  // namespace
}  // namespace lorrin
