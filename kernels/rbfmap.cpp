// F = rbfmap(X, 'nystrom', L, sigma, M) or rbfmap(X, 'fourier', Omega, phase):
// features whose dot products approximate the rbf kernel, F = M * K(L, X) or
// sqrt(2/m) cos(Omega' X + phase), made a block of examples at a time.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "args.h"
#include "kernel_batch.h"
#include "kernel_fun.h"
#include "lanes.h"
#include "machine.h"
#include "mex.h"

namespace {

// The slots of both forms: X, the map's name, then L, sigma and M (nystrom)
// or Omega and phase (fourier).
enum { arg_X, arg_map, arg_L_or_Omega, arg_sigma_or_phase, arg_M };
enum { out_F };

// Examples per job piece, and the rows and examples of the product's tile.
constexpr ptrdiff_t piece_examples = 32;
// Two registers of rows keep the adders of every unit busy.
template <vector_unit unit>
constexpr ptrdiff_t tile_rows = 2 * unit_width<unit>;
constexpr ptrdiff_t tile_examples = 4;
// The inner dimension and the rows of A are walked in panels that stay in cache.
constexpr ptrdiff_t panel_inner = 256, panel_rows = 64;

// C = A * B for the examples of one piece: A r x k, B k x nb, C r x nb, all
// column-major.  Every C(q, i) is the sum from 0 of A(q, j) * B(j, i) for
// j = 0 .. k - 1 in this order, whatever the unit: a panel of j continues the
// sums the previous one stored.
struct product_job {
  const double *A, *B;
  double *C;
  ptrdiff_t r, k, nb;

  template <vector_unit unit>
  [[gnu::always_inline]] void run(ptrdiff_t piece) const {
    const ptrdiff_t i_end = nb < (piece + 1) * piece_examples ? nb : (piece + 1) * piece_examples;
    for (ptrdiff_t q0 = 0; q0 < r; q0 += panel_rows) {
      const ptrdiff_t q_end = r < q0 + panel_rows ? r : q0 + panel_rows;
      for (ptrdiff_t j0 = 0; j0 < k; j0 += panel_inner) {
        const ptrdiff_t j_end = k < j0 + panel_inner ? k : j0 + panel_inner;
        for (ptrdiff_t i = piece * piece_examples; i < i_end; i += tile_examples) {
          ptrdiff_t q = q0;
          if (i + tile_examples <= i_end)
            for (; q + tile_rows<unit> <= q_end; q += tile_rows<unit>) tile<unit>(q, i, j0, j_end);
          for (ptrdiff_t e = i; e < i_end && e < i + tile_examples; ++e)
            for (ptrdiff_t p = q; p < q_end; ++p) {
              double sum = j0 == 0 ? 0.0 : C[p + e * r];
              for (ptrdiff_t j = j0; j < j_end; ++j) sum += A[p + j * r] * B[j + e * k];
              C[p + e * r] = sum;
            }
        }
      }
    }
  }

  // Rows q .. q + tile_rows - 1 of examples i .. i + 3, over j0 .. j_end - 1.
  template <vector_unit unit>
  [[gnu::always_inline]] void tile(ptrdiff_t q, ptrdiff_t i, ptrdiff_t j0, ptrdiff_t j_end) const {
    constexpr int W = unit_width<unit>, V = tile_rows<unit> / W;
    typedef typename unit_vector<W>::type vec;
    vec acc[tile_examples][V];
#pragma GCC unroll 8
    for (int e = 0; e < tile_examples; ++e)
#pragma GCC unroll 8
      for (int v = 0; v < V; ++v) {
        acc[e][v] = vec{};
        if (j0 > 0) std::memcpy(&acc[e][v], C + q + v * W + (i + e) * r, sizeof(vec));
      }
    for (ptrdiff_t j = j0; j < j_end; ++j) {
      vec a[V];
#pragma GCC unroll 8
      for (int v = 0; v < V; ++v) std::memcpy(&a[v], A + q + v * W + j * r, sizeof(vec));
#pragma GCC unroll 8
      for (int e = 0; e < tile_examples; ++e) {
        const double b = B[j + (i + e) * k];
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v) acc[e][v] = acc[e][v] + a[v] * b;
      }
    }
#pragma GCC unroll 8
    for (int e = 0; e < tile_examples; ++e)
#pragma GCC unroll 8
      for (int v = 0; v < V; ++v) std::memcpy(C + q + v * W + (i + e) * r, &acc[e][v], sizeof(vec));
  }
};

