// The settings a plug-in's results must not depend on: the thread count and the
// vector unit.  Tests call a plug-in under each and compare the bits.
#pragma once

#include <omp.h>

#include <cstdlib>
#include <vector>

struct machine_setting {
  int threads;
  const char* unit;  // KERNELBOX_VECTOR, or null for the processor's widest
};

inline const std::vector<machine_setting> machine_settings = {{1, nullptr}, {2, nullptr}, {3, nullptr},
                                                              {8, nullptr}, {2, "off"},   {3, "avx2"}};

// f() under every setting, in the order above; the machine's defaults after.
template <class F>
auto under_every_setting(F f) {
  std::vector<decltype(f())> results;
  for (const machine_setting& s : machine_settings) {
    omp_set_num_threads(s.threads);
    if (s.unit)
      setenv("KERNELBOX_VECTOR", s.unit, 1);
    else
      unsetenv("KERNELBOX_VECTOR");
    results.push_back(f());
  }
  omp_set_num_threads(omp_get_num_procs());
  unsetenv("KERNELBOX_VECTOR");
  return results;
}
