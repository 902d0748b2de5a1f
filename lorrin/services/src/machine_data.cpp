/*
 * Serves byte reads and writes at segment:offset addresses from a 512-byte table standing for
 * absolute addresses 0x400 to 0x5FF. Both peek_byte and poke_byte turn the address into a table
 * index through bios_index; outside the table a read gives 0 and a write is dropped. The table is
 * built on first use and then shared, so read_equipment_flags unpacks whatever earlier pokes left
 * there, not fixed values.
 */
#include "lorrin/services/machine_data.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lorrin {

namespace {

// The BIOS data area from absolute address 0x400 on: the equipment word at 0x410 (two
// diskette drives, 80-column colour, a coprocessor), 640 KiB at 0x413, the single-diskette
// byte at 0x504.
constexpr int bios_area_start = 0x400;
constexpr int bios_area_size = 0x200;
constexpr int equipment_word = 0x410;
constexpr int memory_size_word = 0x413;

std::array<std::uint8_t, bios_area_size> make_bios_area() {
  std::array<std::uint8_t, bios_area_size> area{};
  // Bit 0 diskettes present, bit 1 coprocessor, bits 4-5 video mode 2, bits 6-7 drives - 1.
  const int equipment = 0x01 | 0x02 | 2 << 4 | (2 - 1) << 6;
  // The word comes to 0x63 (1 + 2 + 32 + 64), so the low byte holds it all; the high byte stays 0,
  // which reads back as no printers, game port or serial ports.
  area[equipment_word - bios_area_start] = static_cast<std::uint8_t>(equipment);
  area[memory_size_word - bios_area_start] = 640 & 0xFF;
  area[memory_size_word - bios_area_start + 1] = 640 >> 8;
  return area;
}

std::array<std::uint8_t, bios_area_size>& bios_area() {
  static std::array<std::uint8_t, bios_area_size> area = make_bios_area();
  return area;
}

// Different pairs can name one byte: 0x40:0x10 and 0:0x410 both give address 0x410 and index 0x10.
// Either half outside 0 to 0xFFFF gives no index.
std::optional<std::size_t> bios_index(int segment, int offset) {
  if (segment < 0 || segment > 0xFFFF || offset < 0 || offset > 0xFFFF) return std::nullopt;
  const long address = static_cast<long>(segment) * 16 + offset;
  if (address < bios_area_start || address >= bios_area_start + bios_area_size) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(address - bios_area_start);
}

}  // namespace

int peek_byte(int segment, int offset) {
  const auto index = bios_index(segment, offset);
  return index ? bios_area()[*index] : 0;
}

void poke_byte(int segment, int offset, int value) {
  if (const auto index = bios_index(segment, offset)) {
    bios_area()[*index] = static_cast<std::uint8_t>(value & 0xFF);
  }
}

void read_equipment_flags(int& printers, int& game_port, int& serial_ports, int& diskette_drives,
                          int& video_mode, int& memory_kb, int& coprocessor) {
  const auto& area = bios_area();
  const int word =
      area[equipment_word - bios_area_start] | area[equipment_word - bios_area_start + 1] << 8;
  printers = word >> 14 & 3;
  game_port = word >> 12 & 1;
  serial_ports = word >> 9 & 7;
  diskette_drives = (word & 1) != 0 ? (word >> 6 & 3) + 1 : 0;
  video_mode = word >> 4 & 3;
  memory_kb =
      area[memory_size_word - bios_area_start] | area[memory_size_word - bios_area_start + 1] << 8;
  coprocessor = word >> 1 & 1;
}

}  // namespace lorrin
