# GoogleTest for the Windows build: Debian's googletest sources, compiled with
# the cross compiler (the system's libgtest is for the build machine only).
set(VIMO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS ${VIMO_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources at ${VIMO_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${VIMO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)

# List the tests when CTest runs, under Wine, instead of at build time: the
# build then needs no Wine and no display.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# Every test program starts GoogleTest's watcher of its main thread before its
# tests and waits for it to run: Wine crashes a process that ends while one of
# its threads is still starting (the file says more).
target_sources(gtest INTERFACE ${PROJECT_SOURCE_DIR}/tests/support/win32/StartGoogleTestWatcher.cpp)
