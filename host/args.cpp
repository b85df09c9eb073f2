/*
 * Implements the argument tests and small result helpers on top of the mx accessors. The vector
 * and scalar tests build on is_real_matrix, and every failed check ends the plug-in call through
 * mexErrMsgTxt with the caller's message.
 */
#include "args.h"

#include <cmath>

#include "sparse.h"

bool is_real_matrix(const mxArray* a) {
  return mxIsNumeric(a) && mxIsDouble(a) && !mxIsEmpty(a) && !mxIsComplex(a);
}

bool is_real_vector(const mxArray* a) { return is_real_matrix(a) && (mxGetM(a) == 1 || mxGetN(a) == 1); }

bool is_real_scalar(const mxArray* a) { return is_real_matrix(a) && mxGetM(a) == 1 && mxGetN(a) == 1; }

bool is_full_double(const mxArray* a) {
  return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a);
}

void require_doubles(const mxArray* a, size_t count, const char* msg) {
  if (!is_full_double(a) || mxGetNumberOfElements(a) < count) mexErrMsgTxt(msg);
}

const double* double_data(const mxArray* a) { return is_full_double(a) ? mxGetPr(a) : nullptr; }

double read_finite_scalar(const mxArray* a, const char* msg) {
  // is_real_scalar alone would let a sparse 1 x 1 array through; is_full_double rules it out
  // before mxGetScalar is read.
  if (!is_real_scalar(a) || !is_full_double(a) || !std::isfinite(mxGetScalar(a))) mexErrMsgTxt(msg);
  return mxGetScalar(a);
}

mxArray* scalar_result(double v) {
  mxArray* r = mxCreateDoubleMatrix(1, 1, mxREAL);
  *mxGetPr(r) = v;
  return r;
}

const sparse_columns* take_sparse(const mxArray* a, sparse_columns& out, const char* msg) {
  out = {mxGetPr(a), mxGetIr(a), mxGetJc(a)};
  // Only the stored values are checked, and their count is the last of the n + 1 column starts:
  // starts {0, 2, 2, 5} for three columns checks 5 values.
  require_finite(out.values, out.starts[mxGetN(a)], msg);
  return &out;
}
