// [Alpha, bias, nsv, kercnt, trnerr, margin, stats, heldout] = pairtrain(X, y, ker, arg, C, eps, tol, folds)
// The one-vs-one machines of a multi-class problem in one call: for every pair
// of classes a < b, dualtrain's machine on the examples of a (label 1) and b
// (label 2), in example order, and with folds those of the pair's examples
// held out fold by fold, all drawing their kernel columns from one store
// shared by the classes.
#include <cmath>
#include <initializer_list>

#include "args.h"
#include "class_columns.h"
#include "column_cache.h"
#include "dual_core.h"
#include "dual_results.h"
#include "interrupt.h"
#include "kernel_batch.h"
#include "kernel_sparse.h"
#include "machine.h"
#include "mex.h"
#include "train_args.h"

namespace {

enum { arg_X, arg_y, arg_ker, arg_arg, arg_C, arg_eps, arg_tol, arg_folds, arg_count };
enum { out_Alpha, out_bias, out_nsv, out_kercnt, out_trnerr, out_margin, out_stats, out_heldout };

// One pair's view of the store: its examples' positions there.
struct pair_view {
  class_columns* store;
  const ptrdiff_t* example;   // the example of each of the pair's own
  const ptrdiff_t* position;  // its position in the store
  ptrdiff_t a, b;
  double served;              // requests the store answered without computing
};

double fill_from_store(void* data, const ptrdiff_t* example_at, ptrdiff_t e, ptrdiff_t from, ptrdiff_t to, double* out) {
  auto& v = *static_cast<pair_view*>(data);
  double computed = 0;
  const double* column = class_column(*v.store, v.example[e], v.a, v.b, &computed);
  for (ptrdiff_t t = from; t < to; ++t) out[t] = column[v.position[example_at[t]]];
  v.served += computed == 0;
  return computed;
}

// The pair's examples as a data set of their own, as X(:, examples) gives it.
struct pair_data {
  double* full;
  sparse_columns sparse;
};

pair_data take_pair_data(const kernel_spec& k, const ptrdiff_t* example, ptrdiff_t count) {
  pair_data d{};
  if (k.sparse_a) {
    d.sparse = listed_columns(*k.sparse_a, example, count);
  } else {
    d.full = take_scratch<double>(static_cast<size_t>(count) * k.dim);
    for (ptrdiff_t j = 0; j < count; ++j)
      for (ptrdiff_t r = 0; r < k.dim; ++r) d.full[j * k.dim + r] = k.a[example[j] * k.dim + r];
  }
  return d;
}

void free_pair_data(pair_data& d) {
  mxFree(d.full);
  free_listed_columns(d.sparse);
}

// Scratch of one machine, n values each.
struct machine_scratch {
  ptrdiff_t *identity, *position;
  double *p, *a, *G;
};

// dualtrain's machine on the `count` examples listed (y = +1 for class
// `first`, -1 for `second`, C their bounds), its columns drawn from the store:
// the multipliers in s.a, the gradient in s.G.
dual_result train_machine(class_columns& store, const kernel_spec& all, const ptrdiff_t* example, const double* y,
                          const double* C, ptrdiff_t count, ptrdiff_t first, ptrdiff_t second, double tol,
                          machine_scratch& s) {
  for (ptrdiff_t j = 0; j < count; ++j) {
    s.identity[j] = j;
    s.position[j] = store.position_of[example[j]];
    s.p[j] = -1;
    s.a[j] = 0;
  }
  pair_data own = take_pair_data(all, example, count);
  const sparse_columns* sparse = all.sparse_a ? &own.sparse : nullptr;
  const kernel_spec kernel{all.type, all.arg, own.full, own.full, all.dim, sparse, sparse};
  pair_view view{&store, example, s.position, first, second, 0};
  dual_problem problem{kernel, count, count, s.identity, y, s.p, C, tol, 0};
  problem.source = column_source{fill_from_store, &view};
  dual_result r = solve_dual(problem, s.a, s.G);
  r.column_hits = view.served;
  r.peak_cache_bytes = store.peak_bytes;
  free_pair_data(own);
  return r;
}

// The decision values featmap gives at the listed points for the machine of
// coefficients coef on the examples sv and this bias.
void decision_values(const kernel_spec& all, const ptrdiff_t* points, ptrdiff_t count_points, const ptrdiff_t* sv,
                     const double* coef, ptrdiff_t count_sv, double bias, double* out) {
  pair_data at = take_pair_data(all, points, count_points), of = take_pair_data(all, sv, count_sv);
  const bool sparse = all.sparse_a != nullptr;
  const kernel_spec k{all.type, all.arg, at.full, of.full, all.dim, sparse ? &at.sparse : nullptr, sparse ? &of.sparse : nullptr};
  fill_projection(k, out, coef, &bias, count_points, count_sv, 1);
  free_pair_data(of);
  free_pair_data(at);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs <= arg_C) mexErrMsgTxt("Not enough input arguments.");
  if (nrhs > arg_count) mexErrMsgTxt("Too many input arguments.");
  const fit_data data = read_fit_data(prhs[arg_X], prhs[arg_ker], prhs[arg_arg]);
  const kernel_spec kernel = data.kernel();
  const ptrdiff_t n = data.X.n;
  const mxArray* labels = prhs[arg_y];
  if (!is_real_vector(labels) || !is_full_double(labels) || static_cast<ptrdiff_t>(mxGetNumberOfElements(labels)) != n)
    mexErrMsgTxt("Input y must be a real full double vector with one class number per column of X.");
  const double* y_in = mxGetPr(labels);
  // Classes 1 .. m, each present, so that every pair holds both of its classes.
  double top = 0;
  for (ptrdiff_t i = 0; i < n; ++i) {
    if (!(y_in[i] >= 1 && y_in[i] <= static_cast<double>(n) && y_in[i] == std::floor(y_in[i])))
      mexErrMsgTxt("Input y must hold the class numbers 1 to m, each at least once.");
    if (y_in[i] > top) top = y_in[i];
  }
  const ptrdiff_t m = static_cast<ptrdiff_t>(top);
  auto* class_of = take_scratch<ptrdiff_t>(n);
  auto* class_size = take_scratch<ptrdiff_t>(m);
  for (ptrdiff_t i = 0; i < n; ++i) ++class_size[class_of[i] = static_cast<ptrdiff_t>(y_in[i]) - 1];
  for (ptrdiff_t k = 0; k < m; ++k)
    if (class_size[k] == 0) mexErrMsgTxt("Input y must hold the class numbers 1 to m, each at least once.");
  const example_bounds c = read_example_bounds(prhs[arg_C], n);
  // eps as dualtrain takes it (and does not use), tol its stopping tolerance.
  if (nrhs > arg_eps && !is_real_scalar(prhs[arg_eps])) mexErrMsgTxt("Input eps must be a scalar.");
  if (nrhs > arg_tol && !is_real_scalar(prhs[arg_tol])) mexErrMsgTxt("Input tol must be a scalar.");
  const double eps = nrhs > arg_eps ? mxGetScalar(prhs[arg_eps]) : 0.001;
  const double tol = nrhs > arg_tol ? mxGetScalar(prhs[arg_tol]) : 0.001;
  if (!std::isfinite(eps) || !std::isfinite(tol)) mexErrMsgTxt("Inputs eps and tol must be finite.");
  ptrdiff_t folds = 0;
  if (nrhs > arg_folds) {
    const double f = read_finite_scalar(prhs[arg_folds], "Input folds must be 0 or a whole number of at least 2.");
    if (!(f == 0 || (f >= 2 && f == std::floor(f)))) mexErrMsgTxt("Input folds must be 0 or a whole number of at least 2.");
    folds = f < static_cast<double>(n) ? static_cast<ptrdiff_t>(f) : n;  // a pair has at most n examples
  }
  require_useful_kernel(kernel);

