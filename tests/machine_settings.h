// The settings a plug-in's results must not depend on: the thread count and the
// vector unit.  Tests call a plug-in under each and compare the bits.
#pragma once

#ifdef _OPENMP
#include <omp.h>
#endif

#include <vector>

#include "environment.h"

struct machine_setting {
  int threads;
  const char* unit;  // KERNELBOX_VECTOR, or null for the processor's widest
};

inline const std::vector<machine_setting> machine_settings = {{1, nullptr}, {2, nullptr}, {3, nullptr},
                                                              {8, nullptr}, {2, "off"},   {3, "avx2"}};

// The thread count of the calls that follow: a build without OpenMP (Apple's
// clang) has one thread whatever the setting.
inline void set_threads(int count) {
#ifdef _OPENMP
  omp_set_num_threads(count);
#else
  (void)count;
#endif
}

// f() under every setting, in the order above; the machine's defaults after.
template <class F>
auto under_every_setting(F f) {
  std::vector<decltype(f())> results;
  for (const machine_setting& s : machine_settings) {
    set_threads(s.threads);
    set_environment("KERNELBOX_VECTOR", s.unit);
    results.push_back(f());
  }
#ifdef _OPENMP
  set_threads(omp_get_num_procs());
#endif
  set_environment("KERNELBOX_VECTOR", nullptr);
  return results;
}
