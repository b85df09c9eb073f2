// Argument tests and small result helpers shared by the plug-ins.
#pragma once

#include <cmath>
#include <cstddef>

#include "mex.h"

// Numeric, double, not empty, not complex: the documented "real matrix" test,
// in that order.
bool is_real_matrix(const mxArray* a);

// A real matrix with one row or one column.
bool is_real_vector(const mxArray* a);
// A real 1 x 1 matrix.
bool is_real_scalar(const mxArray* a);

// What mxGetPr can be read as: a real, full (not sparse) double array.
bool is_full_double(const mxArray* a);

// Ends the call with MSG unless A is a full double array of at least COUNT elements.
void require_doubles(const mxArray* a, size_t count, const char* msg);

// The elements of A when it is a full double array, else null.  Reading the data
// pointer of some arrays (function handles) aborts the real host, so arguments
// are only read through this until their checks have passed.
const double* double_data(const mxArray* a);

// Ends the call with MSG if any of the COUNT values (double or float) is NaN or infinite.
template <class T>
void require_finite(const T* values, size_t count, const char* msg) {
  for (size_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) mexErrMsgTxt(msg);
}

// A finite real full double scalar; the call ends with MSG otherwise.
double read_finite_scalar(const mxArray* a, const char* msg);

// A new 1 x 1 result holding v.
mxArray* scalar_result(double v);

// Zero-filled scratch for `count` values of T (at least one), from mxCalloc;
// ends the call with "Not enough memory." when there is none.
template <class T>
T* take_scratch(size_t count) {
  auto* p = static_cast<T*>(mxCalloc(count > 0 ? count : 1, sizeof(T)));
  if (!p) mexErrMsgTxt("Not enough memory.");
  return p;
}

// Frees each block given (from mxCalloc, or null), in the order given.
template <class... T>
void free_blocks(T*... blocks) {
  (mxFree(blocks), ...);
}