  // The results, the store's scratch and a pair's at once; the store's
  // columns take at most half of what is left.
  const ptrdiff_t P = m * (m - 1) / 2;
  const double results = (nlhs > out_heldout ? 4.0 : 2.0) * 8.0 * static_cast<double>(n) * P + 1000.0 * P;
  const double scratch = results + class_columns_scratch_bytes(kernel, n, m) + 300.0 * n +
                         column_cache_scratch_bytes(kernel, n, n) + 8.0 * kernel.dim * n;
  require_room(scratch);
  const double room = available_bytes() - scratch, limit = column_cache_limit();
  class_columns store;
  class_columns_open(store, kernel, n, class_of, m, limit < room / 2 ? limit : room > 0 ? room / 2 : 0);

  plhs[out_Alpha] = mxCreateDoubleMatrix(n, P, mxREAL);
  double* alpha = mxGetPr(plhs[out_Alpha]);
  double* heldout = nullptr;
  if (nlhs > out_heldout) {
    plhs[out_heldout] = mxCreateDoubleMatrix(n, P, mxREAL);
    heldout = mxGetPr(plhs[out_heldout]);
  }
  auto* bias = take_scratch<double>(P);
  auto* nsv = take_scratch<double>(P);
  auto* trnerr = take_scratch<double>(P);
  auto* margin = take_scratch<double>(P);
  auto* runs = take_scratch<dual_result>(P);
  machine_scratch s{take_scratch<ptrdiff_t>(n), take_scratch<ptrdiff_t>(n), take_scratch<double>(n),
                    take_scratch<double>(n), take_scratch<double>(n)};
  auto* example = take_scratch<ptrdiff_t>(n);
  auto* y = take_scratch<double>(n);
  auto* C = take_scratch<double>(n);
  // A fold's machine: its examples, their y and C; the held-out examples;
  // the support vectors and their coefficients; the decision values.
  auto* fold_of = take_scratch<ptrdiff_t>(n);
  auto* fold_example = take_scratch<ptrdiff_t>(n);
  auto* fold_y = take_scratch<double>(n);
  auto* fold_C = take_scratch<double>(n);
  auto* test = take_scratch<ptrdiff_t>(n);
  auto* sv = take_scratch<ptrdiff_t>(n);
  auto* coef = take_scratch<double>(n);
  auto* values = take_scratch<double>(n);
  ptrdiff_t k = 0;
  for (ptrdiff_t first = 0; first < m; ++first)
    for (ptrdiff_t second = first + 1; second < m; ++second, ++k) {
      check_interrupt();
      ptrdiff_t count = 0;
      for (ptrdiff_t i = 0; i < n; ++i) {
        if (class_of[i] != first && class_of[i] != second) continue;
        example[count] = i;
        y[count] = class_of[i] == first ? 1 : -1;
        C[count++] = c.of(i);
      }
      runs[k] = train_machine(store, kernel, example, y, C, count, first, second, tol, s);
      bias[k] = -runs[k].rho;
      const two_class_figures f = figures_of(count, s.a, y, s.G, bias[k]);
      nsv[k] = static_cast<double>(f.nsv);
      trnerr[k] = static_cast<double>(f.errors) / count;
      margin[k] = f.aQa == 0 ? mxGetInf() : 1 / std::sqrt(f.aQa);
      for (ptrdiff_t j = 0; j < count; ++j) alpha[k * n + example[j]] = s.a[j];
      if (!heldout || folds == 0) continue;

      // The pair's examples of its first class in order, then those of its
      // second, dealt to the folds in turn.
      const ptrdiff_t F = folds < count ? folds : count;
      ptrdiff_t dealt = 0;
      for (const double side : {1.0, -1.0})
        for (ptrdiff_t j = 0; j < count; ++j)
          if (y[j] == side) fold_of[j] = dealt++ % F;
      for (ptrdiff_t held = 0; held < F; ++held) {
        check_interrupt();
        ptrdiff_t trained = 0, tested = 0;
        bool both = false;
        for (ptrdiff_t j = 0; j < count; ++j) {
          if (fold_of[j] == held) {
            test[tested++] = example[j];
            continue;
          }
          fold_example[trained] = example[j];
          fold_y[trained] = y[j];
          fold_C[trained] = C[j];
          both = both || fold_y[trained] != fold_y[0];
          ++trained;
        }
        double* out = values;
        if (!both) {
          // One class to learn from: its label's sign for every held-out example.
          for (ptrdiff_t q = 0; q < tested; ++q) out[q] = fold_y[0];
        } else {
          const double fold_bias = -train_machine(store, kernel, fold_example, fold_y, fold_C, trained, first, second,
                                                  tol, s).rho;
          ptrdiff_t count_sv = 0;
          for (ptrdiff_t j = 0; j < trained; ++j)
            if (s.a[j] != 0) {
              sv[count_sv] = fold_example[j];
              coef[count_sv++] = s.a[j] * fold_y[j];
            }
          if (count_sv == 0)
            for (ptrdiff_t q = 0; q < tested; ++q) out[q] = fold_bias;
          else
            decision_values(kernel, test, tested, sv, coef, count_sv, fold_bias, out);
        }
        for (ptrdiff_t q = 0; q < tested; ++q) heldout[k * n + test[q]] = out[q];
      }
    }
  class_columns_close(store);

  // Slots out_bias .. out_margin, one value a pair each.
  const double* figures[] = {bias, nsv, nullptr, trnerr, margin};
  for (int slot = out_bias; slot <= out_margin && slot < nlhs; ++slot) {
    plhs[slot] = mxCreateDoubleMatrix(P, 1, mxREAL);
    double* out = mxGetPr(plhs[slot]);
    const double* figure = figures[slot - out_bias];
    for (ptrdiff_t q = 0; q < P; ++q) out[q] = slot == out_kercnt ? runs[q].kernel_values : figure[q];
  }
  if (nlhs > out_stats) plhs[out_stats] = dual_statistics(runs, P);
  free_blocks(values, coef, sv, test, fold_C, fold_y, fold_example, fold_of, C, y, example, s.G, s.a, s.p, s.position,
              s.identity, runs, margin, trnerr, nsv, bias, class_size, class_of);
}
