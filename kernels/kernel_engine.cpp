#include "kernel_engine.h"

#include <cstring>

#include "args.h"
#include "kernel_sparse.h"
#include "lanes.h"

namespace {

// Lane blocks [first_block, lane_blocks(end)) of the set against one example
// (values: out[t]) or against the summed examples in turn (sums: out[t -
// first_block * lanes]).  A piece is piece_blocks blocks, taken `group` at a
// time: as many as the unit keeps in registers for values, four for sums,
// whose accumulators stay in registers across the examples.
struct lane_job {
  kernel_spec k;
  const double* packed;
  const double* x;            // values: the one example
  const ptrdiff_t* ex;        // sums: the examples, their coefficients and known rows
  const double* coef;         // null for values
  const double* const* known;
  ptrdiff_t count, first_block, end;
  double* out;

  ptrdiff_t piece_blocks() const { return coef ? 4 : 8; }

  // acc += c * the values of one summed example, its block b at values[b].
  template <vector_unit unit, int B, class vec, int U>
  [[gnu::always_inline]] static void add_terms(vec (&acc)[B][U], double c, const double* const (&values)[B]) {
    constexpr int W = unit_width<unit>;
#pragma GCC unroll 16
    for (int b = 0; b < B; ++b)
#pragma GCC unroll 16
      for (int u = 0; u < U; ++u) {
        vec term;
        std::memcpy(&term, values[b] + u * W, sizeof term);
        acc[b][u] = acc[b][u] + c * term;
      }
  }

  // The summed examples q .. q + R - 1 against the blocks y in one pass over
  // them (each block read once for all R), each example's values then added
  // to acc in turn.
  template <vector_unit unit, int R, int B, class vec, int U>
  [[gnu::always_inline]] void add_computed(vec (&acc)[B][U], const double* const (&y)[B], ptrdiff_t q) const {
    double sum[B][R][lanes];
    const double* xq[R];
    for (int r = 0; r < R; ++r) xq[r] = k.a + ex[q + r] * k.dim;
    kernel_sums<unit>(y, xq, k.dim, sums_distance(k), sum);
    for (int r = 0; r < R; ++r) {
      const double* values[B];
      for (int b = 0; b < B; ++b) {
        kernel_values_lanes<unit>(k, sum[b][r]);
        values[b] = sum[b][r];
      }
      add_terms<unit>(acc, coef[q + r], values);
    }
  }

  template <vector_unit unit, int B>
  [[gnu::always_inline]] void blocks(ptrdiff_t k0) const {
    const double* y[B];
    for (int b = 0; b < B; ++b) y[b] = packed + (k0 + b) * lanes * k.dim;
    const ptrdiff_t t0 = k0 * lanes;
    const ptrdiff_t m = end - t0 < B * lanes ? end - t0 : B * lanes;
    if (!coef) {
      double sum[B][1][lanes];
      const double* const x1[1] = {x};
      kernel_sums<unit>(y, x1, k.dim, sums_distance(k), sum);
      for (int b = 0; b < B; ++b) kernel_values_lanes<unit>(k, sum[b][0]);
      for (int b = 0; b < B; ++b)
        std::memcpy(out + t0 + b * lanes, sum[b][0], (m - b * lanes < lanes ? m - b * lanes : lanes) * sizeof(double));
      return;
    }
    constexpr int W = unit_width<unit>, U = lanes / W;
    typedef typename unit_vector<W>::type vec;
    vec acc[B][U];
#pragma GCC unroll 16
    for (int b = 0; b < B; ++b)
#pragma GCC unroll 16
      for (int u = 0; u < U; ++u) acc[b][u] = vec{};
    for (ptrdiff_t q = 0; q < count;) {
      if (known && known[q]) {
        const double* values[B];
        for (int b = 0; b < B; ++b) values[b] = known[q] + t0 + b * lanes;
        add_terms<unit>(acc, coef[q++], values);
      } else if (unit == vector_unit::avx512 && q + 1 < count && !(known && known[q + 1])) {
        // Two examples a pass halves the loads where they wait on memory.
        // Only the unit with 32 registers holds both examples' sums beside
        // the accumulators; on the others it measured no faster.
        add_computed<unit, 2>(acc, y, q);
        q += 2;
      } else {
        add_computed<unit, 1>(acc, y, q++);
      }
    }
    std::memcpy(out + t0 - first_block * lanes, acc, m * sizeof(double));
  }

