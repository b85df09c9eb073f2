// The one vector layer: the units' register types, the instruction sets each
// unit's code is compiled for, and the run-time choice among them.
//
// Code for a unit is a job: a struct with
//   template <vector_unit unit> [[gnu::always_inline]] void run(long piece) const;
// run_pieces (or unit_runner) compiles run<unit> once per unit inside a wrapper
// carrying that unit's target attribute, and picks the processor's unit when the
// call runs.  Everything a job calls must be always_inline as well: a plain
// function called from a job is compiled for the portable unit.  Target
// attributes appear nowhere else.
//
// Lanes: examples packed so that one pass over the coordinates sums many pairs
// side by side, each pair in its own lane, in ascending coordinate order and
// without fused multiply-add (-ffp-contract=off), so that every lane has the bits
// of the plain pair-by-pair sum on every unit.  Work is split over OpenMP threads
// in pieces that never share a result.
#pragma once

#include <cstddef>

#include <cstring>

#include "machine.h"

constexpr ptrdiff_t lanes = 16;

inline ptrdiff_t lane_blocks(ptrdiff_t count) { return (count + lanes - 1) / lanes; }

// Packs `count` examples of `dim` coordinates into lane_blocks(count) blocks:
// coordinate c of example k * lanes + l at packed[(k * dim + c) * lanes + l].
// Example e is column index[e] of `data` (column-major), column e when index is
// null.  Lanes past the last example are zero.
inline void pack_lanes(double* packed, const double* data, ptrdiff_t dim, ptrdiff_t count, const ptrdiff_t* index = nullptr) {
  for (ptrdiff_t k = 0; k < lane_blocks(count); ++k) {
    double* block = packed + k * dim * lanes;
    for (ptrdiff_t l = 0; l < lanes; ++l) {
      const ptrdiff_t e = k * lanes + l;
      const double* x = e < count ? data + (index ? index[e] : e) * dim : nullptr;
      for (ptrdiff_t c = 0; c < dim; ++c) block[c * lanes + l] = x ? x[c] : 0.0;
    }
  }
}

// What each unit holds in a register (width, in doubles) and how many
// (block, example) accumulators of a tile it keeps in registers.
template <vector_unit unit>
constexpr int unit_width = unit == vector_unit::avx512 ? 8 : unit == vector_unit::avx2 ? 4 : 2;
// The width of code that compares or selects (a < b, m ? a : b).  A job's body
// is compiled before it is inlined into its unit's code, and there a comparison
// of 512-bit vectors yields a mask of the other kind, so it is done lane by
// lane; comparisons of 256-bit vectors keep to vector instructions on both
// units with them.
template <vector_unit unit>
constexpr int compare_width = unit == vector_unit::portable ? 2 : 4;
template <vector_unit unit>
constexpr int tile_size = unit == vector_unit::avx512 ? 4 : unit == vector_unit::avx2 ? 2 : 1;

// W doubles; W 64-bit integers, the masks of comparisons of such doubles; and W
// unsigned 64-bit integers, for the bits of such doubles.
template <int W>
struct unit_vector {
  typedef double type __attribute__((vector_size(W * sizeof(double))));
  typedef long long mask __attribute__((vector_size(W * sizeof(long long))));
  typedef unsigned long long bits __attribute__((vector_size(W * sizeof(unsigned long long))));
};

// The terms summed over the coordinates of a pair, added to the running sums:
// lane values y against the broadcast coordinate x.  Both orders of a pair give
// the same bits: products commute and (y - x)^2 = (x - y)^2 exactly.
struct dot_term {
  template <class V>
  [[gnu::always_inline]] void operator()(V& sum, const V& y, double x) const {
    sum = sum + y * x;
  }
};
struct distance_term {
  template <class V>
  [[gnu::always_inline]] void operator()(V& sum, const V& y, double x) const {
    const V diff = y - x;
    sum = sum + diff * diff;
  }
};

