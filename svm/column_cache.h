// Kernel columns of a dual solver: K(x_e, x_m(t)) for an example e against the
// example m(t) of every position t of the solver's variables, computed on the
// vector lanes and kept in a cache of bounded size.  Positions are the order in
// which the solver keeps its variables; it swaps two of them to move a variable
// out of its active set, and the cache swaps with it.  Every value has the bits
// of pair_kernel, whether computed now or earlier, so nothing the solver
// computes depends on the cache.  State lives in the struct: two caches may run
// side by side.
#pragma once

#include <cstddef>

#include "kernel_fun.h"
#include "kernel_sparse.h"

// Where a cache's columns come from when another store holds them: fill
// writes K(x_e, x_m(t)) for from <= t < to into out (example_at: m by
// position) and returns how many of them it had to compute.  Null: the cache
// computes them itself.
struct column_source {
  double (*fill)(void* data, const ptrdiff_t* example_at, ptrdiff_t e, ptrdiff_t from, ptrdiff_t to, double* out);
  void* data;
};

struct column_cache {
  kernel_spec kernel;      // a = b = the examples
  column_source source;
  ptrdiff_t positions;          // variables
  ptrdiff_t* example_at;        // example of each position (the solver's array, swapped here)
  double* packed;          // full data: the examples of the positions in lane blocks
  row_blocks blocks;       // sparse data: the examples by row
  double* sums;            // sparse data: pair sums by example

  // Cached columns, by example: values for positions 0 .. length - 1.
  double** column;
  ptrdiff_t* length;
  ptrdiff_t* prev;              // least recently used order, -1 ends it
  ptrdiff_t* next;
  ptrdiff_t oldest, newest;
  ptrdiff_t* owner;             // example of each slot
  ptrdiff_t* slot_of;           // slot of each cached example
  ptrdiff_t examples;
  ptrdiff_t slot_length;        // doubles per slot, a multiple of lanes
  ptrdiff_t used_slots, max_slots;
  double budget_bytes;
  void** slabs;            // the blocks taken, each holding slab_doubles
  ptrdiff_t slab_count, slab_doubles;
  bool slabs_capped;       // a slab could not be had: no more are asked for
  double* spare[2];        // columns for callers when the cache holds fewer than two
  ptrdiff_t* swaps;             // position pairs swapped since the last reshape
  ptrdiff_t swap_count;

  // What it did, for statistics.
  double values_computed, requests, hits, peak_bytes;
};

// Bytes a cache may take: DUALTRAIN_CACHE_MB megabytes when that holds a number
// >= 0 (0 turns the cache off), else 256 megabytes.
double column_cache_limit();

// The bytes a cache over these examples and positions takes besides its
// columns.
double column_cache_scratch_bytes(const kernel_spec& kernel, ptrdiff_t examples, ptrdiff_t positions);

// A cache over `positions` variables whose examples are example_at (kept by the
// caller, which must change it only through column_swap), with at most
// budget_bytes of columns.  Ends the call with "Not enough memory." when its
// scratch other than the cached columns cannot be had.
void column_cache_open(column_cache& c, const kernel_spec& kernel, ptrdiff_t examples, ptrdiff_t positions, ptrdiff_t* example_at,
                       double budget_bytes);
void column_cache_close(column_cache& c);

// K(x_e, x_m(t)) for t < count: from the cache, completed where it is shorter,
// or computed into spare[which] when the cache cannot keep it.  The column stays
// valid until the next request with the same `which` or a later swap; the cache
// never gives away the slots of the two last requests.
const double* cached_column(column_cache& c, ptrdiff_t e, ptrdiff_t count, int which);

// K(x_e, x_m(t)) for from <= t < to into out (indexed by position), computed
// here whatever the source, and not kept.  Values of positions before `from`
// in its lane block may be written too (their own values).
void column_values(column_cache& c, ptrdiff_t e, ptrdiff_t from, ptrdiff_t to, double* out);

// out[q] = the sum over j < count, in this order, of coef[j] K(x_ex[j],
// x_points[q]) for q < count_points (out holds them rounded up to whole lane
// blocks).  Never cached.
void column_expansion(column_cache& c, const ptrdiff_t* points, ptrdiff_t count_points, const ptrdiff_t* ex, const double* coef,
                      ptrdiff_t count, double* out);

// Positions p < q change places (example_at and the packed examples at once,
// the cached columns at the next column_cache_reshape).
void column_swap(column_cache& c, ptrdiff_t p, ptrdiff_t q);

// After swaps, the solver needs positions below `active` only: the swaps reach
// the cached columns, and slots shrink to fit more columns when that halves
// them, or grow to full length (the cache starting anew) when active is longer.
void column_cache_reshape(column_cache& c, ptrdiff_t active);
