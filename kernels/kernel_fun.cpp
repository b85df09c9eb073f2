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
  return pair_kernel(a, b);
}

double pair_kernel(long a, long b) {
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
