// Y = featmap(data, Alpha, b, vectors, ker, arg): projection of data onto
// kernel expansions, Y(k, i) = b(k) + sum_j Alpha(j, k) * k(x_i, s_j).
#include "args.h"
#include "kernel_batch.h"
#include "kernel_fun.h"
#include "machine.h"
#include "mex.h"

namespace {
// The argument slots; arg_count, 6, is the only count accepted.
enum { arg_data, arg_Alpha, arg_b, arg_vectors, arg_ker, arg_arg, arg_count };
enum { out_Y };
}  // namespace

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != arg_count) mexErrMsgTxt("Wrong number of input arguments.");
  const mxArray* data = prhs[arg_data];
  const mxArray* Alpha = prhs[arg_Alpha];
  const mxArray* b = prhs[arg_b];
  const mxArray* vectors = prhs[arg_vectors];
  if (!is_real_matrix(data)) mexErrMsgTxt("Input data must be a real matrix.");
  if (!is_real_matrix(Alpha)) mexErrMsgTxt("Input Alpha must be a real matrix.");
  if (!is_real_matrix(b)) mexErrMsgTxt("Input b must be a real vector.");
  // Sets the global kernel identifier; -1 marks an unknown one.
  ker = kernel_id(prhs[arg_ker]);
  if (ker == -1) mexErrMsgTxt("Improper kernel identifier.");
  ptrdiff_t n = static_cast<ptrdiff_t>(mxGetN(data));
  ptrdiff_t m = static_cast<ptrdiff_t>(mxGetM(Alpha));
  ptrdiff_t p = static_cast<ptrdiff_t>(mxGetN(Alpha));
  // b needs one entry per column of Alpha, p in all.
  if (static_cast<ptrdiff_t>(mxGetM(b)) != p) mexErrMsgTxt("Number of rows of Alpha must equal to size of vector b.");

  if (mxIsSparse(Alpha)) mexErrMsgTxt("Sparse input Alpha is not supported.");
  require_doubles(b, static_cast<size_t>(p), "Input b must be a full vector of as many values as Alpha has columns.");
  // vectors may have more columns than Alpha has rows.
  if (!mxIsDouble(vectors) || mxIsComplex(vectors) || mxGetM(vectors) != mxGetM(data) ||
      static_cast<ptrdiff_t>(mxGetN(vectors)) < m)
    mexErrMsgTxt("Input vectors must be a real double matrix with as many rows as data "
                 "and at least as many columns as Alpha has rows.");
  check_kernel_arg(ker, prhs[arg_arg]);

  // The globals arg1, the data sets and dim are all set before library_kernel() is called below.
  arg1 = double_data(prhs[arg_arg]);
  take_data_sets(data, vectors);
  dim = static_cast<ptrdiff_t>(mxGetM(data));
  // Y is p x n, one column per example of data; the packed scratch for n examples counts toward
  // the peak that is checked.
  plhs[out_Y] = result_to_fill(p, n, packed_bytes(n));
  // Each column of Y starts from b, and the kernel values weighted by Alpha are added to it; zero
  // weights are skipped.
  fill_projection(library_kernel(), mxGetPr(plhs[out_Y]), mxGetPr(Alpha), mxGetPr(b), n, m, p);
}
