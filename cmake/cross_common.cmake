# What every cross toolchain file shares: programs come from the build
# machine, libraries, headers and packages from the target's root only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# 32-bit x86: doubles rounded as on the 64-bit targets (SSE2), not kept in the
# x87 unit's extended precision, so results have the same bits.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
  set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
endif()
