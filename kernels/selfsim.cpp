// d = selfsim(data, ker, arg): the diagonal of the kernel matrix, k(x_i, x_i).
#include "args.h"
#include "kernel_batch.h"
#include "kernel_fun.h"
#include "machine.h"
#include "mex.h"

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 3) mexErrMsgTxt("Improper number of input arguments.");
  ptrdiff_t n = take_one_data_set(prhs[0], prhs[1], prhs[2]);
  plhs[0] = result_to_fill(n, 1);
  fill_diagonal(library_kernel(), mxGetPr(plhs[0]), n);
}
