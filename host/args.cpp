#include "args.h"

bool is_real_matrix(const mxArray* a) {
  return mxIsNumeric(a) && mxIsDouble(a) && !mxIsEmpty(a) && !mxIsComplex(a);
}

bool is_full_double(const mxArray* a) {
  return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a);
}

void require_doubles(const mxArray* a, size_t count, const char* msg) {
  if (!is_full_double(a) || mxGetNumberOfElements(a) < count) mexErrMsgTxt(msg);
}

const double* double_data(const mxArray* a) { return is_full_double(a) ? mxGetPr(a) : nullptr; }
