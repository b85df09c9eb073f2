#include "kernel_rows.h"

#include <cstdint>

#include "args.h"
#include "kernel_batch.h"
#include "kernel_fun.h"
#include "kernel_sparse.h"
#include "lanes.h"
#include "mex.h"

// Output windows start on a multiple of output_lanes and are read a lane block
// at a time, rows padded to a multiple of output_lanes included.
static_assert(output_lanes % lanes == 0, "an output window is whole lane blocks");

namespace {

kernel_spec spec;              // the kernel between the training examples
ptrdiff_t n_examples = 0;
ptrdiff_t row_length = 0;           // n rounded up to output_lanes; the padding reads as 0
const double* alpha_of = nullptr;
double* packed = nullptr;      // the examples in lanes, for rows and outputs (full data)
row_index row_index_of = {};   // sparse data: the examples by row, for rows of dot kernels
double* row_sums = nullptr;    // sparse data: scratch of a row
double* diagonal = nullptr;
const double** row_by_example = nullptr;
double* list_scratch = nullptr;
const double** sv_rows = nullptr;  // per output_sums call: the cached row of each sv, or null
row_cache_report report = {};

// The row cache: up to max_slots rows, each owned by one example.  The least
// recently used row of an example that is not a support vector makes room for a
// new one; when every row belongs to a support vector and the cache is full, a
// new row is not kept, so that passes over more support vectors than fit never
// thrash the cache.
ptrdiff_t max_slots = 0;
ptrdiff_t used_slots = 0;
ptrdiff_t* slot_of = nullptr;       // per example, -1 when its row is not kept
ptrdiff_t* owner = nullptr;         // per slot
double** rows = nullptr;       // per slot
unsigned long long* last_use = nullptr;
unsigned long long clock_now = 0;

// Rows are carved from slabs of about 8 MB, taken as the cache grows and backed
// by huge pages: the first write to fresh memory costs more than the kernel
// values written.  A slab starts on a huge-page boundary within its block.
ptrdiff_t slab_rows = 1;
ptrdiff_t slab_count = 0;
void** slabs = nullptr;  // the blocks, as taken

// The least recently used row of an example that is not a support vector; never
// the row handed out last, which its caller may still be reading.
ptrdiff_t least_useful_slot() {
  ptrdiff_t victim = -1;
  for (ptrdiff_t s = 0; s < used_slots; ++s)
    if (!(alpha_of[owner[s]] > 0) && last_use[s] < clock_now && (victim < 0 || last_use[s] < last_use[victim]))
      victim = s;
  if (victim >= 0) {
    slot_of[owner[victim]] = -1;
    row_by_example[owner[victim]] = nullptr;
  }
  return victim;
}

// A slot for a new row: the row of an example that is no longer a support
// vector if there is one, else fresh memory while the limit allows.
ptrdiff_t free_slot() {
  const ptrdiff_t reused = least_useful_slot();
  if (reused >= 0) return reused;
  if (used_slots == slab_count * slab_rows && used_slots < max_slots) {
    const ptrdiff_t count = max_slots - used_slots < slab_rows ? max_slots - used_slots : slab_rows;
    const size_t bytes = static_cast<size_t>(count) * row_length * sizeof(double);
    void* block = mxMalloc(bytes + huge_page_bytes);
    if (block) {
      const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + huge_page_bytes - 1) & ~(huge_page_bytes - 1);
      auto* slab = reinterpret_cast<double*>(start);
      prefer_huge_pages(slab, bytes);
      slabs[slab_count++] = block;
      for (ptrdiff_t r = 0; r < count; ++r) rows[used_slots + r] = slab + r * row_length;
    } else {
      max_slots = used_slots;  // no more memory: the cache keeps what it has
    }
  }
  if (used_slots == max_slots) return -1;
  report.peak_bytes = (used_slots + 1.0) * row_length * sizeof(double);
  return used_slots++;
}

