# Every program and tool joins the project with one call after its add_executable:
#
#   pcc_program(TARGET SECTION n [KIND program|viewer|tool] [NO_INSTALL])
#
# It installs the executable in bin (a game, SECTION 6, in PCC_INSTALL_GAMESDIR) and its manual
# page man/TARGET.n (gzipped) in share/man, and adds the checks every program passes: its command
# line (--help, --version, a wrong word, the options its page lists) and, for what runs on the
# terminal (KIND program or viewer), the allow-list of the bytes it sends to the terminal under
# random keys, in a UTF-8 locale and in LANG=C.
set(PCC_INSTALL_GAMESDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Where the games are installed, below the prefix (Debian: games)")

function(pcc_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_INSTALL" "SECTION;KIND" "")
  if(NOT arg_KIND)
    set(arg_KIND program)
  endif()
  if(NOT arg_KIND MATCHES "^(program|viewer|tool)$")
    message(FATAL_ERROR "pcc_program(${target}): KIND is program, viewer or tool")
  endif()

  if(NOT arg_NO_INSTALL)
    if(NOT arg_SECTION)
      message(FATAL_ERROR "pcc_program(${target}): SECTION is needed for the manual page")
    endif()
    set(page ${PROJECT_SOURCE_DIR}/man/${target}.${arg_SECTION})
    if(NOT EXISTS ${page})
      message(FATAL_ERROR "pcc_program(${target}): no manual page ${page}")
    endif()
    set(compressed ${PROJECT_BINARY_DIR}/man/${target}.${arg_SECTION}.gz)
    add_custom_command(OUTPUT ${compressed}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                       COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${page} ${compressed}
                       DEPENDS ${page} VERBATIM)
    add_custom_target(${target}_manual_page ALL DEPENDS ${compressed})
    set(destination ${CMAKE_INSTALL_BINDIR})
    if(arg_SECTION STREQUAL "6")
      set(destination ${PCC_INSTALL_GAMESDIR})
    endif()
    install(TARGETS ${target} RUNTIME DESTINATION ${destination})
    if(PCC_INSTALL_DOCUMENTS)
      install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${arg_SECTION})
    endif()
  endif()

  # Loading and relocating the shared C++ run-time is the largest part of a program's start-up
  # (about 0.7 ms of the 2 ms a program takes to start on a small machine): what runs on the
  # terminal carries the parts it uses. The sanitizers bring their own run-time and stay shared;
  # a distribution's package turns this off, so that its updates of the run-time reach them.
  if(PCC_STATIC_RUNTIME AND NOT arg_KIND STREQUAL "tool" AND NOT PCC_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()

  # The checking programs are defined with the terminal host (console/terminal).
  # A program without a page (not installed) is checked against none.
  if(PCC_TESTS)
    set(page_check ${page})
    if(arg_NO_INSTALL)
      set(page_check --gtest_filter=-CommandLine.ThePageLists* -)
    endif()
    add_test(NAME ${target}_command_line
             COMMAND console_command_line_check $<TARGET_FILE:${target}> ${arg_KIND} ${page_check})
  endif()
  if(PCC_TESTS AND NOT arg_KIND STREQUAL "tool")
    set(viewer_flag "")
    if(arg_KIND STREQUAL "viewer")
      set(viewer_flag --viewer)
    endif()
    add_test(NAME ${target}_terminal_output
             COMMAND console_terminal_output_check $<TARGET_FILE:${target}> ${viewer_flag})
    # A locale without UTF-8: fewer keys, since only the way glyphs are sent differs.
    add_test(NAME ${target}_terminal_output_ascii
             COMMAND console_terminal_output_check $<TARGET_FILE:${target}> ${viewer_flag}
                     --ascii 600)
  endif()
endfunction()

# Test names are the suite's and the test's (a parameterised one's with its generated name), never
# the printed parameter: NO_PRETTY_VALUES with every gtest_discover_tests.

# A program's tests on the headless host, NAME_tests, made of SOURCES and linked with LIBRARY
# (the program as a library). The program's src and tests folders and INCLUDES are on the include
# path; NAME_GOLDEN_DIR (upper case) names tests/golden, where golden screens live.
function(pcc_headless_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LIBRARY" "SOURCES;INCLUDES")
  string(TOUPPER ${name} upper)
  add_executable(${name}_tests ${arg_SOURCES})
  target_include_directories(${name}_tests PRIVATE src tests ${arg_INCLUDES})
  target_link_libraries(${name}_tests PRIVATE ${arg_LIBRARY} console_testing GTest::gtest_main)
  target_compile_definitions(${name}_tests
    PRIVATE ${upper}_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/golden")
  pcc_warnings(${name}_tests)
  gtest_discover_tests(${name}_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
endfunction()

# Runs of the real program NAME in tmux, NAME_e2e_tests made of SOURCES and labelled e2e, once the
# program and the tmux harness are built; NAME_PATH (upper case) names the program.
function(pcc_e2e_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
  if(NOT (PCC_TESTS AND TARGET ${name} AND TARGET console_tmux))
    return()
  endif()
  string(TOUPPER ${name} upper)
  add_executable(${name}_e2e_tests ${arg_SOURCES})
  target_link_libraries(${name}_e2e_tests PRIVATE console_tmux GTest::gtest_main)
  target_compile_definitions(${name}_e2e_tests PRIVATE ${upper}_PATH="$<TARGET_FILE:${name}>")
  add_dependencies(${name}_e2e_tests ${name})
  pcc_warnings(${name}_e2e_tests)
  gtest_discover_tests(${name}_e2e_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES LABELS e2e)
endfunction()
