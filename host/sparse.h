// Sparse arguments: the storage of a sparse matrix of examples, and sums over
// the rows of two columns with the bits of the same sums in full storage.  A
// row that is zero in both columns adds a term of +0, which changes no sum, so
// it is skipped; for finite values nothing else differs.
#pragma once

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

inline sparse_column column_of(const sparse_columns& s, long j) { return {s.values, s.rows, s.starts[j], s.starts[j + 1]}; }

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
double union_sum(const sparse_column& x, const double* y, long d, Term term) {
  double sum = 0.0;
  mwIndex i = x.first;
  for (long r = 0; r < d; ++r) sum += term(i < x.end && static_cast<long>(x.rows[i]) == r ? x.values[i++] : 0.0, y[r]);
  return sum;
}
