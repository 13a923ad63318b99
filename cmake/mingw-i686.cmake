# Cross build for 32-bit Windows with Debian's mingw-w64 (i686-w64-mingw32).
#   cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DVIMO_TOOLKIT=win32
# The posix thread model gives the whole C++ thread library; -static keeps the
# program free of mingw DLLs, so it needs only the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VIMO_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${VIMO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VIMO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VIMO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VIMO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# -O2, not CMake's -O3: GCC 12's -O3 warns falsely about std::string (-Wrestrict),
# and warnings are errors here.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags for release builds")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags for release builds")
# A release program carries no symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")

# Test programs (and anything CMake runs of ours) go through Wine.
get_filename_component(VIMO_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VIMO_WINE_RUN})

# The toolkit choice that goes with this toolchain.
set(VIMO_TOOLKIT win32 CACHE STRING "Toolkit backend: qt or win32")
