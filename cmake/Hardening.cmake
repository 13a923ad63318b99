# The protections Debian builds its packages with (dpkg-buildflags with
# hardening=+all): stack protector, fortified libc calls, a position
# independent executable, read-only relocations bound at start-up, and the
# stack clash and control flow protections where the compiler has them.
# For the Linux desktop build only; the sanitizer and fuzzer builds have
# their own instrumentation, and the Windows program is built by mingw.
option(VIMO_HARDENING "Build with Debian's hardening flags" ON)
if(NOT VIMO_HARDENING OR VIMO_SANITIZE OR VIMO_FUZZ OR WIN32 OR CMAKE_CROSSCOMPILING)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "VIMO_HAS${flag}" var)
  check_cxx_compiler_flag(${flag} ${var})
  if(${var})
    add_compile_options(${flag})
  endif()
endforeach()
# _FORTIFY_SOURCE does nothing without optimisation, and glibc warns so: only
# in the optimised build types (a build without a type has no -O). A level a
# packager gives in CXXFLAGS is left alone.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)
