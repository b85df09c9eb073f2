// Coordinate-wise solvers of  min 0.5*x'*H*x + f'*x  s.t.  0 <= x_i <= UB.
// x and g (= H*x + f on entry) are updated in place; H is reached only through
// the column accessor and the diagonal diag.  t is written through its pointer
// (64-bit: "scamv" can count tmax + 1 = 2^31 iterations).
#pragma once

#include <cstddef>

#include "qp_solver.h"

// "sca": exact minimisation along every coordinate in turn.
// Exit flags: 0 limit (or no coordinate can move any more), 1 tolabs, 2 tolrel, 3 KKT.
int qpbsvm_sca(column_fn get_col, const double* diag, const double* f, double UB, ptrdiff_t n, int tmax,
               double tolabs, double tolrel, double tolKKT, double* x, double* g, long long* t,
               history_buf& history, int verb);

// "scas": one coordinate per iteration, the one whose step decreases Q_P most.
int qpbsvm_scas(column_fn get_col, const double* diag, const double* f, double UB, ptrdiff_t n, int tmax,
                double tolabs, double tolrel, double tolKKT, double* x, double* g, long long* t,
                history_buf& history, int verb);

// "scamv": one coordinate per iteration, the one violating KKT most.
// Exit flags: 1 KKT within tolKKT, -1 limit (t = tmax + 1) or no change possible.
// tolabs, tolrel and verb are ignored; the history holds only the final Q_P.
int qpbsvm_scamv(column_fn get_col, const double* diag, const double* f, double UB, ptrdiff_t n, int tmax,
                 double tolabs, double tolrel, double tolKKT, double* x, double* g, long long* t,
                 history_buf& history, int verb);
