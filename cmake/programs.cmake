# Every program joins the project with one call in its folder:
#
#   pcc_program(NAME SECTION n [KIND program|viewer] [LIBRARY lib]
#               SOURCES src/a.cpp ... [LINKS lib...]
#               TESTS tests/a_test.cpp ... [TEST_INCLUDES dir...]
#               [E2E tests/e2e/NAME_e2e_test.cpp ...]
#               [BENCH bench/NAME_bench.cpp [BENCH_LINKS lib...]])
#
# It makes
#   - LIBRARY (NAME_game unless named): the program's SOURCES, with include/ public and src/
#     private, on the console's core and LINKS (all the browser build takes);
#   - the program NAME from main.cpp on the terminal host, installed with its manual page
#     man/NAME.n, and the checks every program passes (pcc_checks);
#   - NAME_tests: TESTS on the headless host, with src, tests and TEST_INCLUDES on the include
#     path and NAME_GOLDEN_DIR (upper case) naming tests/golden;
#   - NAME_e2e_tests: E2E, runs of the real program in tmux, labelled e2e;
#   - NAME_bench: BENCH, figures printed (not checked), linked with the library and BENCH_LINKS.
# The end-to-end tests and the benchmark know the program as NAME_PATH (upper case). Test names
# are the suite's and the test's (a parameterised one's with its generated name), never the
# printed parameter: NO_PRETTY_VALUES with every gtest_discover_tests.
set(PCC_INSTALL_GAMESDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Where the games are installed, below the prefix (Debian: games)")

function(pcc_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SECTION;KIND;LIBRARY;BENCH"
                        "SOURCES;LINKS;TESTS;TEST_INCLUDES;E2E;BENCH_LINKS")
  if(NOT arg_KIND)
    set(arg_KIND program)
  endif()
  if(NOT arg_KIND MATCHES "^(program|viewer)$")
    message(FATAL_ERROR "pcc_program(${name}): KIND is program or viewer")
  endif()
  if(NOT arg_LIBRARY)
    set(arg_LIBRARY ${name}_game)
  endif()
  string(TOUPPER ${name} upper)

  add_library(${arg_LIBRARY} STATIC ${arg_SOURCES})
  target_include_directories(${arg_LIBRARY} PUBLIC include PRIVATE src)
  target_link_libraries(${arg_LIBRARY} PUBLIC ${arg_LINKS} console_core)
  pcc_warnings(${arg_LIBRARY})

  # The browser build links the library with its own host instead (web/).
  if(EMSCRIPTEN)
    return()
  endif()
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${arg_LIBRARY} console_terminal)
  pcc_warnings(${name})
  pcc_static_runtime(${name})
  pcc_install(${name} ${arg_SECTION})
  pcc_checks(${name} ${arg_KIND} ${arg_SECTION})

  if(NOT PCC_TESTS)
    return()
  endif()

  add_executable(${name}_tests ${arg_TESTS})
  target_include_directories(${name}_tests PRIVATE src tests ${arg_TEST_INCLUDES})
  target_link_libraries(${name}_tests PRIVATE ${arg_LIBRARY} console_testing GTest::gtest_main)
  target_compile_definitions(${name}_tests
    PRIVATE ${upper}_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/golden")
  pcc_warnings(${name}_tests)
  gtest_discover_tests(${name}_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)

  if(arg_E2E)
    add_executable(${name}_e2e_tests ${arg_E2E})
    target_link_libraries(${name}_e2e_tests PRIVATE console_tmux GTest::gtest_main)
    target_compile_definitions(${name}_e2e_tests PRIVATE ${upper}_PATH="$<TARGET_FILE:${name}>")
    add_dependencies(${name}_e2e_tests ${name})
    pcc_warnings(${name}_e2e_tests)
    gtest_discover_tests(${name}_e2e_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS e2e)
  endif()

  # The benchmarks drive the program in a pseudo-terminal or tmux, so they come with the tests.
  if(arg_BENCH AND PCC_BENCHMARKS)
    add_executable(${name}_bench ${arg_BENCH})
    target_include_directories(${name}_bench PRIVATE src)
    target_link_libraries(${name}_bench PRIVATE ${arg_LIBRARY} ${arg_BENCH_LINKS} console_tmux
                                                console_process_figures)
    target_compile_definitions(${name}_bench PRIVATE ${upper}_PATH="$<TARGET_FILE:${name}>")
    add_dependencies(${name}_bench ${name})
    pcc_warnings(${name}_bench)
  endif()
endfunction()

# A tool (or a program for developers) that is defined by its own add_executable:
#
#   pcc_tool(TARGET SECTION n [ON_TERMINAL])     installed with man/TARGET.n, checked
#   pcc_tool(TARGET NO_INSTALL [ON_TERMINAL])    built and checked, not installed
#
# ON_TERMINAL: it runs on the terminal host, so its terminal output is checked too.
function(pcc_tool target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_INSTALL;ON_TERMINAL" "SECTION" "")
  if(NOT arg_NO_INSTALL)
    pcc_install(${target} ${arg_SECTION})
  endif()
  set(kind tool)
  if(arg_ON_TERMINAL)
    set(kind program)
    pcc_static_runtime(${target})
  endif()
  pcc_checks(${target} ${kind} "${arg_SECTION}")
endfunction()

# Loading and relocating the shared C++ run-time is the largest part of a program's start-up
# (about 0.7 ms of the 2 ms a program takes to start on a small machine): what runs on the
# terminal carries the parts it uses. The sanitizers bring their own run-time and stay shared;
# a distribution's package turns this off, so that its updates of the run-time reach them.
function(pcc_static_runtime target)
  if(PCC_STATIC_RUNTIME AND NOT PCC_SANITIZE AND NOT PCC_SANITIZE_THREAD)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  # Only what is called is linked: a program that is smaller, and imports fewer symbols, is
  # loaded faster (0.15-0.2 ms of the viewer's first screen; 0.8 MB of code instead of 2 MB).
  # Nor is a shared library loaded that nothing is taken from: the maths library, which the
  # compiler always names, costs 0.05 ms of every start (the programs need it only where a game
  # itself calls it).
  if(NOT PCC_SANITIZE AND NOT PCC_SANITIZE_THREAD AND NOT EMSCRIPTEN)
    target_link_options(${target} PRIVATE -Wl,--gc-sections -Wl,--as-needed)
  endif()
endfunction()

# Every install() of the project: the executable TARGET in bin (a game, section 6, in
# PCC_INSTALL_GAMESDIR) and its manual page man/TARGET.SECTION, gzipped, in the section's folder.
function(pcc_install target section)
  if(NOT section)
    message(FATAL_ERROR "pcc_install(${target}): SECTION is needed for the manual page")
  endif()
  set(page ${PROJECT_SOURCE_DIR}/man/${target}.${section})
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "pcc_install(${target}): no manual page ${page}")
  endif()
  set(compressed ${PROJECT_BINARY_DIR}/man/${target}.${section}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                     COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${page} ${compressed}
                     DEPENDS ${page} VERBATIM)
  add_custom_target(${target}_manual_page ALL DEPENDS ${compressed})
  set(destination ${CMAKE_INSTALL_BINDIR})
  if(section STREQUAL "6")
    set(destination ${PCC_INSTALL_GAMESDIR})
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${destination})
  if(PCC_INSTALL_DOCUMENTS)
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endif()
endfunction()

