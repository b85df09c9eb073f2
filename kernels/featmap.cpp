// Y = featmap(data, Alpha, b, vectors, ker, arg): projection of data onto
// kernel expansions, Y(k, i) = b(k) + sum_j Alpha(j, k) * k(x_i, s_j).
#include "args.h"
#include "kernel_fun.h"
#include "mex.h"

namespace {

// Adds the contribution of expansion vector j, kernel value v, to Y(:, i).
void add_vector(double* Y, long i, long j, double v, const double* Alpha, long m, long p) {
  for (long k = 0; k < p; ++k) {
    double a = Alpha[j + k * m];
    if (a != 0.0) Y[k + i * p] += v * a;
  }
}

// Expansion vectors are taken in ascending order for every example, so each
// Y(k, i) receives its terms in the order j = 0, 1, ..., m - 1.
void project_all(double* Y, const double* Alpha, const double* b, long n, long m, long p) {
  for (long i = 0; i < n; ++i)
    for (long k = 0; k < p; ++k) Y[k + i * p] = b[k];

  double* packed = new_packed_block();
  if (!packed) {
    for (long i = 0; i < n; ++i)
      for (long j = 0; j < m; ++j) add_vector(Y, i, j, kernel(i, j), Alpha, m, p);
    return;
  }
  double v[kernel_lanes];
  for (long j0 = 0; j0 < m; j0 += kernel_lanes) {
    long count = m - j0 < kernel_lanes ? m - j0 : kernel_lanes;
    pack_columns(packed, j0, count);
    for (long i = 0; i < n; ++i) {
      kernel_block(i, packed, count, v);
      for (long l = 0; l < count; ++l) add_vector(Y, i, j0 + l, v[l], Alpha, m, p);
    }
  }
  mxFree(packed);
}

}  // namespace

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 6) mexErrMsgTxt("Wrong number of input arguments.");
  const mxArray* data = prhs[0];
  const mxArray* Alpha = prhs[1];
  const mxArray* b = prhs[2];
  const mxArray* vectors = prhs[3];
  if (!is_real_matrix(data)) mexErrMsgTxt("Input data must be a real matrix.");
  if (!is_real_matrix(Alpha)) mexErrMsgTxt("Input Alpha must be a real matrix.");
  if (!is_real_matrix(b)) mexErrMsgTxt("Input b must be a real vector.");
  ker = kernel_id(prhs[4]);
  if (ker == -1) mexErrMsgTxt("Improper kernel identifier.");
  long n = static_cast<long>(mxGetN(data));
  long m = static_cast<long>(mxGetM(Alpha));
  long p = static_cast<long>(mxGetN(Alpha));
  if (static_cast<long>(mxGetM(b)) != p) mexErrMsgTxt("Number of rows of Alpha must equal to size of vector b.");

  if (mxIsSparse(data)) mexErrMsgTxt("Sparse input data is not supported.");
  if (mxIsSparse(Alpha)) mexErrMsgTxt("Sparse input Alpha is not supported.");
  require_doubles(b, static_cast<size_t>(p), "Input b must be a full vector of as many values as Alpha has columns.");
  if (!is_full_double(vectors) || mxGetM(vectors) != mxGetM(data) || static_cast<long>(mxGetN(vectors)) < m)
    mexErrMsgTxt("Input vectors must be a real full matrix with as many rows as data "
                 "and at least as many columns as Alpha has rows.");
  check_kernel_arg(ker, prhs[5]);

  arg1 = double_data(prhs[5]);
  dataA = mxGetPr(data);
  dataB = mxGetPr(vectors);
  dim = static_cast<long>(mxGetM(data));
  plhs[0] = mxCreateDoubleMatrix(p, n, mxREAL);
  project_all(mxGetPr(plhs[0]), mxGetPr(Alpha), mxGetPr(b), n, m, p);
}
