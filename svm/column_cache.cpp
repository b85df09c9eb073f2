#include "column_cache.h"

#include <cstdint>
#include <cstring>

#include "args.h"
#include "kernel_engine.h"
#include "kernel_sparse.h"
#include "lanes.h"
#include "lru_order.h"
#include "mex.h"

namespace {

ptrdiff_t round_to_lanes(ptrdiff_t count) { return lane_blocks(count) * lanes; }

// out[t] = K(x_e, x_m(t)) for from <= t < to (out indexed by position).  The
// lane block holding `from` is computed whole; positions before `from` in it
// are written too, with their own values, so callers pass storage that holds
// them (a slot or a full-length column).
// Sparse data: every example's pair sum at once through the index, the blocks
// over the cores, or pair by pair where few positions make that cheaper; the
// kernel values of the positions asked for only.
void compute_sparse_column(column_cache& c, ptrdiff_t e, ptrdiff_t from, ptrdiff_t to, double* out) {
  const sparse_columns& s = *c.kernel.sparse_a;
  const double nnz = static_cast<double>(s.starts[c.examples]), own = static_cast<double>(s.starts[e + 1] - s.starts[e]);
  if (c.blocks.block) {
    // The index costs the lists of x_e's rows and a pass over the examples; a
    // pair costs about three steps over both columns.
    double index_work = 2.0 * c.examples;
    for (mwIndex t = s.starts[e]; t < s.starts[e + 1]; ++t)
      for (ptrdiff_t b = 0; b < c.blocks.count; ++b) {
        const row_index& block = c.blocks.block[b];
        index_work += static_cast<double>(block.starts[(s.rows[t] + 1) * block.stride] - block.starts[s.rows[t] * block.stride]);
      }
    if (index_work <= 3.0 * (to - from) * (own + nnz / c.examples)) {
      const int threads = threads_for(index_work, c.blocks.count);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1) if (threads > 1)
      for (ptrdiff_t b = 0; b < c.blocks.count; ++b) {
        const row_index& block = c.blocks.block[b];
        sparse_sum_column(c.kernel, block, e, block.columns, c.sums + block.first);
      }
      for (ptrdiff_t t = from; t < to; ++t) out[t] = c.sums[c.example_at[t]];
      kernel_values_of_sums(c.kernel, out + from, to - from, out + from);
      c.values_computed += to - from;  // the count of full data, whatever the index costs
      return;
    }
  }
  kernel_values_of(c.kernel, e, {nullptr, c.example_at}, from, to, out);
  c.values_computed += to - from;
}

void compute_column(column_cache& c, ptrdiff_t e, ptrdiff_t from, ptrdiff_t to, double* out) {
  if (to <= from) return;
  if (c.source.fill) {
    c.values_computed += c.source.fill(c.source.data, c.example_at, e, from, to, out);
    return;
  }
  if (has_sparse(c.kernel)) {
    compute_sparse_column(c, e, from, to, out);
    return;
  }
  kernel_values_of(c.kernel, e, {c.packed, nullptr}, from, to, out);
  c.values_computed += to - from;
}

// Slot s within the slabs, at the current slot length.
double* slot_address(const column_cache& c, ptrdiff_t s) {
  const ptrdiff_t per_slab = c.slab_doubles / c.slot_length;
  auto start = reinterpret_cast<uintptr_t>(c.slabs[s / per_slab]);
  start = (start + huge_page_bytes - 1) & ~(huge_page_bytes - 1);
  return reinterpret_cast<double*>(start) + (s % per_slab) * c.slot_length;
}

// As many slots as the budget holds at the current length (no more than there
// are examples, nor than the slabs taken hold once memory ran short); none when
// fewer than two would fit, since a caller may hold two columns at once.
void set_max_slots(column_cache& c) {
  const double fit = c.budget_bytes / (static_cast<double>(c.slot_length) * sizeof(double));
  c.max_slots = fit < c.examples ? static_cast<ptrdiff_t>(fit) : c.examples;
  const ptrdiff_t per_slab = c.slab_doubles / c.slot_length;
  if (c.slabs_capped && c.max_slots > c.slab_count * per_slab) c.max_slots = c.slab_count * per_slab;
  if (c.max_slots < 2) c.max_slots = 0;
}

