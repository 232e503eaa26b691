add_library(pinbloom_sanitizers INTERFACE)
# The fuzz build (clang only, preset "fuzz"): every library is instrumented for
# libFuzzer's coverage and checked by ASan + UBSan; only the fuzz targets in
# tests/fuzz link libFuzzer's main (-fsanitize=fuzzer there).
option(PINBLOOM_FUZZ "Build the libFuzzer targets (clang) with ASan + UBSan" OFF)
if(PINBLOOM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PINBLOOM_FUZZ needs clang (libFuzzer); use the \"fuzz\" preset")
  endif()
  if(PINBLOOM_SANITIZE OR PINBLOOM_TSAN)
    message(FATAL_ERROR "PINBLOOM_FUZZ brings its own sanitizers; do not combine it with the others")
  endif()
  # Without the function-type check: clang 14 cannot emit its prologue data in
  # coroutines built with the fuzzer's coverage ("Cannot represent a
  # difference across sections"); every other UBSan check stays.
  set(_fuzz_san -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  target_compile_options(pinbloom_sanitizers INTERFACE ${_fuzz_san})
  target_link_options(pinbloom_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
if(PINBLOOM_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(pinbloom_sanitizers INTERFACE ${_san})
  target_link_options(pinbloom_sanitizers INTERFACE ${_san})
endif()

option(PINBLOOM_TSAN "Build with ThreadSanitizer" OFF)
if(PINBLOOM_TSAN)
  if(PINBLOOM_SANITIZE)
    message(FATAL_ERROR "PINBLOOM_TSAN and PINBLOOM_SANITIZE cannot be combined")
  endif()
  target_compile_options(pinbloom_sanitizers INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(pinbloom_sanitizers INTERFACE -fsanitize=thread)
endif()
