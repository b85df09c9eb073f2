/*
 * Holds the library's global kernel state and kernel table, and evaluates one pair's kernel.
 * pair_sum_of forms the dot product or squared distance for full or sparse columns, and
 * pair_kernel maps that sum through kernel_value. kernel() is the counted entry on the globals via
 * library_kernel. take_one_data_set checks its arguments, then sets ker, arg1, the data pointers
 * and dim, so it must run before any kernel() call.
 */
#include "kernel_fun.h"

#include <cmath>
#include <cstring>

#include "args.h"

int ker;
const double* arg1;
const double* dataA;
const double* dataB;
ptrdiff_t dim;
ptrdiff_t ker_cnt;
const sparse_columns* sparseA;
const sparse_columns* sparseB;
const kernel_descriptor kernel_types[kernel_count] = {
    {"linear", 0, false}, {"poly", 2, false}, {"rbf", 1, true}, {"sigmoid", 2, false}};

namespace {

double pair_sum(const double* x, const double* y, ptrdiff_t d, bool distance) {
  double sum = 0.0;
  if (distance) {
    for (ptrdiff_t i = 0; i < d; ++i) {
      double diff = x[i] - y[i];
      sum += diff * diff;
    }
  } else {
    for (ptrdiff_t i = 0; i < d; ++i) sum += x[i] * y[i];
  }
  return sum;
}

// A coordinate's term of the pair sum, in the order of the full formula: the
// product x y, or (x - y)^2 as the difference multiplied by itself.
struct dot_product_term {
  double operator()(double x, double y) const { return x * y; }
};
struct squared_difference_term {
  double operator()(double x, double y) const {
    const double d = x - y;
    return d * d;
  }
};

}  // namespace

namespace {

template <class Term>
double sparse_pair_sum(const kernel_spec& k, ptrdiff_t i, ptrdiff_t j, Term term) {
  // Both sparse: dot kernels need only the rows the two columns share; distance kernels either
  // combine norms with that dot (distances_from_dots, dim > 16) or sum over the union of rows.
  if (k.sparse_a && k.sparse_b) {
    const sparse_column x = column_of(*k.sparse_a, i), y = column_of(*k.sparse_b, j);
    if (!sums_distance(k)) return shared_dot(x, y);
    if (distances_from_dots(k)) return squared_distance(x, squared_norm(x), y, squared_norm(y), shared_dot(x, y));
    return union_sum(x, y, term);
  }
  // A full column against a sparse one: the terms in the order (x, y) of the pair.
  if (k.sparse_a) return union_sum(column_of(*k.sparse_a, i), k.b + j * k.dim, k.dim, term);
  // The sparse column is b's here, so the lambda swaps the arguments back and each term keeps the
  // (x, y) order of the pair.
  return union_sum(column_of(*k.sparse_b, j), k.a + i * k.dim, k.dim, [&](double y, double x) { return term(x, y); });
}

}  // namespace

double pair_sum_of(const kernel_spec& k, ptrdiff_t i, ptrdiff_t j) {
  if (has_sparse(k))
    return sums_distance(k) ? sparse_pair_sum(k, i, j, squared_difference_term{})
                            : sparse_pair_sum(k, i, j, dot_product_term{});
  // A dim below 1 gives the sum 0, so "rbf" then yields exp(0) = 1.
  return k.dim < 1 ? 0.0 : pair_sum(k.a + i * k.dim, k.b + j * k.dim, k.dim, sums_distance(k));
}

int kernel_id(const mxArray* array) {
  if (mxIsChar(array) != 1) return -1;
  // The extra byte holds the terminating null: a 1x3 "rbf" gives len 4, and mxGetString copies at
  // most len - 1 characters.
  size_t len = mxGetM(array) * mxGetN(array) + 1;
  // The buffer is reclaimed by the host when the call ends.
  char* name = static_cast<char*>(mxCalloc(len, 1));
  if (!name) return -1;
  mxGetString(array, name, len);
  for (int k = 0; k < kernel_count; ++k)
    if (std::strcmp(name, kernel_types[k].name) == 0) return k;
  return -1;
}

int kernel_arg_count(int k) { return k >= 0 && k < kernel_count ? kernel_types[k].arg_count : 0; }

double kernel(ptrdiff_t a, ptrdiff_t b) {
  // Only this entry counts; pair_kernel leaves ker_cnt alone.
  ++ker_cnt;
  return pair_kernel(library_kernel(), a, b);
}

double pair_kernel(const kernel_spec& k, ptrdiff_t i, ptrdiff_t j) { return kernel_value(k, pair_sum_of(k, i, j)); }

namespace {
// File-level storage that sparseA and sparseB point into.
sparse_columns storage_a, storage_b;
}  // namespace

void take_data_sets(const mxArray* a, const mxArray* b) {
  dataA = mxIsSparse(a) ? nullptr : mxGetPr(a);
  dataB = mxIsSparse(b) ? nullptr : mxGetPr(b);
  const char* msg = "Sparse input data must not contain NaN or Inf.";
  sparseA = mxIsSparse(a) ? take_sparse(a, storage_a, msg) : nullptr;
  // The same array passed twice reuses sparseA, so it is taken once.
  sparseB = mxIsSparse(b) ? (a == b ? sparseA : take_sparse(b, storage_b, msg)) : nullptr;
}

ptrdiff_t take_one_data_set(const mxArray* data, const mxArray* id, const mxArray* arg) {
  if (!is_real_matrix(data)) mexErrMsgTxt("Input data must be a real matrix.");
  ker = kernel_id(id);
  if (ker == -1) mexErrMsgTxt("Improper kernel identifier.");
  check_kernel_arg(ker, arg);
  arg1 = double_data(arg);
  take_data_sets(data, data);
  dim = static_cast<ptrdiff_t>(mxGetM(data));
  return static_cast<ptrdiff_t>(mxGetN(data));
}

void check_kernel_arg(int k, const mxArray* arg) {
  static const char* const messages[3] = {
      "Kernel argument must be a real array.",
      "Kernel argument must be a real array of at least 1 value.",
      "Kernel argument must be a real array of at least 2 values.",
  };
  int count = kernel_arg_count(k);
  // The message is picked by the count, so 1 or 2 names the values required; a count of 0 checks
  // nothing.
  if (count > 0) require_doubles(arg, count, messages[count]);
}
