# The optimised programs are built as Debian builds its packages: fortified libc calls, stack
# protection, and read-only relocations bound at start-up. (The sanitizer build does its own
# checking.)
if(NOT PCC_SANITIZE AND NOT EMSCRIPTEN)
  # Each function and datum in a section of its own, so that the programs' linker can leave out
  # what is never called (see pcc_static_runtime).
  add_compile_options(-ffunction-sections -fdata-sections)
  add_compile_definitions($<$<CONFIG:Release>:_FORTIFY_SOURCE=2>)
  add_compile_options(-fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
