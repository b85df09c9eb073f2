// K = kernel(data, ker, arg) or K = kernel(dataA, dataB, ker, arg): kernel matrix.
#include "args.h"
#include "kernel_batch.h"
#include "kernel_fun.h"
#include "machine.h"
#include "mex.h"

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs == 3) {
    ptrdiff_t n = take_one_data_set(prhs[0], prhs[1], prhs[2]);
    plhs[0] = result_to_fill(n, n, packed_bytes(n));
    fill_kernel_symmetric(library_kernel(), mxGetPr(plhs[0]), n);
  } else if (nrhs == 4) {
    if (!is_real_matrix(prhs[0])) mexErrMsgTxt("Input dataA must be a real matrix.");
    if (!is_real_matrix(prhs[1])) mexErrMsgTxt("Input dataB must be a real matrix.");
    ker = kernel_id(prhs[2]);
    if (ker == -1) mexErrMsgTxt("Improper kernel identifier.");
    if (mxGetM(prhs[1]) != mxGetM(prhs[0]))
      mexErrMsgTxt("Inputs dataA and dataB must have the same number of rows.");
    check_kernel_arg(ker, prhs[3]);
    arg1 = double_data(prhs[3]);
    take_data_sets(prhs[0], prhs[1]);
    dim = static_cast<ptrdiff_t>(mxGetM(prhs[0]));
    ptrdiff_t nA = static_cast<ptrdiff_t>(mxGetN(prhs[0]));
    ptrdiff_t nB = static_cast<ptrdiff_t>(mxGetN(prhs[1]));
    plhs[0] = result_to_fill(nA, nB, packed_bytes(nA));
    fill_kernel_cross(library_kernel(), mxGetPr(plhs[0]), nA, nB);
  } else {
    mexErrMsgTxt("Wrong number of input arguments.");
  }
}
