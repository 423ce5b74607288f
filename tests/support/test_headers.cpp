// The translation unit that GoogleTest's precompiled header is made from,
// once for every test program of the build (tests/CMakeLists.txt).
