# Installs the build into a prefix of its own, then runs the installed
# program: cmake -DBUILD=<build dir> -DPREFIX=<empty dir> -DVERSION=<x.y>
# [-DEMULATOR=<its words separated by |>] -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file bin/roseplot share/man/man1/roseplot.1)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} "${PREFIX}/bin/roseplot" --version OUTPUT_VARIABLE version
                RESULT_VARIABLE failed)
if(failed OR NOT version STREQUAL "roseplot ${VERSION}\n")
  message(FATAL_ERROR "the installed roseplot --version said '${version}'")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed and ran roseplot ${VERSION}")
