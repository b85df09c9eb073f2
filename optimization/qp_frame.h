// What every QP plug-in shares: the matrix H reached by columns, the count of
// elements handed out, the reading of run parameters, the solver lookup, the
// settings printout, the vector-size test, the diagonal copy and the history buffer.
#pragma once

#include <cstddef>

#include <cstring>
#include <initializer_list>
#include <utility>

#include "mex.h"
#include "qp_solver.h"

// The frame's state (matrix_H, dim, and access: the elements of H handed out,
// the diagonal included) is private to qp_frame.cpp; entries reach it through
// the functions below.

// Sets dim to the row count of argument H and returns it.
ptrdiff_t read_dim(const mxArray* H);
// read_dim, ending the call with the documented message unless H is square.
ptrdiff_t read_square_H(const mxArray* H);
// Points matrix_H at argument H, ending the call unless it holds dim x dim full
// doubles.  Entries call this after their documented checks.
void take_matrix_H(const mxArray* H);

// The column accessor handed to the solvers (column_fn in qp_solver.h).
const double* get_col(ptrdiff_t i, ptrdiff_t j);

// Iteration limit: infinite (either sign) -> 2147483647, else truncated toward
// zero and clamped to the int range; NaN -> 0.
int read_tmax(const mxArray* a);
// Verbosity: truncated toward zero and clamped to the int range; NaN -> 0.
int read_verb(const mxArray* a);

// The argument tail of the plug-ins that name their solver, read from
// slots[0] on in this order: the solver name ("Solver must be a string."
// unless it is one; its first 19 characters at most), tmax, tolabs, tolrel,
// tolKKT (hullgap's lbstop) and verb.
const int solver_name_size = 20;
struct solver_args {
  char solver[solver_name_size];
  int tmax;
  double tolabs, tolrel, tolKKT;
  int verb;
};
solver_args read_solver_args(const mxArray* const slots[]);

// The solver of exactly that name; any other name ends the call with the unknown-identifier error.
template <class F>
F solver_named(const char* name, std::initializer_list<std::pair<const char*, F>> solvers) {
  for (const auto& s : solvers)
    if (std::strcmp(name, s.first) == 0) return s.second;
  mexErrMsgTxt("Unknown QP solver identifier!");
  return nullptr;
}

// A verbose call's settings: the title and tail, then lines "name   : value" (the name padded to seven).
inline void settings_header(const char* tail = "") { mexPrintf("Settings of QP solver%s\n", tail); }
inline void setting(const char* name, int value) { mexPrintf("%-7s: %d\n", name, value); }
inline void setting(const char* name, double value) { mexPrintf("%-7s: %f\n", name, value); }
inline void setting(const char* name, const char* value) { mexPrintf("%-7s: %s\n", name, value); }

// A row or column of exactly n elements.
bool is_vector_of(const mxArray* a, ptrdiff_t n);

// The diagonal of matrix_H in scratch memory; sets access to dim.
double* copy_diagonal();


// The result slots every QP plug-in shares (hullgap's x is its alpha; pairstep
// keeps no history).
enum { out_x, out_exitflag, out_t, out_access, out_History };

// Results 2 to 4 (exit flag, t, access) and, when history is given, result 5
// from it, each only if the caller has room for it: Octave gives exactly
// max(nlhs, 1) slots.  The history buffer is freed either way.
void statistics_results(int nlhs, mxArray* plhs[], int exitflag, long long t, history_buf* history);
