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
    case 0: return dot_prod(a, b);
    case 1: return std::pow(dot_prod(a, b) + arg1[1], arg1[0]);
    case 2: return std::exp(sub_dot_prod(a, b) * (-0.5) / (arg1[0] * arg1[0]));
    case 3: return std::tanh(dot_prod(a, b) * arg1[0] + arg1[1]);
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
