// K = kernel(data, ker, arg) or K = kernel(dataA, dataB, ker, arg): kernel matrix.
#include "args.h"
#include "kernel_fun.h"
#include "mex.h"

namespace {

// K(j, i) = K(i, j) for j > i, tile by tile so that both sides stay in cache.
void mirror_upper(double* K, long n) {
  const long tile = 64;
  for (long j0 = 0; j0 < n; j0 += tile)
    for (long i0 = 0; i0 <= j0; i0 += tile)
      for (long j = j0; j < j0 + tile && j < n; ++j)
        for (long i = i0; i < i0 + tile && i < j; ++i) K[j + i * n] = K[i + j * n];
}

// K(i, j) for j >= i: the upper triangle with the diagonal, each pair once;
// the lower triangle is its mirror image.
void fill_symmetric(double* K, long n) {
  double* packed = new_packed_block();
  if (!packed) {
    for (long i = 0; i < n; ++i)
      for (long j = i; j < n; ++j) K[j + i * n] = K[i + j * n] = kernel(i, j);
    return;
  }
  double v[kernel_lanes];
  for (long j0 = 0; j0 < n; j0 += kernel_lanes) {
    long count = n - j0 < kernel_lanes ? n - j0 : kernel_lanes;
    pack_columns(packed, j0, count);
    // Rows above the block: every column of the block is in the upper triangle.
    for (long i = 0; i < j0; ++i) {
      kernel_block(i, packed, count, v);
      for (long l = 0; l < count; ++l) K[i + (j0 + l) * n] = v[l];
    }
    // The block's own triangle.
    for (long i = j0; i < j0 + count; ++i)
      for (long j = i; j < j0 + count; ++j) K[i + j * n] = kernel(i, j);
  }
  mxFree(packed);
  mirror_upper(K, n);
}

// K(i, j) for every example i of dataA and j of dataB.
void fill_cross(double* K, long nA, long nB) {
  double* packed = new_packed_block();
  if (!packed) {
    for (long i = 0; i < nA; ++i)
      for (long j = 0; j < nB; ++j) K[i + j * nA] = kernel(i, j);
    return;
  }
  double v[kernel_lanes];
  for (long j0 = 0; j0 < nB; j0 += kernel_lanes) {
    long count = nB - j0 < kernel_lanes ? nB - j0 : kernel_lanes;
    pack_columns(packed, j0, count);
    for (long i = 0; i < nA; ++i) {
      kernel_block(i, packed, count, v);
      for (long l = 0; l < count; ++l) K[i + (j0 + l) * nA] = v[l];
    }
  }
  mxFree(packed);
}

}  // namespace

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs == 3) {
    long n = take_one_data_set(prhs[0], prhs[1], prhs[2]);
    plhs[0] = mxCreateDoubleMatrix(n, n, mxREAL);
    fill_symmetric(mxGetPr(plhs[0]), n);
  } else if (nrhs == 4) {
    if (!is_real_matrix(prhs[0])) mexErrMsgTxt("Input dataA must be a real matrix.");
    if (!is_real_matrix(prhs[1])) mexErrMsgTxt("Input dataB must be a real matrix.");
    ker = kernel_id(prhs[2]);
    if (ker == -1) mexErrMsgTxt("Improper kernel identifier.");
    if (mxIsSparse(prhs[0]) || mxIsSparse(prhs[1])) mexErrMsgTxt("Sparse input data is not supported.");
    if (mxGetM(prhs[1]) != mxGetM(prhs[0]))
      mexErrMsgTxt("Inputs dataA and dataB must have the same number of rows.");
    check_kernel_arg(ker, prhs[3]);
    arg1 = double_data(prhs[3]);
    dataA = mxGetPr(prhs[0]);
    dataB = mxGetPr(prhs[1]);
    dim = static_cast<long>(mxGetM(prhs[0]));
    long nA = static_cast<long>(mxGetN(prhs[0]));
    long nB = static_cast<long>(mxGetN(prhs[1]));
    plhs[0] = mxCreateDoubleMatrix(nA, nB, mxREAL);
    fill_cross(mxGetPr(plhs[0]), nA, nB);
  } else {
    mexErrMsgTxt("Wrong number of input arguments.");
  }
}
