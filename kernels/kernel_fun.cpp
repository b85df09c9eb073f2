#include "kernel_fun.h"

#include <cmath>
#include <cstring>

#include "args.h"

int ker;
const double* arg1;
const double* dataA;
const double* dataB;
long dim;
long ker_cnt;
const sparse_columns* sparseA;
const sparse_columns* sparseB;
const kernel_descriptor kernel_types[4] = {
    {"linear", 0, false}, {"poly", 2, false}, {"rbf", 1, true}, {"sigmoid", 2, false}};

namespace {

double pair_sum(const double* x, const double* y, long d, bool distance) {
  double sum = 0.0;
  if (distance) {
    for (long i = 0; i < d; ++i) {
      double diff = x[i] - y[i];
      sum += diff * diff;
    }
  } else {
    for (long i = 0; i < d; ++i) sum += x[i] * y[i];
  }
  return sum;
}

// Column i of a sparse set: its non-zeros from `first` to `end`.
struct sparse_column {
  const double* values;
  const mwIndex* rows;
  mwIndex first, end;
};

sparse_column column_of(const sparse_columns& s, long i) { return {s.values, s.rows, s.starts[i], s.starts[i + 1]}; }

// The pair sum of two sparse columns, over the union of their non-zeros in
// ascending rows: a term of a row held by one column alone is that value
// squared (distance) or nothing (dot product: the product with zero).
double sparse_sparse_sum(const sparse_column& x, const sparse_column& y, bool distance) {
  double sum = 0.0;
  mwIndex i = x.first, j = y.first;
  if (!distance) {
    while (i < x.end && j < y.end) {
      const mwIndex ri = x.rows[i], rj = y.rows[j];
      if (ri == rj) sum += x.values[i++] * y.values[j++];
      else if (ri < rj) ++i;
      else ++j;
    }
    return sum;
  }
  while (i < x.end && j < y.end) {
    const mwIndex ri = x.rows[i], rj = y.rows[j];
    double d;
    if (ri == rj) d = x.values[i++] - y.values[j++];
    else if (ri < rj) d = x.values[i++];
    else d = y.values[j++];
    sum += d * d;
  }
  for (; i < x.end; ++i) sum += x.values[i] * x.values[i];
  for (; j < y.end; ++j) sum += y.values[j] * y.values[j];
  return sum;
}

// A sparse column against a full one, in ascending rows.
double sparse_full_sum(const sparse_column& x, const double* y, long d, bool distance) {
  double sum = 0.0;
  if (!distance) {
    for (mwIndex i = x.first; i < x.end; ++i) sum += x.values[i] * y[x.rows[i]];
    return sum;
  }
  mwIndex i = x.first;
  for (long r = 0; r < d; ++r) {
    const double diff = i < x.end && static_cast<long>(x.rows[i]) == r ? x.values[i++] - y[r] : y[r];
    sum += diff * diff;
  }
  return sum;
}

}  // namespace

double pair_sum_of(const kernel_spec& k, long i, long j) {
  const bool distance = sums_distance(k);
  if (k.sparse_a && k.sparse_b) return sparse_sparse_sum(column_of(*k.sparse_a, i), column_of(*k.sparse_b, j), distance);
  if (k.sparse_a) return sparse_full_sum(column_of(*k.sparse_a, i), k.b + j * k.dim, k.dim, distance);
  if (k.sparse_b) return sparse_full_sum(column_of(*k.sparse_b, j), k.a + i * k.dim, k.dim, distance);
  return k.dim < 1 ? 0.0 : pair_sum(k.a + i * k.dim, k.b + j * k.dim, k.dim, distance);
}

const sparse_columns* take_sparse(const mxArray* a, sparse_columns& out, const char* msg) {
  out = {mxGetPr(a), mxGetIr(a), mxGetJc(a)};
  require_finite(out.values, out.starts[mxGetN(a)], msg);
  return &out;
}

int kernel_id(const mxArray* array) {
  if (mxIsChar(array) != 1) return -1;
  size_t len = mxGetM(array) * mxGetN(array) + 1;
  // The buffer is reclaimed by the host when the call ends.
  char* name = static_cast<char*>(mxCalloc(len, 1));
  if (!name) return -1;
  mxGetString(array, name, len);
  for (int k = 0; k < 4; ++k)
    if (std::strcmp(name, kernel_types[k].name) == 0) return k;
  return -1;
}

int kernel_arg_count(int k) { return k >= 0 && k < 4 ? kernel_types[k].arg_count : 0; }

double dot_prod(long a, long b) { return dim < 1 ? 0.0 : pair_sum(dataA + a * dim, dataB + b * dim, dim, false); }

double sub_dot_prod(long a, long b) { return dim < 1 ? 0.0 : pair_sum(dataA + a * dim, dataB + b * dim, dim, true); }

double kernel(long a, long b) {
  ++ker_cnt;
  return pair_kernel(library_kernel(), a, b);
}

double pair_kernel(const kernel_spec& k, long i, long j) { return kernel_value(k, pair_sum_of(k, i, j)); }

namespace {
sparse_columns storage_a, storage_b;
}  // namespace

void take_data_sets(const mxArray* a, const mxArray* b) {
  dataA = mxIsSparse(a) ? nullptr : mxGetPr(a);
  dataB = mxIsSparse(b) ? nullptr : mxGetPr(b);
  const char* msg = "Sparse input data must not contain NaN or Inf.";
  sparseA = mxIsSparse(a) ? take_sparse(a, storage_a, msg) : nullptr;
  sparseB = mxIsSparse(b) ? (a == b ? sparseA : take_sparse(b, storage_b, msg)) : nullptr;
}

long take_one_data_set(const mxArray* data, const mxArray* id, const mxArray* arg) {
  if (!is_real_matrix(data)) mexErrMsgTxt("Input data must be a real matrix.");
  ker = kernel_id(id);
  if (ker == -1) mexErrMsgTxt("Improper kernel identifier.");
  check_kernel_arg(ker, arg);
  arg1 = double_data(arg);
  take_data_sets(data, data);
  dim = static_cast<long>(mxGetM(data));
  return static_cast<long>(mxGetN(data));
}

void check_kernel_arg(int k, const mxArray* arg) {
  static const char* const messages[3] = {
      "Kernel argument must be a real array.",
      "Kernel argument must be a real array of at least 1 value.",
      "Kernel argument must be a real array of at least 2 values.",
  };
  int count = kernel_arg_count(k);
  if (count > 0) require_doubles(arg, count, messages[count]);
}
