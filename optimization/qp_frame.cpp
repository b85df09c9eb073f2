/*
 * Keeps one call's shared state: a pointer to the caller's H, its order dim, and access, the
 * running count of H elements handed out. read_dim or read_square_H must run first, because
 * take_matrix_H checks dim x dim doubles before keeping the pointer, and copy_diagonal then reads
 * the diagonal and restarts access at dim. Solvers reach H only through get_col. The rest turns
 * scalar arguments into clamped ints, reads the solver name, and keeps the growable history buffer
 * that statistics_results returns or frees.
 */
#include "qp_frame.h"

#include "args.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Internal linkage: the kernel library has a dim of its own.
const double* matrix_H;  // argument H, column-major dim x dim, not copied
ptrdiff_t dim;
long long access;

// Truncates toward zero, so 3.7 gives 3 and -3.7 gives -3; values past either int limit,
// infinities included, saturate.
int clamp_to_int(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

const ptrdiff_t history_step = 1000000;

void read_solver_name(const mxArray* a, char name[solver_name_size]) {
  if (!mxIsChar(a)) mexErrMsgTxt("Solver must be a string.");
  // Counts every character of a char matrix of any shape, so a 2 x 5 array counts 10.
  size_t chars = mxGetM(a) * mxGetN(a);
  // Zeroing first leaves name terminated after either branch, the truncated one included, since at
  // most 19 bytes are copied into it.
  std::memset(name, 0, solver_name_size);
  if (chars < static_cast<size_t>(solver_name_size)) {
    mxGetString(a, name, chars + 1);
    return;
  }
  // Hosts differ on a string that does not fit (Octave leaves the buffer
  // untouched), so read it whole and keep its first characters.
  auto* whole = static_cast<char*>(mxCalloc(chars + 1, 1));
  if (!whole) mexErrMsgTxt("Not enough memory.");
  mxGetString(a, whole, chars + 1);
  std::memcpy(name, whole, solver_name_size - 1);
  mxFree(whole);
}

}  // namespace

const double* get_col(ptrdiff_t i, ptrdiff_t) {
  // Each call adds a whole column to access, whether or not the solver reads all of it.
  access += dim;
  // H is column-major, so column i starts at i * dim.
  return matrix_H + i * dim;
}

ptrdiff_t read_dim(const mxArray* H) {
  dim = static_cast<ptrdiff_t>(mxGetM(H));
  return dim;
}

ptrdiff_t read_square_H(const mxArray* H) {
  read_dim(H);
  if (static_cast<ptrdiff_t>(mxGetN(H)) != dim) mexErrMsgTxt("Matrix H mast be squared.");
  return dim;
}

void take_matrix_H(const mxArray* H) {
  require_doubles(H, static_cast<size_t>(dim) * dim, "Matrix H must be a real full double matrix.");
  matrix_H = mxGetPr(H);
}

int read_tmax(const mxArray* a) {
  double v = mxGetScalar(a);
  if (mxIsInf(v)) return INT_MAX;
  return clamp_to_int(v);
}

int read_verb(const mxArray* a) { return clamp_to_int(mxGetScalar(a)); }

solver_args read_solver_args(const mxArray* const slots[]) {
  solver_args a;
  read_solver_name(slots[0], a.solver);
  a.tmax = read_tmax(slots[1]);
  a.tolabs = mxGetScalar(slots[2]);
  a.tolrel = mxGetScalar(slots[3]);
  a.tolKKT = mxGetScalar(slots[4]);
  a.verb = read_verb(slots[5]);
  return a;
}

bool is_vector_of(const mxArray* a, ptrdiff_t n) {
  size_t m = mxGetM(a), k = mxGetN(a);
  size_t larger = m > k ? m : k, smaller = m > k ? k : m;
  return n >= 0 && larger == static_cast<size_t>(n) && smaller == 1;
}

double* copy_diagonal() {
  auto* diag = static_cast<double*>(mxCalloc(dim, sizeof(double)));
  if (!diag) mexErrMsgTxt("Not enough memory.");
  for (ptrdiff_t i = 0; i < dim; ++i) diag[i] = matrix_H[i + i * dim];
  access = dim;
  return diag;
}

void history_open(history_buf& h, int tmax) {
  // tmax = 10 gives 11 pairs and tmax = 5000000 gives 1000000; zero or negative tmax ends at 1
  // after the clamp below.
  ptrdiff_t cap = tmax < history_step ? static_cast<ptrdiff_t>(tmax) + 1 : history_step;
  h.capacity = cap < 1 ? 1 : cap;
  h.pairs = static_cast<double*>(mxCalloc(2 * h.capacity, sizeof(double)));
  if (!h.pairs) mexErrMsgTxt("Not enough memory.");
}

void history_put(history_buf& h, ptrdiff_t t, double first, double second) {
  if (t >= h.capacity) {
    ptrdiff_t cap = h.capacity;
    while (cap <= t) cap += history_step;
    auto* grown = static_cast<double*>(mxCalloc(2 * cap, sizeof(double)));
    if (!grown) mexErrMsgTxt("Not enough memory.");
    std::memcpy(grown, h.pairs, 2 * h.capacity * sizeof(double));
    mxFree(h.pairs);
    h.pairs = grown;
    h.capacity = cap;
  }
  h.pairs[2 * t] = first;
  h.pairs[2 * t + 1] = second;
}

mxArray* history_result(history_buf& h, ptrdiff_t t) {
  mxArray* r = mxCreateDoubleMatrix(2, t + 1, mxREAL);
  // Only allocated pairs are copied; any later columns of the result stay zero as created.
  ptrdiff_t pairs = t + 1 < h.capacity ? t + 1 : h.capacity;
  std::memcpy(mxGetPr(r), h.pairs, 2 * pairs * sizeof(double));
  mxFree(h.pairs);
  h.pairs = nullptr;
  return r;
}

void statistics_results(int nlhs, mxArray* plhs[], int exitflag, long long t, history_buf* history) {
  // Slot k is filled only when nlhs > k, so a call asking for two results gets x and the exit flag
  // only.
  if (nlhs > out_exitflag) plhs[out_exitflag] = scalar_result(exitflag);
  if (nlhs > out_t) plhs[out_t] = scalar_result(static_cast<double>(t));
  if (nlhs > out_access) plhs[out_access] = scalar_result(static_cast<double>(access));
  if (!history) return;
  if (nlhs > out_History)
    plhs[out_History] = history_result(*history, static_cast<ptrdiff_t>(t));
  else
    mxFree(history->pairs);
}
