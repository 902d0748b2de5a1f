# The fuzz build: clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer over all
# code, undefined behaviour ending the run as a crash. Only the fuzz preset turns it on.
option(PCC_FUZZ "Build the fuzz targets (clang)" OFF)
if(PCC_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (the fuzz preset chooses it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
