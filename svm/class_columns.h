// Kernel columns shared by the two-class machines of one multi-class problem.
// The column of example e is kept by class: its values against the examples
// of class c are computed on the first request of a pair that holds c and
// serve every later pair that holds c, so the machines of all class pairs
// cost about as many kernel values as one machine over all examples.  Values
// are kept by position, the examples sorted by class (in example order within
// a class), so that a class is one run of positions.  Every value has the
// bits of pair_kernel.
#pragma once

#include <cstddef>

#include "column_cache.h"
#include "kernel_fun.h"

struct class_columns {
  column_cache engine;     // computes the values; keeps none
  ptrdiff_t n, classes;
  ptrdiff_t* order;        // the example at each position
  ptrdiff_t* position_of;  // the position of each example
  ptrdiff_t* class_start;  // class c holds positions class_start[c] .. class_start[c + 1] - 1

  // Kept columns in least recently used order, by example.
  ptrdiff_t* slot_of;      // -1: none
  ptrdiff_t* owner;        // the example of each slot
  ptrdiff_t *prev, *next;  // -1 ends the order
  ptrdiff_t oldest, newest;
  void** slabs;            // blocks of slab_slots slots (the last may hold fewer), n values a slot
  ptrdiff_t slab_count, slab_slots;
  unsigned char* done;     // per slot and class: its values are there
  ptrdiff_t used_slots, max_slots;
  double* spare;           // the column when no slot can be had
  unsigned char* spare_done;

  double values_computed, peak_bytes;
};

// The bytes a store over n examples of `classes` classes takes besides its
// kept columns.
double class_columns_scratch_bytes(const kernel_spec& kernel, ptrdiff_t n, ptrdiff_t classes);

// A store over the n examples of `kernel` (a = b), class_of[e] in 0 ..
// classes - 1, keeping at most budget_bytes of columns.  Ends the call with
// "Not enough memory." when its scratch cannot be had.
void class_columns_open(class_columns& c, const kernel_spec& kernel, ptrdiff_t n, const ptrdiff_t* class_of,
                        ptrdiff_t classes, double budget_bytes);
void class_columns_close(class_columns& c);

// K(x_e, x) by position for the examples x of classes a and b (other
// positions may hold anything), valid until the next call; adds the values it
// had to compute to *computed.
const double* class_column(class_columns& c, ptrdiff_t e, ptrdiff_t a, ptrdiff_t b, double* computed);
