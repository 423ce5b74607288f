# The layers of roseplot, lowest first: each folder may include its own
# headers and those of the folders before it, never those after it.
#
#   system     the run-time error stop, the floating-point traps, the run's
#              endings and message channel, the system calls, start-up
#   numbers    the extended real, its conversions, sine and cosine, the
#              six-byte real
#   console    the terminal, the keyboard, text output
#   graphics   the graphics library, the framebuffer, the font, the drivers
#   plotter    the plot channel and the HP-GL/2 units
#   plotunit   the world plotting unit and its drawing state
#   program    the rose program body, the curve, the legend
#
# The window library's headers are included by the SDL window driver
# (graphics/sdl/) alone.
#
# Run at configure time on the source tree, and as a script:
#   cmake -DROSEPLOT_LAYERS_ROOT=<tree> -P cmake/check_layers.cmake
# which fails, naming each include that goes the wrong way.

set(roseplot_layers system numbers console graphics plotter plotunit program)
set(roseplot_sdl_folder "graphics/sdl/")

function(roseplot_check_layers tree)
  get_filename_component(root "${tree}" ABSOLUTE)
  set(faults "")
  list(LENGTH roseplot_layers count)
  math(EXPR last "${count} - 1")
  foreach(rank RANGE ${last})
    list(GET roseplot_layers ${rank} layer)
    file(GLOB_RECURSE sources RELATIVE ${root} ${root}/${layer}/*.h ${root}/${layer}/*.cpp
         ${root}/${layer}/*.h.in)
    foreach(source ${sources})
      file(STRINGS ${root}/${source} includes REGEX "^[ \t]*#[ \t]*include")
      foreach(line ${includes})
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/")
          list(FIND roseplot_layers "${CMAKE_MATCH_1}" target_rank)
          if(target_rank GREATER rank)
            string(APPEND faults "  ${source}: ${line} (${layer} may not use ${CMAKE_MATCH_1})\n")
          endif()
        endif()
        string(FIND "${source}" "${roseplot_sdl_folder}" in_sdl_folder)
        if(line MATCHES "<SDL" AND NOT in_sdl_folder EQUAL 0)
          string(APPEND faults "  ${source}: ${line} (only ${roseplot_sdl_folder} includes SDL)\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "Includes that go against the layers:\n${faults}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT ROSEPLOT_LAYERS_ROOT)
    message(FATAL_ERROR "Give the tree to check: -DROSEPLOT_LAYERS_ROOT=<dir>")
  endif()
  roseplot_check_layers(${ROSEPLOT_LAYERS_ROOT})
endif()
