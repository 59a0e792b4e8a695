# Cross build for 64-bit ARM Linux (aarch64-linux-gnu) with Debian's cross compiler, against the
# arm64 packages of a multiarch Debian (`dpkg --add-architecture arm64`; `scripts/install-deps
# --arm64` installs both). The test programs run under qemu-user: ctest, gtest_discover_tests and
# the scenario runner put CMAKE_CROSSCOMPILING_EMULATOR in front of every arm64 program.
#
#   cmake -S . -B build/arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
#
# CARGO_CROSS_GCC_VERSION picks another version of the cross compiler (default 12).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CARGO_CROSS_TRIPLE aarch64-linux-gnu)
if(NOT DEFINED CARGO_CROSS_GCC_VERSION)
  set(CARGO_CROSS_GCC_VERSION 12)
endif()
set(CMAKE_C_COMPILER ${CARGO_CROSS_TRIPLE}-gcc-${CARGO_CROSS_GCC_VERSION})
set(CMAKE_CXX_COMPILER ${CARGO_CROSS_TRIPLE}-g++-${CARGO_CROSS_GCC_VERSION})

# Libraries and headers come from the multiarch folders of the host (/usr/lib/aarch64-linux-gnu,
# /usr/include and /usr/include/aarch64-linux-gnu), programs (java, python, glslangValidator)
# from the host itself.
set(CMAKE_FIND_ROOT_PATH /usr/${CARGO_CROSS_TRIPLE} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# The config packages of x86-64 (in /usr/lib/x86_64-linux-gnu/cmake) must not be found: only the
# arm64 ones and the architecture-independent ones of /usr/share and /usr/lib/cmake.
set(CMAKE_IGNORE_PREFIX_PATH /usr/lib/x86_64-linux-gnu)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config reads only arm64 and architecture-independent .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${CARGO_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Test programs run under qemu-user; the arm64 loader and libc are those of libc6:arm64
# (/lib/ld-linux-aarch64.so.1, /usr/lib/aarch64-linux-gnu), so qemu needs no -L prefix beyond /.
find_program(CARGO_QEMU_AARCH64 qemu-aarch64 qemu-aarch64-static)
if(CARGO_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CARGO_QEMU_AARCH64} -L /)
endif()