// Z = A * X for the sparse examples of one piece, A r x d: each column the sum
// from 0 of x_c * A(:, c) over the non-zeros c in ascending rows, the bits of
// the product with full(X).
struct sparse_product_job {
  const double* A;
  sparse_columns X;
  double* Z;
  ptrdiff_t r, nb;

  template <vector_unit>
  [[gnu::always_inline]] void run(ptrdiff_t piece) const {
    for (ptrdiff_t e = piece * piece_examples; e < nb && e < (piece + 1) * piece_examples; ++e) {
      double* z = Z + e * r;
      for (ptrdiff_t q = 0; q < r; ++q) z[q] = 0.0;
      for (mwIndex t = X.starts[e]; t < X.starts[e + 1]; ++t) {
        const double v = X.values[t];
        const double* a = A + static_cast<ptrdiff_t>(X.rows[t]) * r;
        for (ptrdiff_t q = 0; q < r; ++q) z[q] += v * a[q];
      }
    }
  }
};

// F = scale * cos(Z + phase), column by column.
struct cosine_job {
  double* F;
  const double* phase;
  double scale;
  ptrdiff_t r, nb;

  template <vector_unit>
  [[gnu::always_inline]] void run(ptrdiff_t piece) const {
    for (ptrdiff_t e = piece * piece_examples; e < nb && e < (piece + 1) * piece_examples; ++e)
      for (ptrdiff_t q = 0; q < r; ++q) F[q + e * r] = scale * std::cos(F[q + e * r] + phase[q]);
  }
};

template <class Job>
void run_examples(const Job& job, ptrdiff_t nb, double work_per_example) {
  const ptrdiff_t pieces = (nb + piece_examples - 1) / piece_examples;
  run_pieces(job, pieces, threads_for(work_per_example * static_cast<double>(nb), pieces));
}

const char* const finite_message = "Inputs L, M, Omega and phase must not contain NaN or Inf.";

