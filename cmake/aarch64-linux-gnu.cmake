# Builds for 64-bit Arm Linux with Debian's cross compiler, against the arm64 packages of a multiarch
# system (/usr/lib/aarch64-linux-gnu, where the libraries and their CMake packages are looked for before
# the build machine's own folders). The programs, test discovery among them, run under qemu-user on the
# system's arm64 C and C++ libraries: those of the cross compiler's own folder would mix with the
# system's arm64 libjpeg's, and a program of mixed C libraries hangs as its first thread starts.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
