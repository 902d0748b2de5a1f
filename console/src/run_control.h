// Internal: how restart_program and end_program unwind to run_program, and the hooks between the
// console's parts.
#pragma once

#include "console_state.h"

namespace console {

// Thrown by restart_program / end_program; caught only by run_program. Program code never sees
// them: they are how a program deep inside a key wait or an F10 handler gets back to its entry
// with every destructor run.
struct RestartRequest {};
struct EndRequest {};

// Makes `next` the running console; returns the one before.
ConsoleState* exchange_current(ConsoleState* next);
// Runs the pending function-key handler, if any may run now.
void deliver_events();

}  // namespace console