// A slot for a new column: a fresh one while the budget allows (a new slab when
// the last is full), else the least recently used column's.  -1 when the cache
// keeps no columns.
ptrdiff_t take_slot(column_cache& c) {
  if (c.used_slots < c.max_slots) {
    const ptrdiff_t per_slab = c.slab_doubles / c.slot_length;
    if (c.used_slots == c.slab_count * per_slab) {
      const size_t bytes = static_cast<size_t>(c.slab_doubles) * sizeof(double);
      void* block = mxMalloc(bytes + huge_page_bytes);
      if (block) {
        c.slabs[c.slab_count++] = block;
        prefer_huge_pages(slot_address(c, c.used_slots), bytes);
      } else {
        c.slabs_capped = true;  // no more memory: the cache keeps what it has
        set_max_slots(c);
      }
    }
    if (c.used_slots < c.max_slots) {
      const ptrdiff_t s = c.used_slots++;
      const double bytes = static_cast<double>(c.used_slots) * c.slot_length * sizeof(double);
      if (bytes > c.peak_bytes) c.peak_bytes = bytes;
      return s;
    }
  }
  if (c.max_slots < 2) return -1;
  const ptrdiff_t victim = c.oldest;
  lru_unlink(c, victim);
  c.column[victim] = nullptr;
  c.length[victim] = 0;
  return c.slot_of[victim];
}

}  // namespace

double column_cache_limit() { return cache_limit_from("DUALTRAIN_CACHE_MB"); }

double column_cache_scratch_bytes(const kernel_spec& kernel, ptrdiff_t examples, ptrdiff_t positions) {
  const double data = has_sparse(kernel) ? index_blocks_bytes(kernel, examples) + 8.0 * examples
                                         : 8.0 * kernel.dim * round_to_lanes(positions);
  return data + 48.0 * examples + 32.0 * positions;
}

void column_cache_open(column_cache& c, const kernel_spec& kernel, ptrdiff_t examples, ptrdiff_t positions, ptrdiff_t* example_at,
                       double budget_bytes) {
  c = column_cache{};
  c.kernel = kernel;
  c.positions = positions;
  c.example_at = example_at;
  const ptrdiff_t dim = kernel.dim;
  if (has_sparse(kernel)) {
    c.blocks = index_blocks(kernel, examples, 1024, 4);  // blocks for up to four cores
    c.sums = take_scratch<double>(examples);
  } else {
    c.packed = take_scratch<double>(static_cast<size_t>(round_to_lanes(positions)) * dim);
    prefer_huge_pages(c.packed, static_cast<size_t>(round_to_lanes(positions)) * dim * sizeof(double));
    pack_lanes(c.packed, kernel.a, dim, positions, example_at);
  }
  c.column = take_scratch<double*>(examples);
  c.length = take_scratch<ptrdiff_t>(examples);
  c.prev = take_scratch<ptrdiff_t>(examples);
  c.next = take_scratch<ptrdiff_t>(examples);
  c.oldest = c.newest = -1;
  c.budget_bytes = budget_bytes;
  c.examples = examples;
  c.slot_length = round_to_lanes(positions);
  const ptrdiff_t most = ptrdiff_t{1} << 20;  // 8 MB slabs, or one column where that is longer
  c.slab_doubles = c.slot_length > most ? c.slot_length : most;
  set_max_slots(c);
  c.owner = take_scratch<ptrdiff_t>(examples);
  c.slot_of = take_scratch<ptrdiff_t>(examples);
  const double slab_limit = budget_bytes / (static_cast<double>(c.slab_doubles) * sizeof(double)) + 2;
  c.slabs = take_scratch<void*>(slab_limit < examples + 2 ? static_cast<size_t>(slab_limit) : examples + 2);
  for (int w = 0; w < 2; ++w) c.spare[w] = take_scratch<double>(round_to_lanes(positions));
  c.swaps = take_scratch<ptrdiff_t>(2 * static_cast<size_t>(positions));
}

void column_cache_close(column_cache& c) {
  for (ptrdiff_t s = 0; s < c.slab_count; ++s) mxFree(c.slabs[s]);
  for (double* s : c.spare) mxFree(s);
  free_blocks(c.swaps, c.slabs, c.slot_of, c.owner, c.next, c.prev, c.length, c.column, c.packed, c.sums);
  free_index_blocks(c.blocks);
  c = column_cache{};
}

