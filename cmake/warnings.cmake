# The one place where warning flags are set; every target of the project calls this.
function(pcc_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
    -Wimplicit-fallthrough -Wmissing-declarations -Wnull-dereference)
  # g++ 12 reports -Wrestrict falsely inside std::string when optimising (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
    # Optimising whole programs at link time, it also takes std::string's own copies for
    # overflows (-Wstringop-overflow); each file compiled alone is clean of it.
    if(CMAKE_INTERPROCEDURAL_OPTIMIZATION)
      target_link_options(${target} PRIVATE -Wno-stringop-overflow)
    endif()
  endif()
endfunction()