// sum[b][r][l]: starting from 0, the term of lane l of block[b] and x[r][c]
// added for c = 0 .. dim - 1 in this order.  The tile loops are unrolled so that the
// accumulators stay in registers.
template <vector_unit unit, int B, int R, class Term>
[[gnu::always_inline]] inline void pair_sums(const double* const (&block)[B], const double* const (&x)[R], ptrdiff_t dim,
                                             Term term, double (&sum)[B][R][lanes]) {
  constexpr int W = unit_width<unit>, V = lanes / W;
  typedef typename unit_vector<W>::type vec;
  vec acc[B][R][V];
#pragma GCC unroll 16
  for (int b = 0; b < B; ++b)
#pragma GCC unroll 16
    for (int r = 0; r < R; ++r)
#pragma GCC unroll 16
      for (int v = 0; v < V; ++v) acc[b][r][v] = vec{};
  for (ptrdiff_t c = 0; c < dim; ++c)
#pragma GCC unroll 16
    for (int b = 0; b < B; ++b)
#pragma GCC unroll 16
      for (int v = 0; v < V; ++v) {
        vec y;
        std::memcpy(&y, block[b] + c * lanes + v * W, sizeof y);
#pragma GCC unroll 16
        for (int r = 0; r < R; ++r) term(acc[b][r][v], y, x[r][c]);
      }
#pragma GCC unroll 16
  for (int b = 0; b < B; ++b)
#pragma GCC unroll 16
    for (int r = 0; r < R; ++r)
#pragma GCC unroll 16
      for (int v = 0; v < V; ++v) std::memcpy(&sum[b][r][v * W], &acc[b][r][v], sizeof(vec));
}

// The kernel's pair sums: squared distances when `distance`, else dot products.
template <vector_unit unit, int B, int R>
[[gnu::always_inline]] inline void kernel_sums(const double* const (&block)[B], const double* const (&x)[R], ptrdiff_t dim,
                                               bool distance, double (&sum)[B][R][lanes]) {
  if (distance)
    pair_sums<unit>(block, x, dim, distance_term{}, sum);
  else
    pair_sums<unit>(block, x, dim, dot_term{}, sum);
}

// job.run<unit>(piece) compiled for each unit.  The AVX-512 unit is used only
// where the processor also has fused multiply-add and the DQ, VL and BW
// extensions, without which comparisons of vectors are done lane by lane (see
// machine.cpp).
template <class Job>
void run_portable(const Job& job, ptrdiff_t piece) {
  job.template run<vector_unit::portable>(piece);
}
#if defined(__x86_64__) || defined(__i386__)
template <class Job>
[[gnu::target("avx2,fma")]] void run_avx2(const Job& job, ptrdiff_t piece) {
  job.template run<vector_unit::avx2>(piece);
}
template <class Job>
[[gnu::target("avx512f,avx512dq,avx512vl,avx512bw,fma")]] void run_avx512(const Job& job, ptrdiff_t piece) {
  job.template run<vector_unit::avx512>(piece);
}
#endif

// job.run<unit>(piece) for a unit known where the call is compiled.
template <vector_unit unit, class Job>
void run_on_unit(const Job& job, ptrdiff_t piece) {
#if defined(__x86_64__) || defined(__i386__)
  if constexpr (unit == vector_unit::avx512)
    run_avx512(job, piece);
  else if constexpr (unit == vector_unit::avx2)
    run_avx2(job, piece);
  else
#endif
    run_portable(job, piece);
}

// The variant of job.run for the selected unit.
template <class Job>
using unit_run_fn = void (*)(const Job&, ptrdiff_t);

template <class Job>
unit_run_fn<Job> unit_runner() {
#if defined(__x86_64__) || defined(__i386__)
  switch (selected_vector_unit()) {
    case vector_unit::avx512: return run_avx512<Job>;
    case vector_unit::avx2: return run_avx2<Job>;
    default: return run_portable<Job>;
  }
#else
  return run_portable<Job>;
#endif
}

// Runs pieces 0 .. pieces - 1 of a job on `threads` threads (no host calls may
// happen inside).  Each piece writes its own results, so the thread count and
// the order of the pieces change nothing.
template <class Job>
void run_pieces(const Job& job, ptrdiff_t pieces, int threads) {
  const unit_run_fn<Job> run = unit_runner<Job>();
  if (threads <= 1) {
    for (ptrdiff_t p = 0; p < pieces; ++p) run(job, p);
    return;
  }
#pragma omp parallel for num_threads(threads) schedule(dynamic)
  for (ptrdiff_t p = 0; p < pieces; ++p) run(job, p);
}
