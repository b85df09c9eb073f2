#include "kernel_rows.h"

#include <cstdint>

#include "args.h"
#include "kernel_batch.h"
#include "kernel_engine.h"
#include "kernel_fun.h"
#include "kernel_sparse.h"
#include "lanes.h"
#include "lru_order.h"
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
double* list_scratch = nullptr;    // full data: a lane block of listed examples
const double** sv_rows = nullptr;  // per output_sums call: the cached row of each sv, or null,
double* sv_coef = nullptr;         // and its coefficient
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
// The least recently used order of the slots (lru_order.h); a row moves to
// its newest end when row_of hands it out.
struct {
  ptrdiff_t *prev, *next;
  ptrdiff_t oldest, newest;
} order = {nullptr, nullptr, -1, -1};

// Rows are carved from slabs of about 8 MB, taken as the cache grows and backed
// by huge pages: the first write to fresh memory costs more than the kernel
// values written.  A slab starts on a huge-page boundary within its block.
ptrdiff_t slab_rows = 1;
ptrdiff_t slab_count = 0;
void** slabs = nullptr;  // the blocks, as taken

// The least recently used row of an example that is not a support vector; never
// the row handed out last, which its caller may still be reading.
ptrdiff_t least_useful_slot() {
  for (ptrdiff_t s = order.oldest; s >= 0 && s != order.newest; s = order.next[s])
    if (!(alpha_of[owner[s]] > 0)) {
      lru_unlink(order, s);
      slot_of[owner[s]] = -1;
      row_by_example[owner[s]] = nullptr;
      return s;
    }
  return -1;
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
  if (s >= 0) {
    lru_unlink(order, s);
  } else {
    if (!make || max_slots == 0 || (s = free_slot()) < 0) return nullptr;
    double* row = rows[s];
    if (has_sparse(spec))
      sparse_kernel_column(spec, row_index_of, i, n_examples, row_sums, row);
    else
      kernel_values_of(spec, i, {packed, nullptr}, 0, n_examples, row);
    for (ptrdiff_t j = n_examples; j < row_length; ++j) row[j] = 0.0;
    report.values_computed += n_examples;
    owner[s] = i;
    slot_of[i] = s;
    row_by_example[i] = row;
  }
  lru_link_newest(order, s);
  return rows[s];
}

}  // namespace

double row_cache_limit() { return cache_limit_from("SEQTRAIN_CACHE_MB"); }

void kernel_rows_begin(ptrdiff_t n, double cache_bytes, const double* alpha) {
  // A call that ended by an error (Ctrl-C, no memory) left the blocks of the
  // other storage named here, and the host has freed them since: only this
  // call's blocks may be freed at its end.
  packed = list_scratch = row_sums = nullptr;
  row_index_of = {};
  spec = library_kernel();
  n_examples = n;
  row_length = (n + output_lanes - 1) / output_lanes * output_lanes;
  alpha_of = alpha;
  report = {};
  if (has_sparse(spec)) {
    row_index_of = index_for_columns(spec, n);
    row_sums = take_scratch<double>(n);
  } else {
    packed = take_scratch<double>(static_cast<size_t>(lane_blocks(n) * lanes) * spec.dim);
    pack_lanes(packed, spec.b, spec.dim, n);
    list_scratch = take_scratch<double>(static_cast<size_t>(lanes) * spec.dim);
  }
  diagonal = take_scratch<double>(n);
  fill_diagonal(spec, diagonal, n);
  sv_rows = take_scratch<const double*>(n);
  sv_coef = take_scratch<double>(n);
  const double row_bytes = row_length * sizeof(double);
  max_slots = cache_bytes >= row_bytes ? static_cast<ptrdiff_t>(cache_bytes / row_bytes) : 0;
  if (max_slots > n) max_slots = n;
  used_slots = 0;
  slot_of = take_scratch<ptrdiff_t>(n);
  for (ptrdiff_t i = 0; i < n; ++i) slot_of[i] = -1;
  row_by_example = take_scratch<const double*>(n);
  cached_row_of = row_by_example;
  kernel_diagonal_of = diagonal;
  owner = take_scratch<ptrdiff_t>(max_slots);
  rows = take_scratch<double*>(max_slots);
  order = {take_scratch<ptrdiff_t>(max_slots), take_scratch<ptrdiff_t>(max_slots), -1, -1};
  slab_rows = static_cast<ptrdiff_t>(8.0 * 1048576 / row_bytes) + 1;
  slab_count = 0;
  slabs = take_scratch<void*>(max_slots / slab_rows + 1);
}

void kernel_rows_end() {
  for (ptrdiff_t s = 0; s < slab_count; ++s) mxFree(slabs[s]);
  free_blocks(slabs, order.next, order.prev, rows, owner, row_by_example, slot_of, sv_coef, sv_rows, list_scratch,
              diagonal, packed, row_sums);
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
    return;
  }
  if (has_sparse(spec)) {
    kernel_values_of(spec, i, {nullptr, cols}, 0, count, out);
  } else {
    // The listed examples packed a lane block at a time (the lists of a step
    // are short).
    for (ptrdiff_t l0 = 0; l0 < count; l0 += lanes) {
      const ptrdiff_t m = count - l0 < lanes ? count - l0 : lanes;
      pack_lanes(list_scratch, spec.b, spec.dim, m, cols + l0);
      kernel_values_of(spec, i, {list_scratch, nullptr}, 0, m, out + l0);
    }
  }
  report.values_computed += count;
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
  for (ptrdiff_t p = 0; p < count_sv; ++p) sv_coef[p] = coef[sv[p]];
  kernel_sums_of(spec, sv, sv_coef, sv_rows, count_sv, {packed, nullptr}, first, first + count, out);
}

row_cache_report row_cache_statistics() { return report; }
