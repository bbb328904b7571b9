# Cross build for 64-bit ARM Linux (phones and tablets run this instruction set) on a Debian build
# machine: the compilers of crossbuild-essential-arm64, the libraries of Debian's multiarch
# ":arm64" development packages (/usr/lib/aarch64-linux-gnu), headers shared with the build
# machine. Programs built here run under qemu-aarch64 (scripts/run-arm64.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GD_CROSS_TRIPLE aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${GD_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${GD_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${GD_CROSS_TRIPLE})

# Libraries and pkg-config files come only from the arm64 side; programs (python, java) from
# the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${GD_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# ctest and the build's own checks run arm64 programs through the emulator; -L / lets it find
# the arm64 loader and libraries that multiarch installs under /lib and /usr/lib.
find_program(GD_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(GD_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GD_QEMU_AARCH64} -L /)
endif()
