#include "train_args.h"

#include <cmath>

#include "args.h"

namespace {

// X's storage read in place: full doubles of the right length, or a sparse
// matrix; values that would make a solver spin (NaN, Inf) are refused.
example_data take_examples(const mxArray* X) {
  example_data e;
  e.dim = static_cast<ptrdiff_t>(mxGetM(X));
  e.n = static_cast<ptrdiff_t>(mxGetN(X));
  if (mxIsSparse(X)) {
    take_sparse(X, e.sparse_storage, "Input X must not contain NaN or Inf.");
    e.sparse = true;
  } else {
    require_doubles(X, static_cast<size_t>(e.dim) * e.n, "Input X must be a real full double matrix.");
    e.full = mxGetPr(X);
    require_finite(e.full, static_cast<size_t>(e.dim) * e.n, "Input X must not contain NaN or Inf.");
  }
  return e;
}

kernel_type read_kernel_type(const mxArray* ker) {
  const int k = kernel_id(ker);
  if (k == -1) mexErrMsgTxt("Improper kernel identifier.");
  return static_cast<kernel_type>(k);
}

void check_finite_kernel_arg(kernel_type type, const mxArray* arg) {
  check_kernel_arg(static_cast<int>(type), arg);
  require_finite(double_data(arg), kernel_arg_count(static_cast<int>(type)),
                 "Kernel argument must not contain NaN or Inf.");
}

}  // namespace

training_call read_training_call(int nrhs, const mxArray* prhs[], empty_start empty) {
  using namespace two_class_call;
  if (nrhs <= arg_C) mexErrMsgTxt("Not enough input arguments.");
  // The slots read: those given, up to the bias; none of the start when it is
  // given empty and empty means none.
  int count = nrhs < slot_count ? nrhs : slot_count;
  if (empty == empty_start::means_none && count == slot_count && mxIsEmpty(prhs[arg_Alpha]) &&
      mxIsEmpty(prhs[arg_bias]))
    count = arg_Alpha;
  const auto given = [count](int slot) { return slot < count; };
  const mxArray* X = prhs[arg_X];
  const mxArray* I = prhs[arg_I];
  const mxArray* C = prhs[arg_C];
  if (!is_real_matrix(X)) mexErrMsgTxt("Input X must be a real matrix.");
  if (!is_real_vector(I)) mexErrMsgTxt("Input I must be a real vector.");

  training_call t{};
  t.labels = mxGetPr(I);
  const ptrdiff_t n = static_cast<ptrdiff_t>(mxGetN(X));

  t.type = read_kernel_type(prhs[arg_ker]);
  t.arg = double_data(prhs[arg_arg]);

  if (!is_real_vector(C)) mexErrMsgTxt("Improper input argument C.");
  t.C = static_cast<double*>(mxCalloc(n, sizeof(double)));
  if (!t.C) mexErrMsgTxt("Not enough memory.");
  const size_t c_count = mxGetM(C) > mxGetN(C) ? mxGetM(C) : mxGetN(C);
  if (c_count != 1 && c_count != 2 && static_cast<ptrdiff_t>(c_count) != n) mexErrMsgTxt("Improper argument C.");

  t.eps = 0.001;
  t.tol = 0.001;
  if (given(arg_eps)) {
    if (!is_real_scalar(prhs[arg_eps])) mexErrMsgTxt("Input eps must be a scalar.");
    t.eps = mxGetScalar(prhs[arg_eps]);
  }
  if (given(arg_tol)) {
    if (!is_real_scalar(prhs[arg_tol])) mexErrMsgTxt("Input tol must be a scalar.");
    t.tol = mxGetScalar(prhs[arg_tol]);
  }
  if (given(arg_Alpha) && !is_real_vector(prhs[arg_Alpha])) mexErrMsgTxt("Input Alpha must be a vector.");
  if (given(arg_bias) && !is_real_scalar(prhs[arg_bias])) mexErrMsgTxt("Input bias must be a scalar.");

  t.X = take_examples(X);
  require_doubles(I, n, "Input I must be a real full double vector with one label per column of X.");
  require_finite(t.labels, n, "Input I must not contain NaN or Inf.");
  // Other labels give targets other than +1 and -1, which the pair steps do
  // not keep in the box: training ran to its step limit and returned
  // multipliers above their bound.
  for (ptrdiff_t i = 0; i < n; ++i)
    if (t.labels[i] != 1 && t.labels[i] != 2) mexErrMsgTxt("Input I must hold only labels 1 and 2.");
  require_doubles(C, c_count, "Input C must be a real full double vector.");
  const double* c = mxGetPr(C);
  require_finite(c, c_count, "Input C must not contain NaN or Inf.");
  // A negative bound leaves no feasible multiplier; training would never end.
  for (size_t i = 0; i < c_count; ++i)
    if (c[i] < 0) mexErrMsgTxt("Input C must not be negative.");
  check_finite_kernel_arg(t.type, prhs[arg_arg]);
  if (!std::isfinite(t.eps) || !std::isfinite(t.tol)) mexErrMsgTxt("Inputs eps and tol must be finite.");
  if (given(arg_Alpha)) {
    require_doubles(prhs[arg_Alpha], n,
                    "Input Alpha must be a real full double vector with one value per column of X.");
    require_finite(mxGetPr(prhs[arg_Alpha]), n, "Input Alpha must not contain NaN or Inf.");
  }
  if (given(arg_bias) && !std::isfinite(mxGetScalar(prhs[arg_bias]))) mexErrMsgTxt("Input bias must be finite.");

  for (ptrdiff_t i = 0; i < n; ++i)
    t.C[i] = c_count == 1 ? c[0] : c_count == 2 ? c[t.labels[i] == 1 ? 0 : 1] : c[i];
  // Training keeps every multiplier in its box; one that starts outside is
  // never brought back, and the steps ran to their limit with a wrong machine.
  if (given(arg_Alpha)) {
    t.alpha = mxGetPr(prhs[arg_Alpha]);
    for (ptrdiff_t i = 0; i < n; ++i)
      if (!(t.alpha[i] >= 0 && t.alpha[i] <= t.C[i]))
        mexErrMsgTxt("Input Alpha must lie between 0 and C for every example.");
  }
  t.has_bias = given(arg_bias);
  if (t.has_bias) t.bias = mxGetScalar(prhs[arg_bias]);
  return t;
}

fit_data read_fit_data(const mxArray* X, const mxArray* ker, const mxArray* arg) {
  if (!is_real_matrix(X)) mexErrMsgTxt("Input X must be a real matrix.");
  fit_data f;
  f.type = read_kernel_type(ker);
  f.X = take_examples(X);
  check_finite_kernel_arg(f.type, arg);
  f.arg = double_data(arg);
  return f;
}

example_bounds read_example_bounds(const mxArray* bound, ptrdiff_t n) {
  const size_t count = mxGetNumberOfElements(bound);
  if (!is_real_vector(bound) || !is_full_double(bound) || (count != 1 && static_cast<ptrdiff_t>(count) != n))
    mexErrMsgTxt("Input C must be a real full double scalar or hold one value per column of X.");
  const double* c = mxGetPr(bound);
  require_finite(c, count, "Input C must not contain NaN or Inf.");
  for (size_t i = 0; i < count; ++i)
    if (c[i] < 0) mexErrMsgTxt("Input C must not be negative.");
  return {c, count == 1};
}

void require_useful_kernel(const kernel_spec& k) {
  if (k.type == kernel_type::rbf && !(k.arg[0] > 0)) mexErrMsgTxt("Kernel argument of rbf must be a positive width.");
}
