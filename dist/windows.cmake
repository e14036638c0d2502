# The virtual PC on Windows, cross-compiled with mingw-w64 (dist/mingw-w64.cmake): the seam's
# Win32 host and the console back end in place of the POSIX host, the tty and curses, and the
# pictures written with zlib alone, as there is no libpng for mingw. The programs are linked
# whole, the C and C++ runtimes and zlib with them, so that kzp.exe needs no DLL beside it.
list(FILTER PC_SOURCES EXCLUDE REGEX "(_posix|host_linux)\\.cpp$")
list(REMOVE_ITEM PC_SOURCES
  ${CMAKE_SOURCE_DIR}/platform/backends/terminal.cpp
  ${CMAKE_SOURCE_DIR}/platform/backends/tty_input.cpp
  ${CMAKE_SOURCE_DIR}/platform/backends/curses_display.cpp
  ${CMAKE_SOURCE_DIR}/platform/backends/colours.cpp
  ${CMAKE_SOURCE_DIR}/platform/backends/picture_png.cpp)
# Windows 7 and later (GetFinalPathNameByHandleW, FindFirstFileExW's large fetch), with the
# wide-character calls.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE)
add_library(pc STATIC ${PC_SOURCES})
find_package(ZLIB REQUIRED)
find_library(ZLIB_ARCHIVE libz.a REQUIRED)
target_include_directories(pc PRIVATE ${ZLIB_INCLUDE_DIRS})
target_link_libraries(pc PRIVATE ${ZLIB_ARCHIVE})
set(KZP_LINK_STATIC ON)
