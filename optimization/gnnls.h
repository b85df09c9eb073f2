// Coordinate-wise solvers of  min 0.5*x'*H*x + f'*x  s.t.  x >= 0.
// H is reached only through the column accessor and the diagonal diag; a
// coordinate with diag <= 0 is never changed.
// Exit flags: 0 iteration limit, or an iteration that changed nothing (the run
// would repeat it forever) or NaN bounds; 1 UB-LB <= tolabs;
// 2 UB-LB <= tolrel*|UB|; 3 KKT conditions within tolKKT.
// History pair 0 is (0, 0); pair t holds (LB, UB) after iteration t.
#pragma once

#include <cstddef>

#include "qp_solver.h"

// "sca": a sweep of exact coordinate minimisations per iteration.
int gnnls_sca(column_fn get_col, const double* diag, const double* f, ptrdiff_t n, int tmax,
              double tolabs, double tolrel, double tolKKT, double* x, ptrdiff_t* t,
              history_buf& history, int verb);

// "scas": one coordinate per iteration, the one that decreases F most.
int gnnls_scas(column_fn get_col, const double* diag, const double* f, ptrdiff_t n, int tmax,
               double tolabs, double tolrel, double tolKKT, double* x, ptrdiff_t* t,
               history_buf& history, int verb);
