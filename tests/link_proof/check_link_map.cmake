# Builds one of the link-proof programs and fails when its link map or the
# program itself has anything of a layer it must not use: an object of the
# console or the graphics library, their archives, SDL, zlib or libpng.
#   cmake -DBUILD=<build tree> -DTARGET=<target> -DMAP=<map file>
#         -DPROGRAM=<program> -P check_link_map.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
                RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "${TARGET} does not build:\n${output}")
endif()
file(READ ${MAP} map)
set(faults "")
foreach(forbidden "librose_console.a" "librose_graphics.a" "librose_plotter.a" "/console/"
                  "/graphics/" "libSDL2" "libpng" "libz." "sdl_driver" "graph.cpp" "console.cpp")
  string(FIND "${map}" "${forbidden}" at)
  if(NOT at EQUAL -1)
    string(APPEND faults "  the link map names ${forbidden}\n")
  endif()
endforeach()
file(STRINGS ${PROGRAM} window_strings REGEX "libSDL2-2.0.so|wayland")
if(window_strings)
  string(APPEND faults "  the program holds the window driver's strings: ${window_strings}\n")
endif()
if(faults)
  message(FATAL_ERROR "${TARGET} pulls in what is above its layer:\n${faults}")
endif()
message(STATUS "${TARGET}: nothing of the console or the graphics is linked")
