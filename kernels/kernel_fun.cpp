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
const char* const kernel_name[4] = {"linear", "poly", "rbf", "sigmoid"};

namespace {

// The kernel value from its sum: x.y, or ||x - y||^2 for "rbf".  Shared by
// kernel() and kernel_block() so both paths give the same bits.
double kernel_value(double sum) {
  switch (ker) {
    case 0: return sum;
    case 1: return std::pow(sum + arg1[1], arg1[0]);
    case 2: return std::exp(sum * (-0.5) / (arg1[0] * arg1[0]));
    case 3: return std::tanh(sum * arg1[0] + arg1[1]);
    default: return 0.0;
  }
}

}  // namespace

int kernel_id(const mxArray* array) {
  if (mxIsChar(array) != 1) return -1;
  size_t len = mxGetM(array) * mxGetN(array) + 1;
  // The buffer is reclaimed by the host when the call ends.
  char* name = static_cast<char*>(mxCalloc(len, 1));
  if (!name) return -1;
  mxGetString(array, name, len);
  for (int k = 0; k < 4; ++k)
    if (std::strcmp(name, kernel_name[k]) == 0) return k;
  return -1;
}

int kernel_arg_count(int k) {
  static const int counts[4] = {0, 2, 1, 2};
  return k >= 0 && k < 4 ? counts[k] : 0;
}

double dot_prod(long a, long b) {
  if (dim < 1) return 0.0;
  const double* x = dataA + a * dim;
  const double* y = dataB + b * dim;
  double sum = 0.0;
  for (long i = 0; i < dim; ++i) sum += x[i] * y[i];
  return sum;
}

double sub_dot_prod(long a, long b) {
  if (dim < 1) return 0.0;
  const double* x = dataA + a * dim;
  const double* y = dataB + b * dim;
  double sum = 0.0;
  for (long i = 0; i < dim; ++i) {
    double d = x[i] - y[i];
    sum += d * d;
  }
  return sum;
}

double kernel(long a, long b) {
  ++ker_cnt;
  switch (ker) {
    case 0:
    case 1:
    case 3: return kernel_value(dot_prod(a, b));
    case 2: return kernel_value(sub_dot_prod(a, b));
    default: return 0.0;
  }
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

double* new_packed_block() {
  size_t count = static_cast<size_t>(dim > 0 ? dim : 1) * kernel_lanes;
  return static_cast<double*>(mxCalloc(count, sizeof(double)));
}

void pack_columns(double* packed, long b0, long count) {
  for (long l = 0; l < count; ++l) {
    const double* y = dataB + (b0 + l) * dim;
    for (long i = 0; i < dim; ++i) packed[i * kernel_lanes + l] = y[i];
  }
  for (long l = count; l < kernel_lanes; ++l)
    for (long i = 0; i < dim; ++i) packed[i * kernel_lanes + l] = 0.0;
}

void kernel_block(long a, const double* packed, long count, double* out) {
  const double* x = dataA + a * dim;
  // One accumulator per pair; the lanes are independent, so the compiler may
  // run them in SIMD registers without reordering any single sum.  Unrolling
  // the lane loop keeps the accumulators in registers.
  double sum[kernel_lanes] = {};
  if (ker == 2) {
    for (long i = 0; i < dim; ++i) {
      const double* y = packed + i * kernel_lanes;
#pragma GCC unroll 8
      for (long l = 0; l < kernel_lanes; ++l) {
        double d = x[i] - y[l];
        sum[l] += d * d;
      }
    }
  } else {
    for (long i = 0; i < dim; ++i) {
      const double* y = packed + i * kernel_lanes;
#pragma GCC unroll 8
      for (long l = 0; l < kernel_lanes; ++l) sum[l] += x[i] * y[l];
    }
  }
  ker_cnt += count;
  for (long l = 0; l < count; ++l) out[l] = kernel_value(sum[l]);
}
