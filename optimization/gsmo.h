// Generalized SMO: min 0.5*x'*H*x + f'*x  s.t.  a'*x = b, LB_i <= x_i <= UB_i.
#pragma once

#include <cstddef>

#include "qp_solver.h"

// x (feasible) and g = H*x + f are updated in place; every a_i must be non-zero.
// b is not used: each step keeps a'*x where it was.  Exit flags: 1 KKT
// violation <= tolKKT; 0 iteration limit, or a step of zero length (the same
// pair would be chosen again forever).
int gsmo_algo(column_fn get_col, const double* diag, const double* f, const double* a, double b,
              const double* LB, const double* UB, double* x, double* g, ptrdiff_t n, int tmax, double tolKKT,
              int verb, long long* t);
