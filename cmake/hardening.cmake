# The optimised programs are built as Debian builds its packages: fortified libc calls, stack
# protection, and read-only relocations bound at start-up. (The sanitizer build does its own
# checking.)
if(NOT PCC_SANITIZE AND NOT EMSCRIPTEN)
  add_compile_definitions($<$<CONFIG:Release>:_FORTIFY_SOURCE=2>)
  add_compile_options(-fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
