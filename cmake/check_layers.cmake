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
#   web        the page, whose C++ writes the form's fields from the settings
#
# Within a layer, what one system needs sits in its posix/ or windows/
# folder (the page's console in console/page/), what both share in the
# layer's root, and what no other layer may use in its private/ folder.
# Every include is read, in either quote style and in any case, and
# resolved to the file it names:
#   - a header of the tree is named from the tree's top (no "../", no name
#     of a file beside it), with the letters of its file, and names a file
#     that is there;
#   - another layer is used through the headers of its root and its shared
#     folders, never those of its posix/, windows/, page/ or private/
#     folder;
#   - a layer's state is written by that layer alone: the header that gives
#     the writable state (plotunit/private/unit_state.h) is its own;
#   - a layer's root includes, of the system's and the libraries' headers,
#     only those every build of the program has (listed below); all others
#     belong to posix/ or windows/;
#   - Windows' headers are included in windows/ folders alone, POSIX's and
#     Linux's never there;
#   - the window library's headers, SDL's and X11's, by the SDL window
#     driver (graphics/posix/) alone, zlib's by the PNG writer alone, and
#     emscripten's by the page's entry alone.
#
# Run at configure time on the source tree, and as a script:
#   cmake -DROSEPLOT_LAYERS_ROOT=<tree> -P cmake/check_layers.cmake
# which fails, naming each include that goes against the layers.

set(roseplot_layers system numbers console graphics plotter plotunit program web)
set(roseplot_platform_folders posix windows page)
set(roseplot_sdl_folder "graphics/posix/")
set(roseplot_zlib_file "graphics/framebuffer_png.cpp")
set(roseplot_emscripten_file "program/page_main.cpp")
# The headers that give a layer's state to write, each its layer's own.
set(roseplot_own_state_headers "plotunit/private/unit_state.h")
# What a layer's root may include beside the tree's headers: the C++
# library, the C library, and the few headers of POSIX that mingw-w64's and
# emscripten's C libraries have as well.
set(roseplot_root_headers
    # C++
    algorithm any array atomic bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
    cinttypes climits cmath compare concepts condition_variable csignal cstdarg cstddef cstdint
    cstdio cstdlib cstring ctime cwchar deque exception functional initializer_list iomanip ios
    iosfwd iostream istream iterator limits list map memory mutex new numbers numeric optional
    ostream queue random ratio set source_location span sstream stdexcept string string_view
    system_error thread tuple type_traits typeinfo unordered_map unordered_set utility variant
    vector version
    # C
    assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h math.h signal.h stdarg.h
    stddef.h stdint.h stdio.h stdlib.h string.h time.h wchar.h
    # POSIX that every build has
    unistd.h getopt.h sys/types.h)
# Windows' own headers, of the SDK and of its C run-time, in lower case.
set(roseplot_windows_headers "windows|winbase|winuser|wingdi|winsock2|ws2tcpip|io|conio|direct")
# POSIX's and Linux's headers that Windows' code has no use for.
set(roseplot_posix_headers
    "unistd|termios|poll|pthread|dlfcn|netdb|ucontext|sys/[a-z_]+|netinet/[a-z_]+|linux/[a-z_]+")

# The platform folder ("posix", "windows", "page") that path lies in, or "".
function(roseplot_platform_of path result)
  set(found "")
  foreach(folder ${roseplot_platform_folders})
    if(path MATCHES "^[a-z_]+/(.*/)?${folder}/")
      set(found ${folder})
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

