# The documents installed beside the programs, and the Debian package (cpack -G DEB) whose
# run-time dependencies dpkg-shlibdeps reads from the installed executables.
set(PCC_PACKAGE_DOC_DIR ${PROJECT_BINARY_DIR}/package-doc)
set(PCC_PACKAGE_DATE "Sun, 01 Jun 2025 12:00:00 +0000")
file(MAKE_DIRECTORY ${PCC_PACKAGE_DOC_DIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${PCC_PACKAGE_DOC_DIR}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in ${PCC_PACKAGE_DOC_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${PCC_PACKAGE_DOC_DIR}/changelog.gz
                   COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${PCC_PACKAGE_DOC_DIR}/changelog
                           ${PCC_PACKAGE_DOC_DIR}/changelog.gz
                   DEPENDS ${PROJECT_SOURCE_DIR}/cmake/changelog.in VERBATIM)
add_custom_target(package_documents ALL DEPENDS ${PCC_PACKAGE_DOC_DIR}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PCC_PACKAGE_DOC_DIR}/copyright
              ${PCC_PACKAGE_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "pcconsole maintainers <pcconsole@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PC text-screen games and a text viewer for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Small full-screen programs of the PC text-screen era on one console library:\n\
an oil and gas prospecting game, a depth-charge game, a bowling game, a keno\n\
game and a viewer for text files, each taking over a 25-row colour text screen\n\
of the terminal, reading the keyboard and playing tones and short tunes.\n\
Two tools show the console's number and picture formatting and play its music\n\
strings, for designing screens and sounds.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The games are installed in bin beside the viewer and the tools, not in /usr/games, so the
# package is not of the games section.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Only what cmake --install puts in place: no build or test files.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
