# The optimised programs are linked as Debian links its packages: read-only relocations bound at
# start-up, and stack protection. (The sanitizer build does its own checking.)
if(NOT PCC_SANITIZE)
  add_compile_options(-fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
