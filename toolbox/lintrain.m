% LINTRAIN  Trains a linear SVM on one-dimensional data by sequential minimal optimization.
%
%   [Alpha, bias, nsv, kercnt, trnerr, margin] = lintrain(X, I, C, eps, tol)
%
%   Arguments (all five required):
%     X    1 x n training values.
%     I    n labels, 1 (positive class) or 2 (negative class).
%     C    box bound of every multiplier.
%     eps  step tolerance;  tol  KKT tolerance.
%
%   Results (at least two must be requested):
%     Alpha   n x 1 multipliers.
%     bias    the decision value is w*x + bias with w = sum(Alpha.*y.*X'),
%             y = 3 - 2*I; class 1 on the positive side.
%     nsv     number of positive multipliers.
%     kercnt  kernel evaluations (3 per attempted pair step).
%     trnerr  fraction of training values on the wrong side (0 counts as right).
%     margin  1/|w| (Inf when w is 0).
%
%   Sweep starts come from the C library's rand(), never seeded here.
%   Tolerances near zero cannot always be met in floating point: after
%   max(1e7, 100*n) steps training ends and prints "Training stopped after
%   N steps without meeting eps and tol."
%
%   Messages: "Incorrect number of input arguments.", "Not enough output
%   arguments.", "Not enough memory."; then X and I that are not full double
%   arrays of n values, labels other than 1 and 2, C, eps and tol that are not
%   real scalars, and any NaN or Inf among them are refused.
%
%   Example:
%     x = [randn(1,40)+1, randn(1,40)-1];  I = [ones(1,40), 2*ones(1,40)];
%     [Alpha, bias, nsv] = lintrain(x, I, 1, 1e-3, 1e-3);
%     w = sum(Alpha' .* (3 - 2*I) .* x);  predicted = 2 - (w*x + bias >= 0);

%!test
%! [a, b, nsv, kc, te, mg] = lintrain([1 -1], [1 2], 10, 0.001, 0.001);
%! assert(a, [0.5; 0.5]);
%! assert(b == 0 && 1 / b < 0);
%! assert([nsv kc te mg], [2 3 0 1]);
%!test
%! [a, b, nsv, kc, te, mg] = lintrain([3 1 2], [2 2 2], 1, 1e-3, 1e-3);
%! assert(a, zeros(3, 1));
%! assert([nsv kc te mg], [0 0 0 Inf]);
%!error <Incorrect number of input arguments.> [a, b] = lintrain(1, 1, 1, 1)
%!error <Not enough output arguments.> a = lintrain(1, 1, 1, 1e-3, 1e-3)
%!error <label> [a, b] = lintrain([1 2 3], [1 2], 1, 1e-3, 1e-3)
