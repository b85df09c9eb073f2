// What a QP solver module sees of the frame: the column accessor type and the
// growing history buffer; the entries' side (argument reads, settings, results)
// is qp_frame.h.
#pragma once

#include <cstddef>

#include "mex.h"

// Column accessor handed to the solvers; the second index is ignored.
using column_fn = const double* (*)(ptrdiff_t i, ptrdiff_t j);

// Searches for a smallest or largest value start from these, not from infinities.
constexpr double min_start = 2147483647.0;
constexpr double max_start = -2147483648.0;

// History of value pairs, pair t after iteration t.  Capacity starts at tmax + 1
// pairs (at least 1, at most 1000000) and grows by 1000000 pairs whenever an
// iteration count reaches it.
struct history_buf {
  double* pairs = nullptr;
  ptrdiff_t capacity = 0;
};
void history_open(history_buf& h, int tmax);
void history_put(history_buf& h, ptrdiff_t t, double first, double second);

// Creates a 2 x (t + 1) result from the history and frees the buffer.
mxArray* history_result(history_buf& h, ptrdiff_t t);
