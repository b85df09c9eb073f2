// Argument tests shared by the plug-ins.
#pragma once

#include <cstddef>

#include "mex.h"

// Numeric, double, not empty, not complex: the documented "real matrix" test,
// in that order.
bool is_real_matrix(const mxArray* a);

// What mxGetPr can be read as: a real, full (not sparse) double array.
bool is_full_double(const mxArray* a);

// Ends the call with MSG unless A is a full double array of at least COUNT elements.
void require_doubles(const mxArray* a, size_t count, const char* msg);

// The elements of A when it is a full double array, else null.  Reading the data
// pointer of some arrays (function handles) aborts the real host, so arguments
// are only read through this until their checks have passed.
const double* double_data(const mxArray* a);
