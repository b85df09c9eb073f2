// d = selfsim(data, ker, arg): the diagonal of the kernel matrix, k(x_i, x_i).
#include "args.h"
#include "kernel_batch.h"
#include "kernel_fun.h"
#include "machine.h"
#include "mex.h"

namespace {
enum { arg_data, arg_ker, arg_arg, arg_count };
enum { out_d };
}  // namespace

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != arg_count) mexErrMsgTxt("Improper number of input arguments.");
  ptrdiff_t n = take_one_data_set(prhs[arg_data], prhs[arg_ker], prhs[arg_arg]);
  plhs[out_d] = result_to_fill(n, 1);
  fill_diagonal(library_kernel(), mxGetPr(plhs[out_d]), n);
}
