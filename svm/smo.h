// SMO trainer core of seqtrain: two-class soft-margin kernel SVM with a box
// bound per example.  The entry sets all state below, then calls runSMO once.
#pragma once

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

double learned_func(long k);
int takeStep(long i1, long i2);
int examineExample(long i2);
void runSMO();
