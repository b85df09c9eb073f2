// SMO trainer core of seqtrain: two-class soft-margin kernel SVM with a box
// bound per example.  The entry sets all state below, calls smo_begin, then
// runSMO; learned_func works between smo_begin and smo_end.
#pragma once

#include <cstddef>

extern unsigned int N;        // number of training examples
extern double* target;        // y_i = 3 - 2*label_i
extern double* alpha;         // multipliers (storage of result 1)
extern double* const_C;       // box bound of every example
extern double* error_cache;   // E_i, valid for non-bound examples only
extern double* b;             // internal threshold (subtracted from the output)
extern double eps;            // step tolerance
extern double tolerance;      // KKT tolerance

// Multipliers this close to a bound count as at the bound after a step, so that
// rounding residue cannot leave an example "non-bound" with a zero cache entry.
constexpr double snap_margin = 1e-12;

// Takes the scratch of training (kernel rows, example lists) for the state as
// it stands, with a row cache of at most cache_bytes.  Ends the call with "Not
// enough memory." when the scratch cannot be had.
void smo_begin(double cache_bytes);
// The multipliers were changed from outside (after smo_begin): the lists of
// examples are made anew.
void smo_multipliers_set();
void smo_end();

double learned_func(ptrdiff_t k);
int takeStep(ptrdiff_t i1, ptrdiff_t i2);
int examineExample(ptrdiff_t i2);
void runSMO();
