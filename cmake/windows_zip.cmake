# The zip for Windows' users, made by the target windows_zip in the Windows
# build: roseplot-<version>-windows-x86_64.zip with roseplot.exe (stripped),
# README.txt and LICENSE.txt (the readme for Windows' users,
# docs/windows-readme.txt, and the licence, with Windows' line ends), and
# beside it roseplot-<version>-windows-x86_64-debug.zip with
# roseplot.exe.debug, the program's debug information (ten times the
# program's size), which x86_64-w64-mingw32-addr2line finds through the
# program's debug link when it lies beside roseplot.exe.
#
# Included by the top-level CMakeLists.txt in a Windows build; run as a
# script by that target:
#   cmake -DPROGRAM=<roseplot.exe> -DSOURCE=<checkout> -DOUT=<folder>
#         -DVERSION=<version> -DOBJCOPY=<objcopy> -DSTRIP=<strip> -P windows_zip.cmake

if(NOT CMAKE_SCRIPT_MODE_FILE)
  find_program(ROSEPLOT_MINGW_OBJCOPY x86_64-w64-mingw32-objcopy REQUIRED)
  find_program(ROSEPLOT_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)
  set(name roseplot-${PROJECT_VERSION}-windows-x86_64)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/${name}.zip ${PROJECT_BINARY_DIR}/${name}-debug.zip
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:roseplot> -DSOURCE=${PROJECT_SOURCE_DIR}
            -DOUT=${PROJECT_BINARY_DIR} -DVERSION=${PROJECT_VERSION}
            -DOBJCOPY=${ROSEPLOT_MINGW_OBJCOPY} -DSTRIP=${ROSEPLOT_MINGW_STRIP}
            -P ${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake
    DEPENDS roseplot ${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake
            ${PROJECT_SOURCE_DIR}/docs/windows-readme.txt ${PROJECT_SOURCE_DIR}/LICENSE
    COMMENT "Making ${name}.zip")
  add_custom_target(windows_zip DEPENDS ${PROJECT_BINARY_DIR}/${name}.zip)
  return()
endif()

set(name roseplot-${VERSION}-windows-x86_64)
set(stage ${OUT}/windows-zip)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/program ${stage}/debug)
# The debug information apart, the program stripped of it and linked to it
# by name.
execute_process(COMMAND ${OBJCOPY} --only-keep-debug ${PROGRAM} ${stage}/debug/roseplot.exe.debug
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${STRIP} --strip-all ${PROGRAM} -o ${stage}/program/roseplot.exe
                COMMAND_ERROR_IS_FATAL ANY)
# (The link keeps the file's name, and its checksum.)
execute_process(COMMAND ${OBJCOPY} --add-gnu-debuglink=${stage}/debug/roseplot.exe.debug
                        ${stage}/program/roseplot.exe
                COMMAND_ERROR_IS_FATAL ANY)
foreach(text docs/windows-readme.txt:README.txt LICENSE:LICENSE.txt)
  string(REPLACE ":" ";" text ${text})
  list(GET text 0 from)
  list(GET text 1 to)
  file(READ ${SOURCE}/${from} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${stage}/program/${to} "${content}")
endforeach()
file(REMOVE ${OUT}/${name}.zip ${OUT}/${name}-debug.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT}/${name}.zip --format=zip
                        roseplot.exe README.txt LICENSE.txt
                WORKING_DIRECTORY ${stage}/program COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT}/${name}-debug.zip --format=zip
                        roseplot.exe.debug
                WORKING_DIRECTORY ${stage}/debug COMMAND_ERROR_IS_FATAL ANY)
