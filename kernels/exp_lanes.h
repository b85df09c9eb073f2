// e^x on vector lanes with the bits of the C library's exp.  The library of
// current GNU systems computes exp on processors with fused multiply-add as
// 2^(k/128) from a table times a polynomial in the remainder; the same
// operations on every lane give the same bits at a fraction of the cost of a
// call per value.  A library that computes differently is recognised once per
// process, and then, like processors without fused multiply-add and arguments
// outside the polynomial's range, every value comes from the library's exp.
#pragma once

#include <cmath>
#include "lanes.h"

// Whether the C library's exp gives the bits of the lane algorithm (checked
// once, on a few thousand arguments spread over the polynomial's range).
bool library_exp_on_lanes();

// v[l] = exp(v[l]) for l < lanes with the lane algorithm, for processors with
// the unit; only when library_exp_on_lanes().
void exp_lanes_avx2(double* v);
void exp_lanes_avx512(double* v);

// v[l] = exp(v[l]) for l < lanes, with the bits of std::exp.
template <vector_unit unit>
inline void exp_lanes(double (&v)[lanes]) {
  if (unit != vector_unit::portable && library_exp_on_lanes()) {
    if (unit == vector_unit::avx512)
      exp_lanes_avx512(v);
    else
      exp_lanes_avx2(v);
    return;
  }
  for (double& x : v) x = std::exp(x);
}