// The cached row of example i; when it is not kept and `make` is set, it is
// computed and kept if there is room.  Null otherwise.
const double* row_of(ptrdiff_t i, bool make) {
  ptrdiff_t s = slot_of[i];
  ++report.row_requests;
  report.row_hits += s >= 0;
  if (s < 0) {
    if (!make || max_slots == 0 || (s = free_slot()) < 0) return nullptr;
    double* row = rows[s];
    if (has_sparse(spec))
      sparse_kernel_column(spec, row_index_of, i, n_examples, row_sums, row);
    else
      fill_kernel_row(spec, i, packed, n_examples, row);
    for (ptrdiff_t j = n_examples; j < row_length; ++j) row[j] = 0.0;
    report.values_computed += n_examples;
    owner[s] = i;
    slot_of[i] = s;
    row_by_example[i] = row;
  }
  last_use[s] = ++clock_now;
  return rows[s];
}

// Up to output_blocks lane blocks of consecutive examples: the coefficients
// times the kernel values of each sv, from its cached row or computed on lanes.
constexpr int output_blocks = 4;

struct output_job {
  kernel_spec k;
  const ptrdiff_t* sv;
  const double* coef;
  const double* const* sv_rows;
  ptrdiff_t count_sv, first, count;
  double* out;

  template <vector_unit unit, int B>
  [[gnu::always_inline]] void sums(ptrdiff_t j0, double* result) const {
    constexpr int W = unit_width<unit>, V = B * lanes / W;
    typedef typename unit_vector<W>::type vec;
    const bool distance = sums_distance(k);
    const double* blocks[B];
    for (int b = 0; b < B; ++b) blocks[b] = packed + (j0 / lanes + b) * lanes * k.dim;
    vec acc[V];
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v) acc[v] = vec{};
    double values[B * lanes];
    for (ptrdiff_t p = 0; p < count_sv; ++p) {
      const ptrdiff_t i = sv[p];
      const double* kv = sv_rows[p] ? sv_rows[p] + j0 : values;
      if (!sv_rows[p]) {
        const double* const x[1] = {k.a + i * k.dim};
        double sum[B][1][lanes];
        kernel_sums<unit>(blocks, x, k.dim, distance, sum);
        for (int b = 0; b < B; ++b) {
          kernel_values_lanes<unit>(k, sum[b][0]);
          std::memcpy(values + b * lanes, sum[b][0], sizeof sum[b][0]);
        }
      }
      const double c = coef[i];
#pragma GCC unroll 16
      for (int v = 0; v < V; ++v) {
        vec y;
        std::memcpy(&y, kv + v * W, sizeof y);
        acc[v] = acc[v] + c * y;
      }
    }
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v) std::memcpy(result + v * W, &acc[v], sizeof(vec));
  }

  template <vector_unit unit>
  [[gnu::always_inline]] void run(ptrdiff_t piece) const {
    const ptrdiff_t j0 = first + piece * output_blocks * lanes;
    const ptrdiff_t m = first + count - j0 < output_blocks * lanes ? first + count - j0 : output_blocks * lanes;
    double result[output_blocks * lanes];
    switch (lane_blocks(m)) {
      case 1: sums<unit, 1>(j0, result); break;
      case 2: sums<unit, 2>(j0, result); break;
      case 3: sums<unit, 3>(j0, result); break;
      default: sums<unit, 4>(j0, result); break;
    }
    for (ptrdiff_t l = 0; l < m; ++l) out[j0 - first + l] = result[l];
  }
};

}  // namespace

double row_cache_limit() { return cache_limit_from("SEQTRAIN_CACHE_MB"); }

