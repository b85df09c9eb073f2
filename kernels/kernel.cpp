// K = kernel(data, ker, arg) or K = kernel(dataA, dataB, ker, arg): kernel matrix.
#include "args.h"
#include "kernel_batch.h"
#include "kernel_fun.h"
#include "machine.h"
#include "mex.h"

namespace {
// The slots of the two forms, K = kernel(data, ker, arg) and K = kernel(dataA, dataB, ker, arg).
enum { one_data, one_ker, one_arg, one_count };
enum { two_dataA, two_dataB, two_ker, two_arg, two_count };
enum { out_K };
}  // namespace

// The argument count picks the form: 3 gives the symmetric kernel of one set, 4 the cross kernel
// of two, and any other count ends the call.
void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs == one_count) {
    ptrdiff_t n = take_one_data_set(prhs[one_data], prhs[one_ker], prhs[one_arg]);
    plhs[out_K] = result_to_fill(n, n, packed_bytes(n));
    // Each pair is computed once for one triangle and then copied to the other.
    fill_kernel_symmetric(library_kernel(), mxGetPr(plhs[out_K]), n);
  } else if (nrhs == two_count) {
    const mxArray* A = prhs[two_dataA];
    const mxArray* B = prhs[two_dataB];
    if (!is_real_matrix(A)) mexErrMsgTxt("Input dataA must be a real matrix.");
    if (!is_real_matrix(B)) mexErrMsgTxt("Input dataB must be a real matrix.");
    ker = kernel_id(prhs[two_ker]);
    if (ker == -1) mexErrMsgTxt("Improper kernel identifier.");
    // Kernels compare columns, so both sets need the same dimension.
    if (mxGetM(B) != mxGetM(A)) mexErrMsgTxt("Inputs dataA and dataB must have the same number of rows.");
    check_kernel_arg(ker, prhs[two_arg]);
    arg1 = double_data(prhs[two_arg]);
    take_data_sets(A, B);
    dim = static_cast<ptrdiff_t>(mxGetM(A));
    ptrdiff_t nA = static_cast<ptrdiff_t>(mxGetN(A));
    ptrdiff_t nB = static_cast<ptrdiff_t>(mxGetN(B));
    // K is nA x nB; only the examples of dataA are packed into lanes, so the scratch is sized by
    // nA.
    plhs[out_K] = result_to_fill(nA, nB, packed_bytes(nA));
    fill_kernel_cross(library_kernel(), mxGetPr(plhs[out_K]), nA, nB);
  } else {
    mexErrMsgTxt("Wrong number of input arguments.");
  }
}
