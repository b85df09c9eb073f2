// The settings a plug-in's results must not depend on: the thread count and the
// vector unit.  Tests call a plug-in under each and compare the bits.
#pragma once

#include <omp.h>

#include <vector>

#include "environment.h"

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
    set_environment("KERNELBOX_VECTOR", s.unit);
    results.push_back(f());
  }
  omp_set_num_threads(omp_get_num_procs());
  set_environment("KERNELBOX_VECTOR", nullptr);
  return results;
}
