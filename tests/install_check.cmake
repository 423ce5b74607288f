# Installs the build into a prefix of its own, then runs the installed
# program: cmake -DBUILD=<build dir> -DPREFIX=<empty dir> -DVERSION=<x.y>
# [-DEMULATOR=<its words separated by |>] -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
# The menu entry and what it names, the metainfo, the icons (the scalable
# one once the checkout has it) and the shell completions.
set(id org.example.roseplot)
set(desktop_files share/applications/${id}.desktop share/metainfo/${id}.metainfo.xml
    share/bash-completion/completions/roseplot share/zsh/vendor-completions/_roseplot)
foreach(size 16 32 48 128 256)
  list(APPEND desktop_files share/icons/hicolor/${size}x${size}/apps/${id}.png)
endforeach()
load_cache("${BUILD}" READ_WITH_PREFIX "" CMAKE_HOME_DIRECTORY)
if(EXISTS "${CMAKE_HOME_DIRECTORY}/data/icons/hicolor/scalable/apps/${id}.svg")
  list(APPEND desktop_files share/icons/hicolor/scalable/apps/${id}.svg)
endif()
foreach(file bin/roseplot share/man/man1/roseplot.1 ${desktop_files})
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(STRINGS "${PREFIX}/share/applications/${id}.desktop" entry REGEX "^(Exec|Icon)=")
if(NOT entry STREQUAL "Exec=roseplot;Icon=${id}")
  message(FATAL_ERROR "the desktop entry runs and shows '${entry}', not bin/roseplot and the icon ${id}")
endif()
file(READ "${PREFIX}/share/metainfo/${id}.metainfo.xml" metainfo)
if(metainfo MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "the installed metainfo is not configured: ${CMAKE_MATCH_0}")
endif()
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} "${PREFIX}/bin/roseplot" --version OUTPUT_VARIABLE version
                RESULT_VARIABLE failed)
if(failed OR NOT version STREQUAL "roseplot ${VERSION}\n")
  message(FATAL_ERROR "the installed roseplot --version said '${version}'")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed and ran roseplot ${VERSION}")
