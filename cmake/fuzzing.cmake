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
  add_custom_target(fuzz_targets)
endif()

# One fuzz target, NAME_fuzz, built from NAME_fuzz.cpp of the calling folder:
#
#   pcc_fuzz_target(NAME LIBRARIES lib... [INCLUDES dir...] COVERS file...)
#
# Its seeds are corpus/NAME beside the source; COVERS names the sources it is meant to reach, for
# tools/fuzz-coverage. tools/fuzz runs every target in build/fuzz/fuzz-targets.
function(pcc_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;INCLUDES;COVERS")
  set(target ${name}_fuzz)
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/${name}_fuzz.cpp)
  target_include_directories(${target} PRIVATE ${arg_INCLUDES})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                             ${PROJECT_BINARY_DIR}/fuzz-targets)
  pcc_warnings(${target})
  add_dependencies(fuzz_targets ${target})
  set(covered "")
  foreach(file ${arg_COVERS})
    list(APPEND covered ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  list(JOIN covered " " covered)
  file(WRITE ${PROJECT_BINARY_DIR}/fuzz-targets/${name}.seeds
       "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}\n")
  file(WRITE ${PROJECT_BINARY_DIR}/fuzz-targets/${name}.covers "${covered}\n")
endfunction()