# The file of the tree that named (a path from the top) stands for when its
# letters are taken without regard to case, or "".
function(roseplot_file_in_any_case root named result)
  string(TOLOWER "${named}" wanted)
  get_filename_component(folder "${named}" DIRECTORY)
  string(REGEX REPLACE "/.*" "" top "${folder}")
  file(GLOB_RECURSE candidates RELATIVE ${root} ${root}/*)
  set(found "")
  foreach(candidate ${candidates})
    string(TOLOWER "${candidate}" lower)
    if(lower STREQUAL wanted OR lower STREQUAL "${wanted}.in")
      set(found "${candidate}")
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

function(roseplot_check_layers tree)
  get_filename_component(root "${tree}" ABSOLUTE)
  set(faults "")
  list(JOIN roseplot_layers "|" layer_names)
  list(LENGTH roseplot_layers count)
  math(EXPR last "${count} - 1")
  foreach(rank RANGE ${last})
    list(GET roseplot_layers ${rank} layer)
    file(GLOB_RECURSE sources RELATIVE ${root} ${root}/${layer}/*.h ${root}/${layer}/*.cpp
         ${root}/${layer}/*.h.in)
    list(FILTER sources EXCLUDE REGEX "^web/test/")
    foreach(source ${sources})
      roseplot_platform_of("${source}" platform)
      get_filename_component(source_folder "${source}" DIRECTORY)
      file(STRINGS ${root}/${source} includes REGEX "^[ \t]*#[ \t]*include")
      foreach(line ${includes})
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
          continue()
        endif()
        set(named "${CMAKE_MATCH_1}")
        string(TOLOWER "${named}" lower)
        if(named MATCHES "(^|/)\\.\\.?/")
          string(APPEND faults "  ${source}: ${line} (a relative include; name it from the top)\n")
          continue()
        endif()
        # A header of the tree: its first folder is a layer's, in any case.
        if(lower MATCHES "^(${layer_names})/")
          set(used "${CMAKE_MATCH_1}")
          if(NOT EXISTS ${root}/${named} AND NOT EXISTS ${root}/${named}.in)
            roseplot_file_in_any_case(${root} "${named}" actual)
            if(actual)
              string(REGEX REPLACE "\\.in$" "" actual "${actual}")
              string(APPEND faults "  ${source}: ${line} (the file is named ${actual})\n")
            else()
              string(APPEND faults "  ${source}: ${line} (names no file of the tree)\n")
            endif()
          endif()
          list(FIND roseplot_layers "${used}" target_rank)
          roseplot_platform_of("${lower}" used_platform)
          if(target_rank GREATER rank)
            string(APPEND faults "  ${source}: ${line} (${layer} may not use ${used})\n")
          elseif(NOT used STREQUAL layer AND used_platform)
            string(APPEND faults
                   "  ${source}: ${line} (${layer} may not use ${used}'s ${used_platform}/ code)\n")
          elseif(NOT used STREQUAL layer AND lower MATCHES "/private/")
            string(APPEND faults
                   "  ${source}: ${line} (${used}'s private/ headers are its own)\n")
          endif()
          foreach(own ${roseplot_own_state_headers})
            string(REGEX REPLACE "/.*" "" owner "${own}")
            if(lower STREQUAL own AND NOT layer STREQUAL owner)
              string(APPEND faults "  ${source}: ${line} (only ${owner} writes its state)\n")
            endif()
          endforeach()
          continue()
        endif()
        # A file beside the source, named as if it were the system's.
        if(line MATCHES "\"" AND EXISTS ${root}/${source_folder}/${named})
          string(APPEND faults "  ${source}: ${line} (a relative include; name it from the top)\n")
          continue()
        endif()
        # A header of the system or of a library.
        string(FIND "${source}" "${roseplot_sdl_folder}" in_sdl_folder)
        if(lower MATCHES "^sdl" AND NOT in_sdl_folder EQUAL 0)
          string(APPEND faults "  ${source}: ${line} (only ${roseplot_sdl_folder} includes SDL)\n")
        elseif(lower MATCHES "^x11/" AND NOT in_sdl_folder EQUAL 0)
          string(APPEND faults "  ${source}: ${line} (only ${roseplot_sdl_folder} includes X11)\n")
        elseif(lower STREQUAL "zlib.h" AND NOT source STREQUAL roseplot_zlib_file)
          string(APPEND faults "  ${source}: ${line} (only ${roseplot_zlib_file} includes zlib)\n")
        elseif(lower MATCHES "^emscripten" AND NOT source STREQUAL roseplot_emscripten_file)
          string(APPEND faults
                 "  ${source}: ${line} (only ${roseplot_emscripten_file} includes emscripten)\n")
        elseif(lower MATCHES "^(${roseplot_windows_headers})\\.h$" AND NOT platform STREQUAL "windows")
          string(APPEND faults "  ${source}: ${line} (only windows/ folders include Windows' headers)\n")
        elseif(lower MATCHES "^linux/" AND NOT platform STREQUAL "posix")
          string(APPEND faults "  ${source}: ${line} (only posix/ folders include Linux's headers)\n")
        elseif(lower MATCHES "^(${roseplot_posix_headers})\\.h$" AND platform STREQUAL "windows")
          string(APPEND faults
                 "  ${source}: ${line} (Windows' code has no POSIX headers: they belong to posix/)\n")
        elseif(NOT platform)
          list(FIND roseplot_root_headers "${named}" listed)
          if(listed LESS 0 AND NOT (lower MATCHES "^(sdl|x11/|zlib\\.h|emscripten)"))
            string(APPEND faults "  ${source}: ${line} (not a header every build has: it belongs"
                                 " to ${layer}/posix/ or ${layer}/windows/)\n")
          endif()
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
