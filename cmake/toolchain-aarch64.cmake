# Cross build for 64-bit ARM (a phone's processor) with Debian's cross compiler and the :arm64
# multiarch libraries (scripts/arm64 installs both). The result runs under qemu-aarch64-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(HM_TRIPLE aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${HM_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${HM_TRIPLE}-g++)

# Libraries and headers come from the multiarch dirs; programs (cmake's own tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${HM_TRIPLE} /usr/lib/${HM_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_LIBRARY_ARCHITECTURE ${HM_TRIPLE})

# pkg-config must read the arm64 .pc files, not the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${HM_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Test programs found by gtest_discover_tests run under the emulator.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/${HM_TRIPLE})

# g++ fuses a*b+c into one rounding on aarch64 unless told not to; x86-64's baseline has no
# fused multiply-add, so without this the same physics step rounds differently on the two.
set(CMAKE_C_FLAGS_INIT -ffp-contract=off)
set(CMAKE_CXX_FLAGS_INIT -ffp-contract=off)