  template <vector_unit unit>
  [[gnu::always_inline]] void run(ptrdiff_t piece) const {
    const ptrdiff_t group = coef ? 4 : tile_size<unit>;
    const ptrdiff_t from = first_block + piece * piece_blocks();
    const ptrdiff_t last = lane_blocks(end) < from + piece_blocks() ? lane_blocks(end) : from + piece_blocks();
    for (ptrdiff_t k0 = from; k0 < last; k0 += group) switch (last - k0 < group ? last - k0 : group) {
        case 1: blocks<unit, 1>(k0); break;
        case 2: blocks<unit, 2>(k0); break;
        case 3: blocks<unit, 3>(k0); break;
        default: blocks<unit, 4>(k0); break;
      }
  }

  void run_all(double work) const {
    const ptrdiff_t pieces = (lane_blocks(end) - first_block + piece_blocks() - 1) / piece_blocks();
    run_pieces(*this, pieces, threads_for(work, pieces));
  }
};

ptrdiff_t column_at(const lane_set& y, ptrdiff_t t) { return y.columns ? y.columns[t] : t; }

// Sparse sums, a y_t at a time over the cores: the values of the summed
// examples without a known row pair by pair, or through an index of those
// when both sets are sparse and the pairs would read their entries more often
// than the index's row starts cost.
void sparse_sums(const kernel_spec& k, const ptrdiff_t* ex, const double* coef, const double* const* known, ptrdiff_t count,
                 const lane_set& y, ptrdiff_t from, ptrdiff_t to, double* out) {
  auto* unknown = take_scratch<ptrdiff_t>(count);
  ptrdiff_t n = 0;
  double entries = 0;
  for (ptrdiff_t q = 0; q < count; ++q)
    if (!(known && known[q])) {
      unknown[n++] = ex[q];
      if (k.sparse_a) entries += static_cast<double>(k.sparse_a->starts[ex[q] + 1] - k.sparse_a->starts[ex[q]]);
    }
  kernel_spec by_point = swapped(k);
  sparse_columns listed{};
  row_index index{};
  const bool indexed = k.sparse_a && k.sparse_b && n > 0 && static_cast<double>(to - from) * entries > 2.0 * k.dim;
  if (indexed) {
    listed = listed_columns(*k.sparse_a, unknown, n);
    by_point.sparse_b = &listed;
    index = index_for_columns(by_point, n);
  }
  const int threads = threads_for(static_cast<double>(to - from) * (count + 64.0 * n), to - from);
  auto* sums = take_scratch<double>(static_cast<size_t>(threads) * n);
  auto* values = take_scratch<double>(static_cast<size_t>(threads) * n);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 16) if (threads > 1)
  for (ptrdiff_t t = from; t < to; ++t) {
    double* v = values + thread_index() * n;
    if (indexed)
      sparse_kernel_column(by_point, index, column_at(y, t), n, sums + thread_index() * n, v);
    else
      for (ptrdiff_t u = 0; u < n; ++u) v[u] = pair_kernel(k, unknown[u], column_at(y, t));
    double sum = 0.0;
    for (ptrdiff_t q = 0, u = 0; q < count; ++q) sum = sum + coef[q] * (known && known[q] ? known[q][t] : v[u++]);
    out[t - from] = sum;
  }
  mxFree(values);
  mxFree(sums);
  if (indexed) {
    free_row_index(index);
    free_listed_columns(listed);
  }
  mxFree(unknown);
}

}  // namespace

void kernel_values_of(const kernel_spec& k, ptrdiff_t i, const lane_set& y, ptrdiff_t from, ptrdiff_t to, double* out) {
  if (to <= from) return;
  if (has_sparse(k)) {
    const int threads = threads_for(static_cast<double>(to - from) * 64, to - from);
#pragma omp parallel for num_threads(threads) schedule(static) if (threads > 1)
    for (ptrdiff_t t = from; t < to; ++t) out[t] = pair_kernel(k, i, column_at(y, t));
    return;
  }
  const lane_job job{k, y.packed, k.a + i * k.dim, nullptr, nullptr, nullptr, 1, from / lanes, to, out};
  job.run_all(static_cast<double>(to - from / lanes * lanes) * (k.dim + 8));
}

void kernel_sums_of(const kernel_spec& k, const ptrdiff_t* ex, const double* coef, const double* const* known, ptrdiff_t count,
                    const lane_set& y, ptrdiff_t from, ptrdiff_t to, double* out) {
  if (to <= from) return;
  if (has_sparse(k)) {
    sparse_sums(k, ex, coef, known, count, y, from, to, out);
    return;
  }
  ptrdiff_t computed = 0;
  for (ptrdiff_t q = 0; q < count; ++q) computed += !(known && known[q]);
  const lane_job job{k, y.packed, nullptr, ex, coef, known, count, from / lanes, to, out};
  job.run_all(static_cast<double>(to - from) * (count + computed * (k.dim + 8)));
}