void kernel_rows_begin(ptrdiff_t n, double cache_bytes, const double* alpha) {
  spec = library_kernel();
  n_examples = n;
  row_length = (n + output_lanes - 1) / output_lanes * output_lanes;
  alpha_of = alpha;
  report = {};
  if (has_sparse(spec)) {
    row_index_of = index_for_columns(spec, n);
    row_sums = take_scratch<double>(n);
  } else {
    packed = pack_examples_b(spec, n);
    if (!packed) mexErrMsgTxt("Not enough memory.");
  }
  diagonal = take_scratch<double>(n);
  fill_diagonal(spec, diagonal, n);
  list_scratch = kernel_list_scratch(spec);
  if (!list_scratch) mexErrMsgTxt("Not enough memory.");
  sv_rows = take_scratch<const double*>(n);
  const double row_bytes = row_length * sizeof(double);
  max_slots = cache_bytes >= row_bytes ? static_cast<ptrdiff_t>(cache_bytes / row_bytes) : 0;
  if (max_slots > n) max_slots = n;
  used_slots = 0;
  clock_now = 0;
  slot_of = take_scratch<ptrdiff_t>(n);
  for (ptrdiff_t i = 0; i < n; ++i) slot_of[i] = -1;
  row_by_example = take_scratch<const double*>(n);
  cached_row_of = row_by_example;
  kernel_diagonal_of = diagonal;
  owner = take_scratch<ptrdiff_t>(max_slots);
  rows = take_scratch<double*>(max_slots);
  last_use = take_scratch<unsigned long long>(max_slots);
  slab_rows = static_cast<ptrdiff_t>(8.0 * 1048576 / row_bytes) + 1;
  slab_count = 0;
  slabs = take_scratch<void*>(max_slots / slab_rows + 1);
}

void kernel_rows_end() {
  for (ptrdiff_t s = 0; s < slab_count; ++s) mxFree(slabs[s]);
  mxFree(slabs);
  mxFree(last_use);
  mxFree(rows);
  mxFree(owner);
  mxFree(row_by_example);
  mxFree(slot_of);
  mxFree(sv_rows);
  mxFree(list_scratch);
  mxFree(diagonal);
  mxFree(packed);
  mxFree(row_sums);
  free_row_index(row_index_of);
  packed = diagonal = list_scratch = row_sums = nullptr;
  used_slots = max_slots = slab_count = 0;
}

const double** cached_row_of = nullptr;
const double* kernel_diagonal_of = nullptr;

double computed_entry(ptrdiff_t i, ptrdiff_t j) {
  ++report.values_computed;
  return pair_kernel(spec, i, j);
}

const double* kernel_row(ptrdiff_t i, bool make) { return row_of(i, make); }

void kernel_values(ptrdiff_t i, const ptrdiff_t* cols, ptrdiff_t count, double* out, bool make) {
  if (const double* row = row_of(i, make)) {
    for (ptrdiff_t l = 0; l < count; ++l) out[l] = row[cols[l]];
  } else {
    fill_kernel_list(spec, i, cols, count, list_scratch, out);
    report.values_computed += count;
  }
}

void output_sums(const ptrdiff_t* sv, ptrdiff_t count_sv, const double* coef, ptrdiff_t first, ptrdiff_t count, double* out) {
  // Rows of support vectors are never evicted, so a row already kept needs no
  // bookkeeping here: the least-recently-used order only ranks other rows.
  ptrdiff_t uncached = 0, kept = 0;
  for (ptrdiff_t p = 0; p < count_sv; ++p) {
    const double* row = row_by_example[sv[p]];
    kept += row != nullptr;
    sv_rows[p] = row ? row : row_of(sv[p], true);
    uncached += !sv_rows[p];
  }
  report.row_requests += kept;
  report.row_hits += kept;
  report.values_computed += static_cast<double>(uncached) * count;
  const ptrdiff_t pieces = (count + output_blocks * lanes - 1) / (output_blocks * lanes);
  if (has_sparse(spec)) {
    // Sparse data: the values outside the cache one by one, summed in the
    // order of the lanes.
    for (ptrdiff_t l = 0; l < count; ++l) {
      double sum = 0.0;
      for (ptrdiff_t p = 0; p < count_sv; ++p) {
        const ptrdiff_t i = sv[p];
        sum = sum + coef[i] * (sv_rows[p] ? sv_rows[p][first + l] : pair_kernel(spec, i, first + l));
      }
      out[l] = sum;
    }
    return;
  }
  run_pieces(output_job{spec, sv, coef, sv_rows, count_sv, first, count, out}, pieces,
             threads_for(static_cast<double>(count) * (count_sv + uncached * (spec.dim + 8)), pieces));
}

row_cache_report row_cache_statistics() { return report; }
