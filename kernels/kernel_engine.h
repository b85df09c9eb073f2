// The kernel engine: kernel values of one example against a set of examples
// (a row of the kernel matrix, a trainer's column, the values of a list), and
// sums of a few examples' values weighted by coefficients (a trainer's outputs
// and gradients).  Full data is read from the set's lane copy, a few lane
// blocks against one example at a time on the vector unit, the blocks shared
// over the cores; sparse data pair by pair, or for sums through an index of the
// summed examples when both sets are sparse.  Every value has the bits of
// pair_kernel, whatever the unit and the thread count; none is counted in
// ker_cnt.  Sparse sums take their scratch on the host's thread ("Not enough
// memory." without it).
#pragma once

#include <cstddef>

#include "kernel_fun.h"

// The examples values are computed against: y_t = column `columns[t]` of k.b
// (column t when null), and for full data their lane copy (pack_lanes of the
// same columns).
struct lane_set {
  const double* packed;
  const ptrdiff_t* columns;
};

// out[t] = k(x_i, y_t) for from <= t < to, x_i column i of k.a.  Full data
// computes the lane block holding `from` whole: out[t] of its earlier t is
// written too, with their own values.
void kernel_values_of(const kernel_spec& k, ptrdiff_t i, const lane_set& y, ptrdiff_t from, ptrdiff_t to, double* out);

// out[t - from] = the sum over q = 0 .. count - 1 in this order, starting from
// 0, of coef[q] * k(x_q, y_t) for from <= t < to, x_q column ex[q] of k.a;
// where known[q] is set (known may be null) the values are read from
// known[q][t] instead, a row holding whole lane blocks.  `from` is a multiple
// of lanes.
void kernel_sums_of(const kernel_spec& k, const ptrdiff_t* ex, const double* coef, const double* const* known, ptrdiff_t count,
                    const lane_set& y, ptrdiff_t from, ptrdiff_t to, double* out);
