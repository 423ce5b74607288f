# The test program of each layer, from the bottom, its sources in the
# layer's folder of tests/: each links the layer's library and the layers
# below it, never the program's binary, whose runs are the end-to-end
# tests'. The host's tree and Windows' both read this list
# (tests/test_programs.cmake).

# The system's run-time errors, and the tests' own helpers; on Windows the
# error numbers of real failures, the output files, the write seam.
roseplot_layer_test(system
  LIBRARIES roseplot::system
  HOST system/run_error_test.cpp support/golden_file_test.cpp
  WINDOWS system/windows/system_test.cpp)

# The numbers: the arithmetic's faults as run-time errors, Real48, the
# decimal conversions, sine and cosine against MPFR (without it, as on
# Windows, the comparisons are skipped), and the extended real in software
# against the x87 of the machine, where there is one.
roseplot_layer_test(numbers
  LIBRARIES roseplot::numbers
  SOURCES numbers/decimal_scan_test.cpp numbers/decimal18_test.cpp
          numbers/correct_sin_cos_test.cpp
  HOST numbers/arithmetic_stop_test.cpp numbers/real48_test.cpp
  X87 numbers/decimal_extended_test.cpp
  HOST_X87 numbers/soft_extended_test.cpp)

# The console: the terminal's bytes and the PC's key codes; on Windows the
# keys of its console and window as the PC's codes. (The console on a
# pseudo-terminal of its own is a desktop test, in tests/CMakeLists.txt.)
roseplot_layer_test(console
  LIBRARIES roseplot::console
  HOST console/key_codes_test.cpp
  WINDOWS console/windows/virtual_keys_test.cpp)

# The graphics: the framebuffer, the font and the rendering; the library's
# calls and the PNG writer (zlib) against libpng's bytes for the same
# pictures. With the window driver, SDL's keys as the PC's and the question
# put to an X display before the window (SDL's headers alone: the driver
# loads its library).
roseplot_layer_test(graphics
  LIBRARIES roseplot::graphics
  HOST_LIBRARIES PNG::PNG
  SOURCES graphics/framebuffer_test.cpp graphics/font_test.cpp graphics/render_test.cpp
  HOST graphics/graph_test.cpp graphics/png_writer_test.cpp
  WINDOW graphics/window_keys_test.cpp graphics/x11_probe_test.cpp)

# The world plotting unit's geometry, and the plot's end.
roseplot_layer_test(plotunit
  LIBRARIES roseplot::plotunit plottestsupport
  SOURCES plotunit/world_window_test.cpp plotunit/fitting_test.cpp plotunit/mapping_test.cpp
          plotunit/clipping_test.cpp plotunit/plot_end_test.cpp
  HOST plotunit/graphics_start_test.cpp plotunit/pen_test.cpp
       plotunit/geometry_faults_test.cpp)

# The plotter: the HP-GL/2 units as the plot channel's write takes them, the
# serial line's settings and the plotter's answers, and the plot channel.
roseplot_layer_test(plotter
  LIBRARIES roseplot::plotter
  SOURCES plotter/hpgl_test.cpp plotter/serial_line_test.cpp
  HOST plotter/plot_channel_test.cpp)

# The program's parts: the whole picture's drawing calls, its parts, the
# legend and the command line.
roseplot_layer_test(program
  LIBRARIES roseplot::body plottestsupport
  SOURCES program/picture_test.cpp
  HOST program/picture_parts_test.cpp program/legend_format_test.cpp
       program/command_line_test.cpp program/progress_text_test.cpp)
