# The one place for build switches.
option(GD_BUILD_TESTS "Build the test suite" ON)
option(GD_BUILD_BENCH "Build the benchmarks" ON)
option(GD_WERROR "Treat warnings as errors (CI)" OFF)
option(GD_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(GD_BUILD_JNI "Build the JNI library for the Android host and its JVM tests (needs a JDK)" ON)
option(GD_BUILD_ASSETS "Generate the asset folder as part of the build" ON)
option(GD_FUZZ "Build the libFuzzer targets of tests/fuzz (clang; see tests/fuzz/run.sh)" OFF)

set(GD_ANALYTICS_ENDPOINT "https://www.google-analytics.com/collect" CACHE STRING "Analytics collect endpoint")
set(GD_ANALYTICS_TRACKING_ID "" CACHE STRING "Analytics tracking id (empty: requests are built and traced, not sent)")
set(GD_ANALYTICS_APP_ID "com.glimmerdale.spa" CACHE STRING "Application id reported to analytics")

# Build folders are not named in what is compiled (debug info, __FILE__): two builds of one
# commit in different folders give the same program and the same package.
# Arithmetic rounds the same on every processor: no fused multiply-adds behind the code's back
# (ARM has them in its base set and GCC would fuse there, x86-64 has not), so frames, touches
# and traces of one seed are the same bytes on a phone as on the desktop.
add_compile_options(-ffp-contract=off)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

# Hardened like a Debian package whoever builds it: stack protector, fortified libc calls (where
# the code is optimised), format strings that cannot come from data, a read-only relocation
# table resolved at start (relro, now) and a position-independent program. Flags a packager
# passes (dpkg-buildflags in CFLAGS, CXXFLAGS, LDFLAGS) come first and are kept; a fortify
# level they set wins. Off for the web edition, the sanitizers and the fuzzers.
option(GD_HARDEN "Build with Debian's hardening flags" ON)
if(GD_HARDEN AND NOT EMSCRIPTEN AND NOT GD_SANITIZE AND NOT GD_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  if(NOT "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  include(CheckPIESupported)
  check_pie_supported()
endif()

add_library(gd_warnings INTERFACE)
target_compile_options(gd_warnings INTERFACE -Wall -Wextra -Wshadow)
if(GD_WERROR)
  target_compile_options(gd_warnings INTERFACE -Werror)
endif()
if(GD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(GD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
