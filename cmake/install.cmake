# Installation: the program to bin/ and its manual page to share/man/man1/,
# under CMAKE_INSTALL_PREFIX. Included by the top-level CMakeLists.txt after
# the program's target is defined.
include(GNUInstallDirs)
install(TARGETS roseplot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/roseplot.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
