# The fuzz build: the top-level CMakeLists.txt of build/fuzz-src, the copy of the sources that
# tools/gbk_literals.py makes with every narrow non-ASCII literal already turned into GBK escapes.
# clang cannot compile to GBK itself (its -fexec-charset takes only UTF-8), so there is no
# -fexec-charset here. Only what the session fuzzer needs is built: values, runtime, headless
# port, drill, window definitions and the headless program driver.
cmake_minimum_required(VERSION 3.25)
project(quenvo_fuzz LANGUAGES C CXX)

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "the fuzz build needs clang++ (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g")

add_compile_options(-Wall -Wextra)
# Coverage for libFuzzer everywhere; the fuzzer's own main is linked into the fuzz target only.
set(QUENVO_SANITIZERS address,undefined)
add_compile_options(-fsanitize=fuzzer-no-link,${QUENVO_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=${QUENVO_SANITIZERS})

include_directories(${PROJECT_SOURCE_DIR})

add_subdirectory(runtime)
add_subdirectory(drill)
add_subdirectory(ui)

add_executable(quenvo_session_fuzzer
  tests/fuzz/session_fuzzer.cpp
  tests/support/headless_program.cpp
  tests/support/session_actions.cpp
  tests/support/test_heap.cpp)
# The object libraries are named here so that they are linked whole (see tests/CMakeLists.txt).
target_link_libraries(quenvo_session_fuzzer PRIVATE quenvo_ui quenvo_headless_port quenvo_drill quenvo_runtime)
target_link_options(quenvo_session_fuzzer PRIVATE -fsanitize=fuzzer)

# Prints the bytes of literals from the program's sources; its output must equal that of the same
# file built by g++ with -fexec-charset=GBK from the untouched sources (make fuzz-build compares).
add_executable(quenvo_literal_check tests/fuzz/literal_check.cpp runtime/values/text.cpp)
# Multi-character literals are among the cases it prints.
target_compile_options(quenvo_literal_check PRIVATE -Wno-multichar)
# The harness's own comparisons would only steer the fuzzer towards the harness: no coverage there.
set_source_files_properties(tests/fuzz/session_fuzzer.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link)
