// e^x on vector lanes with the bits of the C library's exp.  The library of
// current GNU systems computes exp on processors with fused multiply-add as
// 2^(k/128) from a table times a polynomial in the remainder; the same
// operations on every lane give the same bits at a fraction of the cost of a
// call per value.  A library that computes differently is recognised once per
// process, and then, like the portable unit and arguments outside the
// polynomial's range, every value comes from the library's exp.
#pragma once

#include <cstddef>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "lanes.h"

// Per k < 128, the bits of T_k and of H_k - (k << 45) (tools/exp_table.py).
extern const uint64_t exp_table[256];

// Whether the C library's exp gives the bits of the lane algorithm (checked
// once, on a few thousand arguments spread over the polynomial's range).
bool library_exp_on_lanes();

namespace exp_detail {

constexpr double inv_ln2_n = 0x1.71547652b82fep+7;  // 128 / ln 2
constexpr double neg_ln2_hi_n = -0x1.62e42fefa0000p-8;
constexpr double neg_ln2_lo_n = -0x1.cf79abc9e3b3ap-47;
constexpr double shift = 0x1.8p52;
constexpr double c2 = 0x1.ffffffffffdbdp-2, c3 = 0x1.555555555543cp-3;
constexpr double c4 = 0x1.55555cf172b91p-5, c5 = 0x1.1111167a4d017p-7;

// out = a * b + c on every lane, rounded once; the unit has fused multiply-add.
// (Vectors go by reference: returned by value they would draw warnings about a
// calling convention that no call here uses.)
template <class V>
[[gnu::always_inline]] inline void fused(V& out, const V& a, const V& b, const V& c) {
  for (unsigned l = 0; l < sizeof(V) / sizeof(double); ++l) out[l] = __builtin_fma(a[l], b[l], c[l]);
}

// e = e^x = 2^(k/128) e^r on every lane whose x lies in the polynomial's
// range: |x| from 2^-54 and below 512.  The library's operations, in its order.
template <int W>
[[gnu::always_inline]] inline void exp_inside(const typename unit_vector<W>::type& x,
                                              typename unit_vector<W>::type& e) {
  typedef typename unit_vector<W>::type real;
  typedef typename unit_vector<W>::bits bits;
  const real splat = {};  // + a constant: that constant on every lane
  real kd, r, p23, low, p45, tmp;
  fused(kd, x, splat + inv_ln2_n, splat + shift);
  const bits ki = reinterpret_cast<bits>(kd);
  kd = kd - shift;
  fused(r, kd, splat + neg_ln2_hi_n, x);
  fused(r, kd, splat + neg_ln2_lo_n, r);
  const bits index = (ki & 127) * 2;
  bits tail, high;
  for (int l = 0; l < W; ++l) {
    tail[l] = exp_table[index[l]];
    high[l] = exp_table[index[l] + 1];
  }
  const real scale = reinterpret_cast<real>(high + (ki << 45));
  const real r2 = r * r;
  fused(p23, r, splat + c3, splat + c2);
  fused(low, p23, r2, reinterpret_cast<real>(tail) + r);
  fused(p45, r, splat + c5, splat + c4);
  fused(tmp, r2 * r2, p45, low);
  fused(e, scale, tmp, scale);
}

}  // namespace exp_detail

// v[l] = exp(v[l]) for l < lanes by the lane algorithm, arguments outside its
// range from the library; inside a job of a unit with fused multiply-add.
template <vector_unit unit>
[[gnu::always_inline]] inline void exp_on_lanes(double (&v)[lanes]) {
  constexpr int W = compare_width<unit>;
  typedef typename unit_vector<W>::type real;
  typedef typename unit_vector<W>::bits bits;
#pragma GCC unroll 8
  for (ptrdiff_t v0 = 0; v0 < lanes; v0 += W) {
    real x;
    std::memcpy(&x, v + v0, sizeof x);
    real e;
    exp_detail::exp_inside<W>(x, e);
    std::memcpy(v + v0, &e, sizeof e);
    const bits top = (reinterpret_cast<bits>(x) >> 52) & 0x7ff;
    const auto outside = top - 0x3c9 > 0x3e;
    uint64_t any = 0;
    for (int l = 0; l < W; ++l) any |= outside[l];
    if (any)
      for (int l = 0; l < W; ++l)
        if (outside[l]) v[v0 + l] = std::exp(x[l]);
  }
}

// v[l] = exp(v[l]) for l < lanes, with the bits of std::exp, inside a job.
template <vector_unit unit>
[[gnu::always_inline]] inline void exp_lanes(double (&v)[lanes]) {
  if constexpr (unit != vector_unit::portable) {
    if (library_exp_on_lanes()) {
      exp_on_lanes<unit>(v);
      return;
    }
  }
  for (double& x : v) x = std::exp(x);
}
