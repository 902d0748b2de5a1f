# Every program and tool joins the project with one call after its add_executable:
#
#   pcc_program(TARGET SECTION n [KIND program|viewer|tool] [NO_INSTALL])
#
# It installs the executable in bin and its manual page man/TARGET.n (gzipped) in share/man, and
# adds the checks every program passes: its command line (--help, --version, a wrong word) and,
# for what runs on the terminal (KIND program or viewer), the allow-list of the bytes it sends
# to the terminal under random keys.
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
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${arg_SECTION})
  endif()

  # The checking programs are defined with the terminal host (console/terminal).
  if(PCC_TESTS)
    add_test(NAME ${target}_command_line
             COMMAND console_command_line_check $<TARGET_FILE:${target}> ${arg_KIND})
  endif()
  if(PCC_TESTS AND NOT arg_KIND STREQUAL "tool")
    set(viewer_flag "")
    if(arg_KIND STREQUAL "viewer")
      set(viewer_flag --viewer)
    endif()
    add_test(NAME ${target}_terminal_output
             COMMAND console_terminal_output_check $<TARGET_FILE:${target}> ${viewer_flag})
  endif()
endfunction()
