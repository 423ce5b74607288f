# What the tests of every tree share, the host's (tests/CMakeLists.txt) and
# Windows' (tests/windows/CMakeLists.txt): the options of their code,
# GoogleTest's header compiled once, the helpers both use, and the test
# program of each layer, made from its one list in tests/layer_tests.cmake
# by the tree's own roseplot_layer_test.

set(tests_dir ${PROJECT_SOURCE_DIR}/tests)

# The options of the tests' own code; the code it tests, in the libraries
# and the programs, keeps the build's. Its debug information is the line
# tables alone (-g1), what a failing test's backtrace names, which compiles
# a quarter faster. The test programs are optimised less than the build
# (-O1), which compiles them a fifth faster and leaves GCC the flow
# analysis that its warnings of uninitialised and dangling values need. In
# the fuzz build they are compiled without optimisation: Clang's warnings
# and the sanitizers see the same, in a third of the time. (Not their
# helpers, which are compiled once: the standard library's regex in them
# recurses once a character, too deep for the sanitizers' unoptimised
# frames on a long line.)
set(test_code_options ${ROSEPLOT_WARNINGS} $<$<CONFIG:RelWithDebInfo>:-g1>)
set(test_program_options ${test_code_options})
if(ROSEPLOT_FUZZ)
  list(APPEND test_program_options -O0)
else()
  list(APPEND test_program_options $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
endif()

# GoogleTest's header, compiled once for every test program of the tree: a
# library of its own with the test programs' options, whose precompiled
# header each of them reuses (the options must be the same for that).
add_library(test_headers OBJECT ${tests_dir}/support/test_headers.cpp)
target_compile_options(test_headers PRIVATE ${test_program_options})
target_link_libraries(test_headers PRIVATE GTest::gtest)
target_precompile_headers(test_headers PRIVATE <gtest/gtest.h>)

# The helpers every tree's tests use. Their headers are reached as
# "tests/support/<name>.h" through an include root that holds the tests
# alone: a test reaches a layer's headers only through the layer's library,
# so that a test program that includes a layer it does not link does not
# compile. The golden files: where a golden test leaves what it got when
# that differs is the build tree, never the source tree.
add_library(goldensupport STATIC
  ${tests_dir}/support/golden_file.cpp ${tests_dir}/support/golden_file.h)
roseplot_layer_headers(goldensupport tests)
target_compile_options(goldensupport PRIVATE ${test_code_options})
target_compile_definitions(goldensupport PRIVATE ROSEPLOT_TEST_OUTPUT="${CMAKE_CURRENT_BINARY_DIR}")
target_link_libraries(goldensupport PUBLIC roseplot::system GTest::gtest)
# Helpers of the tests that draw through the world plotting unit.
add_library(plottestsupport STATIC
  ${tests_dir}/support/fitted_window.cpp ${tests_dir}/support/fitted_window.h
  ${tests_dir}/support/plot_capture.cpp ${tests_dir}/support/plot_capture.h)
target_compile_options(plottestsupport PRIVATE ${test_code_options})
target_link_libraries(plottestsupport PUBLIC goldensupport roseplot::plotunit)

# A layer's test program, from its one list: roseplot_layer_test(LAYER
#   LIBRARIES ...       the layer's library and helpers, in every tree
#   HOST_LIBRARIES ...  those of the host's tree alone
#   SOURCES ...         tests of every tree, named from tests/
#   HOST ...            the host's alone (a fork, Linux's devices, libpng)
#   WINDOWS ...         Windows' alone
#   X87 ... HOST_X87 ... where long double is the x87's
#   WINDOW ...          the host's, with the SDL window driver)
# The tree's roseplot_layer_program(NAME SOURCES ... LIBRARIES ...) makes
# the program.
function(roseplot_layer_test layer)
  cmake_parse_arguments(ARG "" ""
    "LIBRARIES;HOST_LIBRARIES;SOURCES;HOST;WINDOWS;X87;HOST_X87;WINDOW" ${ARGN})
  set(sources ${ARG_SOURCES})
  set(libraries ${ARG_LIBRARIES})
  if(ROSEPLOT_HAVE_X87_LONG_DOUBLE)
    list(APPEND sources ${ARG_X87})
  endif()
  if(WIN32)
    list(APPEND sources ${ARG_WINDOWS})
  else()
    list(APPEND sources ${ARG_HOST})
    list(APPEND libraries ${ARG_HOST_LIBRARIES})
    if(ROSEPLOT_HAVE_X87_LONG_DOUBLE)
      list(APPEND sources ${ARG_HOST_X87})
    endif()
    if(ROSEPLOT_WINDOW)
      list(APPEND sources ${ARG_WINDOW})
    endif()
  endif()
  if(NOT sources)
    return()
  endif()
  list(TRANSFORM sources PREPEND ${tests_dir}/)
  roseplot_layer_program(${layer}_tests SOURCES ${sources} LIBRARIES ${libraries})
endfunction()
