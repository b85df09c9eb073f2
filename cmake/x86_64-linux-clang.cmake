# 64-bit Linux with clang and without OpenMP, as Apple's clang builds on a Mac:
# every call runs on one thread and must give the bits of the GCC build.
# Built like a cross target (the own host only, GoogleTest from its sources);
# its programs run on this machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_DISABLE_FIND_PACKAGE_OpenMP ON)
