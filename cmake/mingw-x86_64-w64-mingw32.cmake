# Cross-compiling for Windows with mingw-w64 (x86_64), posix thread model so the C++ thread library is there.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
# libjpeg-turbo and giflib are cross-built by cmake/setup.sh into this prefix.
set(QUENVO_DEPS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build/deps/${triple}")
set(CMAKE_FIND_ROOT_PATH /usr/${triple} "${QUENVO_DEPS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
