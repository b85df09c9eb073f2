#include "class_columns.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "args.h"
#include "lanes.h"
#include "lru_order.h"
#include "machine.h"
#include "mex.h"

namespace {

ptrdiff_t column_doubles(ptrdiff_t n) { return lane_blocks(n) * lanes; }

// Slot s's memory, within its slab aligned to a huge page.
double* slot_address(const class_columns& c, ptrdiff_t s) {
  auto start = reinterpret_cast<uintptr_t>(c.slabs[s / c.slab_slots]);
  start = (start + huge_page_bytes - 1) & ~(huge_page_bytes - 1);
  return reinterpret_cast<double*>(start) + (s % c.slab_slots) * column_doubles(c.n);
}

// A slot for example e's column, its classes marked not done: a fresh one
// while the budget allows (a new slab when the last is full), else the least
// recently used column's; -1 when the store keeps nothing.  Fresh memory is
// taken in slabs backed by huge pages: written a page at a time, it would
// cost more than the kernel values written to it.
ptrdiff_t take_slot(class_columns& c, ptrdiff_t e) {
  ptrdiff_t s = -1;
  if (c.used_slots < c.max_slots) {
    if (c.used_slots == c.slab_count * c.slab_slots) {
      const ptrdiff_t left = c.max_slots - c.used_slots;
      const size_t bytes = static_cast<size_t>(left < c.slab_slots ? left : c.slab_slots) * column_doubles(c.n) * sizeof(double);
      void* block = mxMalloc(bytes + huge_page_bytes);
      if (block) {
        c.slabs[c.slab_count++] = block;
        prefer_huge_pages(slot_address(c, c.used_slots), bytes);
      } else {
        c.max_slots = c.used_slots;  // no more memory: the store keeps what it has
      }
    }
    if (c.used_slots < c.max_slots) {
      s = c.used_slots++;
      const double held = static_cast<double>(c.used_slots) * column_doubles(c.n) * sizeof(double);
      if (held > c.peak_bytes) c.peak_bytes = held;
    }
  }
  if (s < 0) {
    if (c.used_slots == 0) return -1;
    const ptrdiff_t victim = c.oldest;
    lru_unlink(c, victim);
    s = c.slot_of[victim];
    c.slot_of[victim] = -1;
  }
  c.owner[s] = e;
  c.slot_of[e] = s;
  lru_link_newest(c, e);
  std::memset(c.done + s * c.classes, 0, static_cast<size_t>(c.classes));
  return s;
}

}  // namespace

double class_columns_scratch_bytes(const kernel_spec& kernel, ptrdiff_t n, ptrdiff_t classes) {
  return column_cache_scratch_bytes(kernel, n, n) + 16.0 * column_doubles(n) + 64.0 * n + 9.0 * classes;
}

void class_columns_open(class_columns& c, const kernel_spec& kernel, ptrdiff_t n, const ptrdiff_t* class_of,
                        ptrdiff_t classes, double budget_bytes) {
  c = class_columns{};
  c.n = n;
  c.classes = classes;
  c.class_start = take_scratch<ptrdiff_t>(classes + 1);
  for (ptrdiff_t e = 0; e < n; ++e) ++c.class_start[class_of[e] + 1];
  for (ptrdiff_t k = 0; k < classes; ++k) c.class_start[k + 1] += c.class_start[k];
  c.order = take_scratch<ptrdiff_t>(n);
  c.position_of = take_scratch<ptrdiff_t>(n);
  auto* filled = take_scratch<ptrdiff_t>(classes);
  for (ptrdiff_t e = 0; e < n; ++e) {
    const ptrdiff_t t = c.class_start[class_of[e]] + filled[class_of[e]]++;
    c.order[t] = e;
    c.position_of[e] = t;
  }
  mxFree(filled);
  column_cache_open(c.engine, kernel, n, n, c.order, 0);

  c.slot_of = take_scratch<ptrdiff_t>(n);
  c.owner = take_scratch<ptrdiff_t>(n);
  c.prev = take_scratch<ptrdiff_t>(n);
  c.next = take_scratch<ptrdiff_t>(n);
  for (ptrdiff_t e = 0; e < n; ++e) c.slot_of[e] = -1;
  c.oldest = c.newest = -1;
  const double fit = budget_bytes / (static_cast<double>(column_doubles(n)) * sizeof(double));
  c.max_slots = fit < n ? static_cast<ptrdiff_t>(fit) : n;
  const ptrdiff_t most = (ptrdiff_t{8} << 20) / (column_doubles(n) * static_cast<ptrdiff_t>(sizeof(double)));  // 8 MB slabs
  c.slab_slots = most > 1 ? most : 1;
  c.slabs = take_scratch<void*>(c.max_slots / c.slab_slots + 1);
  c.done = take_scratch<unsigned char>(static_cast<size_t>(c.max_slots) * classes);
  c.spare = take_scratch<double>(column_doubles(n));
  c.spare_done = take_scratch<unsigned char>(classes);
}

void class_columns_close(class_columns& c) {
  for (ptrdiff_t s = 0; s < c.slab_count; ++s) mxFree(c.slabs[s]);
  free_blocks(c.spare_done, c.spare, c.done, c.slabs, c.next, c.prev, c.owner, c.slot_of, c.position_of, c.order,
              c.class_start);
  column_cache_close(c.engine);
  c = class_columns{};
}

const double* class_column(class_columns& c, ptrdiff_t e, ptrdiff_t a, ptrdiff_t b, double* computed) {
  ptrdiff_t s = c.slot_of[e];
  if (s >= 0) {
    lru_unlink(c, e);
    lru_link_newest(c, e);
  } else {
    s = take_slot(c, e);
  }
  double* column = s >= 0 ? slot_address(c, s) : c.spare;
  unsigned char* done = s >= 0 ? c.done + s * c.classes : c.spare_done;
  if (s < 0) std::memset(done, 0, static_cast<size_t>(c.classes));
  // Sparse columns come from one pass that forms the sums of every example
  // through the row index: the whole column costs about what one class does.
  if (has_sparse(c.engine.kernel) && !(done[a] && done[b])) {
    double count = 0;
    for (ptrdiff_t k = 0; k < c.classes; ++k)
      if (!done[k]) count += static_cast<double>(c.class_start[k + 1] - c.class_start[k]);
    column_values(c.engine, e, 0, c.n, column);
    std::memset(done, 1, static_cast<size_t>(c.classes));
    *computed += count;
    c.values_computed += count;
  }
  for (const ptrdiff_t k : {a, b}) {
    if (done[k]) continue;
    column_values(c.engine, e, c.class_start[k], c.class_start[k + 1], column);
    done[k] = 1;
    const double count = static_cast<double>(c.class_start[k + 1] - c.class_start[k]);
    *computed += count;
    c.values_computed += count;
  }
  return column;
}