const double* full_finite(const mxArray* a, ptrdiff_t rows, ptrdiff_t cols, const char* msg) {
  if (!is_full_double(a) || static_cast<ptrdiff_t>(mxGetM(a)) != rows || static_cast<ptrdiff_t>(mxGetN(a)) != cols)
    mexErrMsgTxt(msg);
  require_finite(mxGetPr(a), static_cast<size_t>(rows * cols), finite_message);
  return mxGetPr(a);
}

}  // namespace

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 4 || nrhs > 5) mexErrMsgTxt("Wrong number of input arguments.");
  const mxArray* X = prhs[arg_X];
  const mxArray* map = prhs[arg_map];
  const mxArray* scale = prhs[arg_sigma_or_phase];  // sigma or phase
  if (!mxIsDouble(X) || mxIsComplex(X)) mexErrMsgTxt("Input X must be a real double matrix.");
  char name[8] = {0};
  if (!mxIsChar(map) || mxGetNumberOfElements(map) >= sizeof name || mxGetString(map, name, sizeof name) != 0 ||
      (std::strcmp(name, "nystrom") != 0 && std::strcmp(name, "fourier") != 0))
    mexErrMsgTxt("Unknown map: use 'nystrom' or 'fourier'.");
  const bool nystrom = name[0] == 'n';
  if (nrhs != (nystrom ? 5 : 4)) mexErrMsgTxt("Wrong number of input arguments.");
  const ptrdiff_t d = static_cast<ptrdiff_t>(mxGetM(X)), n = static_cast<ptrdiff_t>(mxGetN(X));
  const mxArray* L = prhs[arg_L_or_Omega];
  const ptrdiff_t m = static_cast<ptrdiff_t>(mxGetN(L));
  const double* sigma = nullptr;
  const double* A = nullptr;  // M (r x m), or Omega' (m x d) made below
  ptrdiff_t r = m;
  if (nystrom) {
    full_finite(L, d, m, "Input L must be a real full double matrix with as many rows as X.");
    if (!is_real_scalar(scale) || !is_full_double(scale) || !(mxGetScalar(scale) > 0) ||
        !std::isfinite(mxGetScalar(scale)))
      mexErrMsgTxt("Input sigma must be a finite positive scalar.");
    sigma = mxGetPr(scale);
    r = static_cast<ptrdiff_t>(mxGetM(prhs[arg_M]));
    A = full_finite(prhs[arg_M], r, m, "Input M must be a real full double matrix with a column per column of L.");
  } else {
    full_finite(L, d, m, "Input Omega must be a real full double matrix with as many rows as X.");
    if (!is_full_double(scale) || static_cast<ptrdiff_t>(mxGetNumberOfElements(scale)) != m ||
        (mxGetM(scale) != 1 && mxGetN(scale) != 1 && m > 0))
      mexErrMsgTxt("Input phase must be a real full double vector with one value per column of Omega.");
    require_finite(mxGetPr(scale), static_cast<size_t>(m), finite_message);
  }
  sparse_columns sparse_storage;
  const sparse_columns* sparse = nullptr;
  if (mxIsSparse(X))
    sparse = take_sparse(X, sparse_storage, "Input X must not contain NaN or Inf.");
  else
    require_finite(mxGetPr(X), static_cast<size_t>(d * n), "Input X must not contain NaN or Inf.");

  // Examples a block: the kernel values of one block (Nystrom) stay near 32 MB.
  const ptrdiff_t block = nystrom ? (m > 0 ? std::max<ptrdiff_t>(piece_examples, (ptrdiff_t{1} << 22) / m) : n) : n;
  const double scratch = nystrom ? 8.0 * m * std::min(block, n) + 8.0 * m * (d + 16) : 8.0 * m * d;
  plhs[out_F] = result_to_fill(static_cast<size_t>(r), static_cast<size_t>(n), scratch);
  double* F = mxGetPr(plhs[out_F]);
  if (r == 0 || n == 0) return;

  if (!nystrom) {
    auto* At = take_scratch<double>(static_cast<size_t>(m * d));
    const double* omega = mxGetPr(L);
    for (ptrdiff_t q = 0; q < m; ++q)
      for (ptrdiff_t c = 0; c < d; ++c) At[q + c * m] = omega[c + q * d];
    if (sparse)
      run_examples(sparse_product_job{At, *sparse, F, m, n}, n, static_cast<double>(m) * (d + 1));
    else
      run_examples(product_job{At, mxGetPr(X), F, m, d, n}, n, static_cast<double>(m) * d);
    run_examples(cosine_job{F, mxGetPr(scale), std::sqrt(2.0 / static_cast<double>(m)), m, n}, n, 20.0 * m);
    mxFree(At);
    return;
  }
  auto* K = take_scratch<double>(static_cast<size_t>(m * std::min(block, n)));
  for (ptrdiff_t first = 0; first < n; first += block) {
    const ptrdiff_t nb = std::min(block, n - first);
    kernel_spec k{kernel_type::rbf, sigma, mxGetPr(L), nullptr, d};
    sparse_columns part{};
    if (sparse) {
      part = {sparse->values, sparse->rows, sparse->starts + first};
      k.sparse_b = &part;
    } else {
      k.b = mxGetPr(X) + first * d;
    }
    fill_kernel_cross(k, K, m, nb);
    run_examples(product_job{A, K, F + first * r, r, m, nb}, nb, static_cast<double>(r) * m);
  }
  mxFree(K);
}
