# Cross-compiling the Windows programs with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix):
# the POSIX thread model, whose C++ runtime has std::thread, for 64-bit Windows. The tests
# built with it run under wine (CMAKE_CROSSCOMPILING_EMULATOR, set by the Makefile).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KZP_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KZP_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KZP_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KZP_MINGW}-windres)
# Libraries and headers of the target alone (zlib for mingw); programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KZP_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
