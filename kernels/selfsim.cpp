// d = selfsim(data, ker, arg): the diagonal of the kernel matrix, k(x_i, x_i).
#include "args.h"
#include "kernel_fun.h"
#include "mex.h"

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 3) mexErrMsgTxt("Improper number of input arguments.");
  if (!is_real_matrix(prhs[0])) mexErrMsgTxt("Input data must be a real matrix.");
  ker = kernel_id(prhs[1]);
  if (ker == -1) mexErrMsgTxt("Improper kernel identifier.");
  if (mxIsSparse(prhs[0])) mexErrMsgTxt("Sparse input data is not supported.");
  check_kernel_arg(ker, prhs[2]);

  arg1 = double_data(prhs[2]);
  dataA = dataB = mxGetPr(prhs[0]);
  dim = static_cast<long>(mxGetM(prhs[0]));
  long n = static_cast<long>(mxGetN(prhs[0]));
  plhs[0] = mxCreateDoubleMatrix(n, 1, mxREAL);
  double* d = mxGetPr(plhs[0]);
  for (long i = 0; i < n; ++i) d[i] = kernel(i, i);
}
