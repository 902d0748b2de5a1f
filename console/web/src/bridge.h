// The page's side of the browser host: functions of console/web/bridge.js, which hands every
// call to the page's console script. Times are milliseconds of the page's clock
// (performance.now()).
#pragma once

#include <cstdint>

extern "C" {
// The screen: 25 rows of `width` cells (code | attribute << 8), and the hardware cursor.
void pcc_present(const std::uint16_t* cells, int width, int cursor_row, int cursor_column,
                 int cursor_visible, int cursor_shape);
// Moves up to `capacity` queued keys into `out` (kind << 8 | code); returns how many.
int pcc_take_keys(int* out, int capacity);
// Sleeps (through Asyncify) until a key arrives or `timeout_ms` has passed; a negative timeout
// waits for a key only.
void pcc_sleep(double timeout_ms);
// The local time of day in milliseconds since midnight.
double pcc_local_time_ms();
// Whether the page shows the monochrome display.
int pcc_monochrome();
// Queues `count` mono frames at `sample_rate` to be heard from page time `start_ms` on.
void pcc_sound_play(const std::int16_t* frames, int count, int sample_rate, double start_ms);
// Silences at once everything queued.
void pcc_sound_stop();
// The program has ended: outcome 0 ended, 1 error (report in `message`), 2 stopped.
void pcc_ended(int outcome, const char* message);
}