const double* cached_column(column_cache& c, ptrdiff_t e, ptrdiff_t count, int which) {
  ++c.requests;
  if (double* col = c.column[e]) {
    lru_unlink(c, e);
    lru_link_newest(c, e);
    if (c.length[e] >= count) {
      ++c.hits;
      return col;
    }
    compute_column(c, e, c.length[e], count, col);
    c.length[e] = count;
    return col;
  }
  const ptrdiff_t s = take_slot(c);
  if (s < 0) {
    compute_column(c, e, 0, count, c.spare[which]);
    return c.spare[which];
  }
  double* col = slot_address(c, s);
  c.owner[s] = e;
  c.slot_of[e] = s;
  c.column[e] = col;
  c.length[e] = count;
  lru_link_newest(c, e);
  compute_column(c, e, 0, count, col);
  return col;
}

void column_values(column_cache& c, ptrdiff_t e, ptrdiff_t from, ptrdiff_t to, double* out) {
  const column_source own = c.source;
  c.source = column_source{};
  compute_column(c, e, from, to, out);
  c.source = own;
}

void column_expansion(column_cache& c, const ptrdiff_t* points, ptrdiff_t count_points, const ptrdiff_t* ex, const double* coef,
                      ptrdiff_t count, double* out) {
  double* packed = nullptr;
  if (!has_sparse(c.kernel)) {
    packed = take_scratch<double>(static_cast<size_t>(round_to_lanes(count_points)) * c.kernel.dim);
    pack_lanes(packed, c.kernel.a, c.kernel.dim, count_points, points);
  }
  kernel_sums_of(c.kernel, ex, coef, nullptr, count, {packed, points}, 0, count_points, out);
  c.values_computed += static_cast<double>(count_points) * count;
  mxFree(packed);
}

void column_swap(column_cache& c, ptrdiff_t p, ptrdiff_t q) {
  const ptrdiff_t dim = c.kernel.dim;
  if (c.packed) {
    double* bp = c.packed + (p / lanes) * lanes * dim + p % lanes;
    double* bq = c.packed + (q / lanes) * lanes * dim + q % lanes;
    for (ptrdiff_t d = 0; d < dim; ++d) {
      const double v = bp[d * lanes];
      bp[d * lanes] = bq[d * lanes];
      bq[d * lanes] = v;
    }
  }
  const ptrdiff_t e = c.example_at[p];
  c.example_at[p] = c.example_at[q];
  c.example_at[q] = e;
  c.swaps[2 * c.swap_count] = p;
  c.swaps[2 * c.swap_count + 1] = q;
  ++c.swap_count;
}

void column_cache_reshape(column_cache& c, ptrdiff_t active) {
  const ptrdiff_t wanted = round_to_lanes(active > 0 ? active : 1);
  if (wanted > c.slot_length) {
    // Longer than a slot: the cache starts anew with full slots.
    for (ptrdiff_t s = 0; s < c.used_slots; ++s) {
      c.column[c.owner[s]] = nullptr;
      c.length[c.owner[s]] = 0;
    }
    c.used_slots = 0;
    c.oldest = c.newest = -1;
    c.slot_length = round_to_lanes(c.positions);
    c.swap_count = 0;
    set_max_slots(c);
    return;
  }
  // The swaps, column by column: each column is read once, in its own memory.
  for (ptrdiff_t s = 0; s < c.used_slots; ++s) {
    const ptrdiff_t e = c.owner[s];
    double* col = c.column[e];
    ptrdiff_t length = c.length[e];
    for (ptrdiff_t k = 0; k < c.swap_count; ++k) {
      const ptrdiff_t p = c.swaps[2 * k], q = c.swaps[2 * k + 1];
      if (length > q) {
        const double v = col[p];
        col[p] = col[q];
        col[q] = v;
      } else if (length > p) {
        length = p;  // the value for p is not known any more
      }
    }
    c.length[e] = length;
  }
  c.swap_count = 0;
  if (2 * wanted > c.slot_length) return;
  // Slot s moves to its address at the shorter length, which is never above
  // its old one: moved in ascending order, no column overwrites one not moved.
  const ptrdiff_t old_length = c.slot_length;
  for (ptrdiff_t s = 0; s < c.used_slots; ++s) {
    c.slot_length = old_length;
    const double* from = slot_address(c, s);
    c.slot_length = wanted;
    double* to = slot_address(c, s);
    const ptrdiff_t e = c.owner[s];
    if (c.length[e] > wanted) c.length[e] = wanted;
    std::memmove(to, from, c.length[e] * sizeof(double));
    c.column[e] = to;
  }
  c.slot_length = wanted;
  set_max_slots(c);
}
