# Cross-compiling for the browser with Debian's emscripten (emcc on clang 14, binaryen).
set(QUENVO_EMSCRIPTEN_TOOLCHAIN /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
if(NOT EXISTS "${QUENVO_EMSCRIPTEN_TOOLCHAIN}")
  message(FATAL_ERROR "emscripten is not installed (no ${QUENVO_EMSCRIPTEN_TOOLCHAIN}); run make setup")
endif()

# emcc's optimizing link runs JavaScript tools that need acorn, which Debian keeps in its own
# module folder, where the machine's node may not look. Set here for the configure checks, and
# through a launcher for the build's links, so that a bare `cmake --build` links as well.
set(QUENVO_NODE_PATH /usr/share/nodejs)
if(NOT ":$ENV{NODE_PATH}:" MATCHES ":${QUENVO_NODE_PATH}:")
  if("$ENV{NODE_PATH}" STREQUAL "")
    set(ENV{NODE_PATH} "${QUENVO_NODE_PATH}")
  else()
    set(ENV{NODE_PATH} "${QUENVO_NODE_PATH}:$ENV{NODE_PATH}")
  endif()
endif()
foreach(language C CXX)
  set(CMAKE_${language}_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env "NODE_PATH=$ENV{NODE_PATH}")
endforeach()

# Programs built here (configure checks, tests) run under node. The code emcc 3.1.6 writes loads
# its .wasm with fetch() wherever there is one, and node 18 on has it, but it takes no file path:
# without its fetch, node reads the file.
find_program(QUENVO_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${QUENVO_NODE};--no-experimental-fetch")

include("${QUENVO_EMSCRIPTEN_TOOLCHAIN}")

# libjpeg-turbo and giflib are cross-built by cmake/setup.sh into this prefix. The web build is
# configured from the copy of the sources in build/web-src (see the Makefile), so the prefix is
# found from either place.
get_filename_component(QUENVO_TOP "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(QUENVO_TOP MATCHES "/build/web-src$")
  get_filename_component(QUENVO_TOP "${QUENVO_TOP}/../.." ABSOLUTE)
endif()
set(QUENVO_DEPS_PREFIX "${QUENVO_TOP}/build/deps/wasm32-emscripten")
list(APPEND CMAKE_FIND_ROOT_PATH "${QUENVO_DEPS_PREFIX}")
