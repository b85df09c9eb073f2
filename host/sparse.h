// Sparse arguments: the storage of a sparse matrix of examples, and sums over
// the rows of two columns.  Dot products have the bits of the same sums in full
// storage: a row that is zero in either column adds a term of +0, which changes
// no sum, so it is skipped; for finite values nothing else differs.  Squared
// distances between two sparse columns are formed from the dot product and the
// two squared norms, over the shared rows only (see squared_distance).
#pragma once

#include <cstddef>

#include "mex.h"

// The non-zeros of column j are values[starts[j]] .. values[starts[j + 1] - 1],
// in rows rows[...], ascending.
struct sparse_columns {
  const double* values;
  const mwIndex* rows;
  const mwIndex* starts;
};

// The storage of sparse argument A in `out`; ends the call with MSG when a
// non-zero is NaN or infinite.  Returns &out.
const sparse_columns* take_sparse(const mxArray* a, sparse_columns& out, const char* msg);

struct sparse_column {
  const double* values;
  const mwIndex* rows;
  mwIndex first, end;
};

inline sparse_column column_of(const sparse_columns& s, ptrdiff_t j) { return {s.values, s.rows, s.starts[j], s.starts[j + 1]}; }

// The sum from 0, in ascending rows, of term(x_r, y_r) over the rows where x
// or y is not zero (the other value 0 there).
template <class Term>
double union_sum(const sparse_column& x, const sparse_column& y, Term term) {
  double sum = 0.0;
  mwIndex i = x.first, j = y.first;
  while (i < x.end && j < y.end) {
    const mwIndex ri = x.rows[i], rj = y.rows[j];
    if (ri == rj)
      sum += term(x.values[i++], y.values[j++]);
    else if (ri < rj)
      sum += term(x.values[i++], 0.0);
    else
      sum += term(0.0, y.values[j++]);
  }
  for (; i < x.end; ++i) sum += term(x.values[i], 0.0);
  for (; j < y.end; ++j) sum += term(0.0, y.values[j]);
  return sum;
}

// The same against a full column y of d rows: every row.
template <class Term>
double union_sum(const sparse_column& x, const double* y, ptrdiff_t d, Term term) {
  double sum = 0.0;
  mwIndex i = x.first;
  for (ptrdiff_t r = 0; r < d; ++r) sum += term(i < x.end && static_cast<ptrdiff_t>(x.rows[i]) == r ? x.values[i++] : 0.0, y[r]);
  return sum;
}

// The sum from 0, in ascending rows, of x_r y_r over the rows where both are
// not zero: the dot product, with the bits of the full sum for finite values.
inline double shared_dot(const sparse_column& x, const sparse_column& y) {
  double sum = 0.0;
  mwIndex i = x.first, j = y.first;
  while (i < x.end && j < y.end) {
    const mwIndex ri = x.rows[i], rj = y.rows[j];
    if (ri == rj)
      sum += x.values[i++] * y.values[j++];
    else if (ri < rj)
      ++i;
    else
      ++j;
  }
  return sum;
}

// ||x||^2, its terms added from 0 in ascending rows.
inline double squared_norm(const sparse_column& x) {
  double sum = 0.0;
  for (mwIndex i = x.first; i < x.end; ++i) sum += x.values[i] * x.values[i];
  return sum;
}

// ||x - y||^2 of two sparse columns as ||x||^2 + ||y||^2 - 2 x.y, clamped at 0:
// the dot product costs only the rows the two share.  Its error is at most a
// few units of rounding times ||x||^2 + ||y||^2, and every path that forms it
// (pair by pair or through a row index) adds the same terms in the same order,
// so the bits do not depend on the path.  Norms that overflow leave the exact
// sum over the union of the rows.
inline double squared_distance(const sparse_column& x, double x_norm, const sparse_column& y, double y_norm,
                               double dot) {
  const double norms = x_norm + y_norm;
  if (!(norms <= 0.5 * 1.7976931348623157e308))
    return union_sum(x, y, [](double a, double b) { return (a - b) * (a - b); });
  const double d = norms - 2.0 * dot;
  return d > 0.0 ? d : 0.0;
}