# The checks every executable passes: its command line (--help, --version, a wrong word, the
# options its page man/TARGET.SECTION lists; a target without a SECTION has no page) and, for what
# runs on the terminal (KIND program or viewer), the allow-list of the bytes it sends to the
# terminal under random keys, in a UTF-8 locale and in LANG=C. The checking programs are defined
# with the terminal host.
function(pcc_checks target kind section)
  if(NOT PCC_TESTS)
    return()
  endif()
  if(section)
    set(page_check ${PROJECT_SOURCE_DIR}/man/${target}.${section})
  else()
    set(page_check --gtest_filter=-CommandLine.ThePageLists* -)
  endif()
  add_test(NAME ${target}_command_line
           COMMAND console_command_line_check $<TARGET_FILE:${target}> ${kind} ${page_check})
  if(kind STREQUAL "tool")
    return()
  endif()
  set(viewer_flag "")
  if(kind STREQUAL "viewer")
    set(viewer_flag --viewer)
  endif()
  add_test(NAME ${target}_terminal_output
           COMMAND console_terminal_output_check $<TARGET_FILE:${target}> ${viewer_flag})
  # A locale without UTF-8: fewer keys, since only the way glyphs are sent differs.
  add_test(NAME ${target}_terminal_output_ascii
           COMMAND console_terminal_output_check $<TARGET_FILE:${target}> ${viewer_flag}
                   --ascii 600)
endfunction()
