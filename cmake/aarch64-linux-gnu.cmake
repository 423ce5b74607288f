# Cross build for 64-bit ARM Linux with Debian's cross compiler, the
# target's libraries from Debian's arm64 packages (multiarch), and the
# tests run under qemu-aarch64 (no binfmt_misc needed).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64 -L /usr/aarch64-linux-gnu)
# pkg-config reads the target's .pc files (SDL2's, for the window driver).
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the target")
# The tests' build links its programs statically (ROSEPLOT_AARCH64_STATIC,
# on unless set off): under Debian 12's qemu-aarch64 (7.2) the child of a
# fork of a dynamically linked program never gets past the fork, and the
# tests fork for every run that ends the program. The libraries are
# therefore found as archives alone (ROSEPLOT_FIND_ARCHIVES, see
# cmake/dependencies.cmake): a library that has none is not found, whatever
# else of it is installed, and what needs it is left out. The program that
# users get is linked dynamically (ROSEPLOT_AARCH64_STATIC=OFF), as every
# arm64 Debian program is, and loads SDL when it opens its window.
if(NOT DEFINED ROSEPLOT_AARCH64_STATIC OR ROSEPLOT_AARCH64_STATIC)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
  set(ROSEPLOT_FIND_ARCHIVES ON)
endif()
