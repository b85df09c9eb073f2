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

long take_one_data_set(const mxArray* data, const mxArray* id, const mxArray* arg) {
  if (!is_real_matrix(data)) mexErrMsgTxt("Input data must be a real matrix.");
  ker = kernel_id(id);
  if (ker == -1) mexErrMsgTxt("Improper kernel identifier.");
  if (mxIsSparse(data)) mexErrMsgTxt("Sparse input data is not supported.");
  check_kernel_arg(ker, arg);
  arg1 = double_data(arg);
  dataA = dataB = mxGetPr(data);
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

namespace {

// Columns summed side by side by kernel_list and kernel_list2.
constexpr long list_lanes = 4;

// The plain sum of one pair, as kernel() forms it.
double pair_sum(long a, long b) { return kernel_sums_distance() ? sub_dot_prod(a, b) : dot_prod(a, b); }

}  // namespace

void kernel_list(long a, const long* cols, long count, double* out) {
  const double* x = dataA + a * dim;
  long l = 0;
  for (; l + list_lanes <= count; l += list_lanes) {
    const double* y0 = dataB + cols[l] * dim;
    const double* y1 = dataB + cols[l + 1] * dim;
    const double* y2 = dataB + cols[l + 2] * dim;
    const double* y3 = dataB + cols[l + 3] * dim;
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    if (ker == 2) {
      for (long i = 0; i < dim; ++i) {
        const double d0 = x[i] - y0[i], d1 = x[i] - y1[i], d2 = x[i] - y2[i], d3 = x[i] - y3[i];
        s0 += d0 * d0;
        s1 += d1 * d1;
        s2 += d2 * d2;
        s3 += d3 * d3;
      }
    } else {
      for (long i = 0; i < dim; ++i) {
        s0 += x[i] * y0[i];
        s1 += x[i] * y1[i];
        s2 += x[i] * y2[i];
        s3 += x[i] * y3[i];
      }
    }
    out[l] = kernel_value(s0);
    out[l + 1] = kernel_value(s1);
    out[l + 2] = kernel_value(s2);
    out[l + 3] = kernel_value(s3);
  }
  for (; l < count; ++l) out[l] = kernel_value(pair_sum(a, cols[l]));
  ker_cnt += count;
}

void kernel_list2(long a1, long a2, const long* cols, long count, double* out1, double* out2) {
  const double* x = dataA + a1 * dim;
  const double* z = dataA + a2 * dim;
  long l = 0;
  for (; l + list_lanes <= count; l += list_lanes) {
    const double* y0 = dataB + cols[l] * dim;
    const double* y1 = dataB + cols[l + 1] * dim;
    const double* y2 = dataB + cols[l + 2] * dim;
    const double* y3 = dataB + cols[l + 3] * dim;
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    double t0 = 0.0, t1 = 0.0, t2 = 0.0, t3 = 0.0;
    if (ker == 2) {
      for (long i = 0; i < dim; ++i) {
        const double d0 = x[i] - y0[i], d1 = x[i] - y1[i], d2 = x[i] - y2[i], d3 = x[i] - y3[i];
        const double e0 = z[i] - y0[i], e1 = z[i] - y1[i], e2 = z[i] - y2[i], e3 = z[i] - y3[i];
        s0 += d0 * d0;
        s1 += d1 * d1;
        s2 += d2 * d2;
        s3 += d3 * d3;
        t0 += e0 * e0;
        t1 += e1 * e1;
        t2 += e2 * e2;
        t3 += e3 * e3;
      }
    } else {
      for (long i = 0; i < dim; ++i) {
        s0 += x[i] * y0[i];
        s1 += x[i] * y1[i];
        s2 += x[i] * y2[i];
        s3 += x[i] * y3[i];
        t0 += z[i] * y0[i];
        t1 += z[i] * y1[i];
        t2 += z[i] * y2[i];
        t3 += z[i] * y3[i];
      }
    }
    out1[l] = kernel_value(s0);
    out1[l + 1] = kernel_value(s1);
    out1[l + 2] = kernel_value(s2);
    out1[l + 3] = kernel_value(s3);
    out2[l] = kernel_value(t0);
    out2[l + 1] = kernel_value(t1);
    out2[l + 2] = kernel_value(t2);
    out2[l + 3] = kernel_value(t3);
  }
  for (; l < count; ++l) {
    out1[l] = kernel_value(pair_sum(a1, cols[l]));
    out2[l] = kernel_value(pair_sum(a2, cols[l]));
  }
  ker_cnt += 2 * count;
}
