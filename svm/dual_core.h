// The dual of a kernel machine with one equality and a box per variable:
//   minimise 1/2 a'Qa + p'a  subject to  y'a = y'a0 (that of the start) and
//   0 <= a_t <= C_t,  with Q_st = y_s y_t K(x_m(s), x_m(t)) and y_t = +1 or -1,
// where m maps variables to examples (classification: m(t) = t; regression:
// two variables per example).  Solved by sequential minimal optimization with
// working pairs chosen by second-order information (Fan, Chen and Lin, "Working
// set selection using second order information for training support vector
// machines", JMLR 6, 2005), shrinking of the variables at their bounds with
// reconstruction of the gradient (Joachims, "Making large-scale SVM learning
// practical", 1999), and a stop when the maximal violating pair's gap
//   max{-y_t G_t : t can move up} - min{-y_t G_t : t can move down}
// is at most tol (G = Qa + p).  Nothing computed depends on the thread count,
// the vector unit or the cache size.
#pragma once

#include <cstddef>

#include "column_cache.h"
#include "kernel_fun.h"

struct dual_problem {
  kernel_spec kernel;    // a = b = the examples
  ptrdiff_t examples;
  ptrdiff_t n;                // variables
  const ptrdiff_t* example;   // m(t)
  const double* y;       // +1 or -1
  const double* p;
  const double* C;
  double tol;
  double cache_bytes;    // the kernel column cache's limit
  ptrdiff_t verb = 0;         // > 0: a progress line every verb iterations
  column_source source{};     // where columns come from when another store holds them
};

// How a run ended: the gap within tol; the iteration limit reached; or a step
// that would move nothing.  (Ctrl-C ends the call itself.)
enum class dual_outcome { converged, capped, no_progress };

struct dual_result {
  double rho;            // the equality's multiplier: y_t G_t of every free variable
  double gap;            // the maximal violating pair's gap at the end
  double objective;      // 1/2 a'Qa + p'a
  long long iterations;  // pairs stepped on
  dual_outcome outcome;
  double kernel_values;  // computed, wherever they went
  double column_requests, column_hits, peak_cache_bytes;
};

// Iterations a run may take: max(10^7, 100 n).
long long dual_iteration_limit(ptrdiff_t n);

// a: a feasible start in, the solution out; G: the gradient Qa + p at it.
// Ends the call through require_room when its scratch will not fit in the
// memory the system reports (the cache takes at most half of what is left),
// with "Not enough memory." when its scratch cannot be had, and
// stops at Ctrl-C; when the limit ends the run it prints
// "Training stopped after N iterations without meeting tol.", and when a step
// would move nothing "Training stopped after N iterations without meeting tol:
// the step moves nothing.".
dual_result solve_dual(const dual_problem& problem, double* a, double* G);
