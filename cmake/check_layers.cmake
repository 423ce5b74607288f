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
# Within a layer, what one system needs sits in its posix/ or windows/
# folder, and what both share in the layer's root. So:
#   - a header is named from the tree's top: no relative include ("../");
#   - Windows' headers are included in windows/ folders alone, Linux's
#     (<linux/...>) in posix/ folders alone;
#   - the window library's headers, SDL's and X11's, by the SDL window
#     driver (graphics/posix/) alone, and zlib's by the PNG writer alone;
#   - another layer is used through the headers of its root and its shared
#     folders, never those of its posix/ or windows/ folder;
#   - a layer's state is written by that layer alone: the header that gives
#     the writable state (plotunit/unit_state.h) is included by the layer's
#     own files, and the others read the state through the layer's API.
#
# Run at configure time on the source tree, and as a script:
#   cmake -DROSEPLOT_LAYERS_ROOT=<tree> -P cmake/check_layers.cmake
# which fails, naming each include that goes the wrong way.

set(roseplot_layers system numbers console graphics plotter plotunit program)
set(roseplot_sdl_folder "graphics/posix/")
set(roseplot_zlib_file "graphics/framebuffer_png.cpp")
# The headers that give a layer's state to write, each its layer's own.
set(roseplot_own_state_headers "plotunit/unit_state.h")
# Windows' own headers, of the SDK and of its C run-time.
set(roseplot_windows_headers "windows|winbase|winuser|wingdi|winsock2|ws2tcpip|io|conio|direct")

# Whether path lies in a folder named folder ("posix", "windows") of a layer.
function(roseplot_in_platform_folder path folder result)
  if(path MATCHES "^[a-z_]+/(.*/)?${folder}/")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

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
          set(used "${CMAKE_MATCH_1}")
          list(FIND roseplot_layers "${used}" target_rank)
          if(target_rank GREATER rank)
            string(APPEND faults "  ${source}: ${line} (${layer} may not use ${used})\n")
          elseif(NOT used STREQUAL layer AND line MATCHES "\"${used}/(.*/)?(posix|windows)/")
            string(APPEND faults
                   "  ${source}: ${line} (${layer} may not use ${used}'s ${CMAKE_MATCH_2}/ code)\n")
          endif()
        endif()
        foreach(own ${roseplot_own_state_headers})
          string(REGEX REPLACE "/.*" "" owner "${own}")
          if(line MATCHES "\"${own}\"" AND NOT layer STREQUAL owner)
            string(APPEND faults "  ${source}: ${line} (only ${owner} writes its state)\n")
          endif()
        endforeach()
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\.?/|.*/\\.\\./)")
          string(APPEND faults "  ${source}: ${line} (a relative include; name it from the top)\n")
        endif()
        string(FIND "${source}" "${roseplot_sdl_folder}" in_sdl_folder)
        if(line MATCHES "<SDL" AND NOT in_sdl_folder EQUAL 0)
          string(APPEND faults "  ${source}: ${line} (only ${roseplot_sdl_folder} includes SDL)\n")
        endif()
        if(line MATCHES "<X11/" AND NOT in_sdl_folder EQUAL 0)
          string(APPEND faults "  ${source}: ${line} (only ${roseplot_sdl_folder} includes X11)\n")
        endif()
        if(line MATCHES "<zlib\\.h>" AND NOT source STREQUAL roseplot_zlib_file)
          string(APPEND faults "  ${source}: ${line} (only ${roseplot_zlib_file} includes zlib)\n")
        endif()
        roseplot_in_platform_folder("${source}" windows in_windows)
        if(line MATCHES "<(${roseplot_windows_headers})\\.h>" AND NOT in_windows)
          string(APPEND faults "  ${source}: ${line} (only windows/ folders include Windows' headers)\n")
        endif()
        roseplot_in_platform_folder("${source}" posix in_posix)
        if(line MATCHES "<linux/" AND NOT in_posix)
          string(APPEND faults "  ${source}: ${line} (only posix/ folders include Linux's headers)\n")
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
