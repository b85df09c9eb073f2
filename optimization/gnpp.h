// Solvers of the generalized nearest point problem
//   min 0.5*a'*H*a + c'*a  s.t.  sum of a over each of the classes 1 and 2 is 1, a >= 0.
// H is reached only through the column accessor and the diagonal diag.
// Exit flags: 1 UB-LB <= tolabs, 2 UB-LB <= tolrel*|UB|, 3 LB > lbstop,
// 0 iteration limit, or a run that cannot change a any more (a step of zero,
// or bounds that became NaN).
#pragma once

#include <cstddef>

#include "qp_solver.h"

// y must hold only the labels 1 and 2, each at least once.
extern const char* const bad_labels_msg;
bool labels_valid(const double* y, ptrdiff_t n);

// "mdm": moves weight from the weighted point with the largest gradient to the
// point with the smallest, within the class with the larger gap.
int gnpp_mdm(column_fn get_col, const double* diag, const double* c, const double* y, ptrdiff_t n,
             int tmax, double tolabs, double tolrel, double lbstop, double* alpha, ptrdiff_t* t,
             history_buf& history, int verb);

// "imdm": as "mdm", but the giving point is the one whose move promises the
// largest decrease; the columns of each step are fetched one iteration ahead.
int gnpp_imdm(column_fn get_col, const double* diag, const double* c, const double* y, ptrdiff_t n,
              int tmax, double tolabs, double tolrel, double lbstop, double* alpha, ptrdiff_t* t,
              history_buf& history, int verb);
