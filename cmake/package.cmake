# The manual pages and the documents installed beside the programs. The Debian package turns this
# off and has debhelper install them from debian/pcconsole.manpages and debian/pcconsole.docs
# (with its own copyright file and changelog in place of LICENSE).
option(PCC_INSTALL_DOCUMENTS "Install the manual pages, README.md and LICENSE" ON)
if(PCC_INSTALL_DOCUMENTS)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
