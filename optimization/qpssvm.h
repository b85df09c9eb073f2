// Improved-MDM solver of  min 0.5*x'*H*x + f'*x  s.t.  x >= 0 and, for every
// group k = 1..m, sum of x_i with I_i = k <= b.  Labels I_i are 1..65535.
#pragma once

#include <cstddef>

#include <cstdint>

#include "qp_solver.h"

// x is feasible on entry and updated in place; the gradient is computed here.
// History pairs are (LB, UB) per sweep.  Exit flags: 1 UB - LB < tolabs,
// 2 UB - LB < tolrel*|UB|, 0 neither.
int qpssvm_imdm(column_fn get_col, const double* diag, const double* f, double b, const uint16_t* I,
                double* x, ptrdiff_t n, int tmax, double tolabs, double tolrel, long long* t,
                history_buf& history, int verb);
