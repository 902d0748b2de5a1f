/*
 * Maps the name on a recording's program line to the function that runs that program, through one
 * fixed table searched by exact name.
 */
#include "recorded_programs.h"

#include "draveno/draveno.h"
#include "kestrum/kestrum.h"
#include "lorrin/lorrin.h"
#include "pozzly/pozzly.h"
#include "tembrel/tembrel.h"

namespace replay {

namespace {

const RecordedProgram programs[] = {
    {"draveno", [](std::string_view) { draveno::run(); }},
    {"kestrum", [](std::string_view) { kestrum::run(); }},
    {"lorrin", [](std::string_view arguments) { lorrin::run(arguments); }},
    {"pozzly", [](std::string_view) { pozzly::run(); }},
    {"tembrel", [](std::string_view) { tembrel::run(); }},
};

}  // namespace

const RecordedProgram* find_program(std::string_view name) {
  for (const RecordedProgram& program : programs) {
    // Points into the static table: it stays valid, and the caller must not free it.
    if (program.name == name) return &program;
  }
  return nullptr;
}

}  // namespace replay
