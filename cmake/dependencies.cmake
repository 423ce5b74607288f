# Every package from outside that roseplot's build uses, found once here.
#
#   zlib          the PNG writer's compression (not in the page's build: the
#                 page saves its canvas itself)
#   libpng        the tests' and benchmarks' reader of the program's PNGs,
#                 and their independent writer to compare it with
#   SDL2          the window driver's headers (its library is loaded when a
#                 window is first opened); the tests' and benchmarks' bare
#                 SDL programs link it
#   GoogleTest    the tests, as installed or built from its sources (for a
#                 cross build and for the page's tests in WebAssembly)
#   X11           the tests' and benchmarks' look at the window
#   MPFR, GMP     the sine and cosine tests' reference (optional)
#   Google Benchmark  the benchmarks

# A build linked statically (the toolchain file sets ROSEPLOT_FIND_ARCHIVES)
# finds the libraries' archives alone.
if(ROSEPLOT_FIND_ARCHIVES)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()

if(NOT EMSCRIPTEN)
  find_package(ZLIB REQUIRED)
  # (Not in the Windows build: mingw-w64 has no libpng, and its tests read
  # the program's PNGs with a test program of the building machine.)
  if((ROSEPLOT_TESTS OR ROSEPLOT_BENCHMARKS) AND NOT WIN32)
    find_package(PNG REQUIRED)
  endif()
endif()
if(ROSEPLOT_WINDOW)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  if(ROSEPLOT_TESTS OR ROSEPLOT_BENCHMARKS)
    find_package(X11 REQUIRED)
  endif()
endif()

if(ROSEPLOT_TESTS AND NOT EMSCRIPTEN)
  # GoogleTest as installed, or built here from its sources for the machine
  # the build is for (a cross build: ROSEPLOT_GTEST_SOURCE_DIR=/usr/src/googletest;
  # the Windows build always, as Debian has no GoogleTest for mingw-w64).
  if(WIN32)
    set(gtest_sources_default /usr/src/googletest)
  else()
    set(gtest_sources_default "")
  endif()
  set(ROSEPLOT_GTEST_SOURCE_DIR "${gtest_sources_default}" CACHE PATH "GoogleTest's sources, to build it with the tests.")
  if(ROSEPLOT_GTEST_SOURCE_DIR)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${ROSEPLOT_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Its debug information, as the tests' own, the line tables alone; and
    # optimised as for debugging (-Og), which compiles it in two thirds of
    # the time: it checks and reports, the tests' work is done elsewhere.
    foreach(target gtest gtest_main)
      target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-Og;-g1>")
    endforeach()
    if(NOT TARGET GTest::gtest_main)  # GoogleTest's own build names them so since 1.11
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  else()
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
  # Sine and cosine against MPFR, a library of the tests only; without it the
  # comparisons are skipped.
  find_path(MPFR_INCLUDE_DIR mpfr.h)
  find_library(MPFR_LIBRARY mpfr)
  find_library(GMP_LIBRARY gmp)
endif()

if(ROSEPLOT_TESTS AND EMSCRIPTEN)
  # The core's tests in WebAssembly: GoogleTest from Debian's sources,
  # without threads.
  set(ROSEPLOT_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the page's tests.")
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ROSEPLOT_GTEST_SOURCES} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

if(ROSEPLOT_BENCHMARKS AND NOT EMSCRIPTEN)
  find_package(benchmark REQUIRED)
endif()
