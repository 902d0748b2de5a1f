// The machine the viewer asks about: an emulated BIOS data area with its equipment list and the
// single-diskette byte. Pure: no system calls, no console.
#pragma once

namespace lorrin {

// An emulated system memory of the PC's BIOS data area (absolute addresses 0x400-0x5FF),
// holding the equipment word (0x410), the memory size (0x413) and the single-diskette byte
// (0x504, 0 at start). Reads elsewhere give 0 and writes elsewhere are ignored.
[[nodiscard]] int peek_byte(int segment, int offset);
void poke_byte(int segment, int offset, int value);

// The equipment list: no printers, no game port, no serial ports, two diskette drives (A: and
// B:), initial video mode bits 2 (80-column colour: the display kind comes from the console's
// adapter code, not from here), 640 KiB, a numeric coprocessor.
void read_equipment_flags(int& printers, int& game_port, int& serial_ports, int& diskette_drives,
                          int& video_mode, int& memory_kb, int& coprocessor);

}  // namespace lorrin
