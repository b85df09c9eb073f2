// Kernel function library: evaluates one of four kernels between column a of
// dataA and column b of dataB.  The calling plug-in sets the state below before
// the first evaluation of each call.
#pragma once

#include "mex.h"

extern int ker;               // kernel identifier 0..3
extern const double* arg1;    // kernel argument values, read in place
extern const double* dataA;   // first data set, column-major, dim rows
extern const double* dataB;   // second data set, same layout
extern long dim;              // rows of every example
extern long ker_cnt;          // calls of kernel() since the caller last zeroed it
extern const char* const kernel_name[4];

// 0..3 for "linear", "poly", "rbf", "sigmoid" (exact, case-sensitive); -1 otherwise.
int kernel_id(const mxArray* array);

// How many kernel argument values kernel identifier K reads.
int kernel_arg_count(int k);

double dot_prod(long a, long b);
double sub_dot_prod(long a, long b);
double kernel(long a, long b);

// Ends the call unless ARG holds the values kernel identifier K reads
// (a full real double array of at least kernel_arg_count(K) elements).
void check_kernel_arg(int k, const mxArray* arg);
