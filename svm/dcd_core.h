// Linear two-class training by dual coordinate descent: the L1-loss and
// L2-loss SVM (Hsieh, Chang, Lin, Keerthi and Sundararajan, ICML 2008) and
// logistic regression (Yu, Huang and Lin, Machine Learning 85, 2011), both
// with an L2 regularizer and an optional constant bias feature.
#pragma once

#include <cstdint>

#include "sparse.h"

enum class linear_loss { l1svm, l2svm, logistic };

struct linear_problem {
  const double *X;               // d x n, column-major; null when sparse or single
  const float *Xs;               // d x n single, column-major; null unless X is
  const sparse_columns *sparse;  // the examples of a sparse X, else null
  int64_t d, n;
  const double *y;  // +1 or -1 per example
  const double *C;  // penalty per example, > 0
  linear_loss loss;
  double bias_feature;  // value B of the appended feature, 0 for none
  double eps;           // stopping tolerance
  int64_t max_passes;
  uint64_t seed;
};

struct linear_result {
  int64_t passes;
  double primal, dual, violation;
  bool capped;
};

// Trains w (d + 1 values: the last is the weight of the bias feature, 0 when
// there is none) from zero; alpha receives the n dual variables.
linear_result solve_linear(const linear_problem &p, double *w, double *alpha);
