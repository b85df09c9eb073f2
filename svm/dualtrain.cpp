// [Alpha, bias, nsv, kercnt, trnerr, margin, stats] = dualtrain(X, I, ker, arg, C, eps, tol, Alpha, bias, verb)
// Kernel SVM training with second-order working pairs, shrinking and a kernel
// column cache: the two-class dual on the general dual solver.
#include <cmath>

#include "args.h"
#include "column_cache.h"
#include "dual_core.h"
#include "dual_results.h"
#include "kernel_fun.h"
#include "mex.h"
#include "train_args.h"

namespace {
using namespace two_class_call;
enum { arg_verb = slot_count, arg_count };
enum { out_Alpha, out_bias, out_nsv, out_kercnt, out_trnerr, out_margin, out_stats };
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs > arg_count) mexErrMsgTxt("Too many input arguments.");
  // seqtrain's call, then verb; an empty Alpha and bias stand for none.
  const training_call call = read_training_call(nrhs, prhs, empty_start::means_none);
  ptrdiff_t verb = 0;
  if (nrhs > arg_verb) {
    const double v = read_finite_scalar(prhs[arg_verb], "Input verb must be a finite scalar.");
    verb = v >= 1 ? (v < 1e18 ? static_cast<ptrdiff_t>(v) : static_cast<ptrdiff_t>(1e18)) : 0;
  }
  const ptrdiff_t n = call.X.n;
  auto* y = take_scratch<double>(n);
  auto* p = take_scratch<double>(n);
  auto* example = take_scratch<ptrdiff_t>(n);
  double balance = 0, total = 0;
  for (ptrdiff_t t = 0; t < n; ++t) {
    y[t] = 3 - 2 * call.labels[t];
    p[t] = -1;
    example[t] = t;
    if (call.alpha) balance += y[t] * call.alpha[t], total += call.alpha[t];
  }
  // The pair steps keep y'a; a start off it would train another machine.
  if (call.alpha && !(std::fabs(balance) <= 1e-8 * (total > 1 ? total : 1)))
    mexErrMsgTxt("Input Alpha must balance the classes: sum(Alpha(I == 1)) must equal sum(Alpha(I == 2)).");
  // seqtrain reads the first n labels; here a longer I is a data mistake
  // (observations in rows) that would otherwise train on the wrong examples.
  if (static_cast<ptrdiff_t>(mxGetNumberOfElements(prhs[arg_I])) != n)
    mexErrMsgTxt("Input I must hold exactly one label per column of X.");
  const kernel_spec kernel = call.kernel();
  require_useful_kernel(kernel);

  plhs[out_Alpha] = mxCreateDoubleMatrix(n, 1, mxREAL);
  double* a = mxGetPr(plhs[out_Alpha]);
  if (call.alpha)
    for (ptrdiff_t t = 0; t < n; ++t) a[t] = call.alpha[t];
  auto* G = take_scratch<double>(n);
  const dual_problem problem{kernel, n, n, example, y, p, call.C, call.tol, column_cache_limit(), verb};
  const dual_result r = solve_dual(problem, a, G);

  const double bias = -r.rho;
  const two_class_figures f = figures_of(n, a, y, G, bias);
  if (nlhs > out_bias) plhs[out_bias] = scalar_result(bias);
  if (nlhs > out_nsv) plhs[out_nsv] = scalar_result(static_cast<double>(f.nsv));
  if (nlhs > out_kercnt) plhs[out_kercnt] = scalar_result(r.kernel_values);
  if (nlhs > out_trnerr) plhs[out_trnerr] = scalar_result(static_cast<double>(f.errors) / n);
  if (nlhs > out_margin) plhs[out_margin] = scalar_result(f.aQa == 0 ? mxGetInf() : 1 / std::sqrt(f.aQa));
  if (nlhs > out_stats) plhs[out_stats] = dual_statistics(r);
  free_blocks(G, example, p, y);
}
