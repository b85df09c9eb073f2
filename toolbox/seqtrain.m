% SEQTRAIN  Trains a two-class kernel SVM by sequential minimal optimization.
%
%   [Alpha, bias, nsv, kercnt, trnerr, margin] = seqtrain(X, I, ker, arg, C, eps, tol, Alpha, bias)
%
%   Arguments (the last four are optional and positional):
%     X      d x n training data, one example per column.
%     I      1 x n or n x 1 labels: 1 (positive class) or 2 (negative class).
%     ker    kernel: 'linear', 'poly', 'rbf' or 'sigmoid' (see kernel).
%     arg    kernel argument: poly [degree offset], rbf width sigma,
%            sigmoid [gain offset]; ignored by 'linear'.
%     C      box bound: a scalar, [C1 C2] per class (C1 for label 1, C2 for
%            label 2, also when n = 2), or one value per example.
%     eps    step tolerance (default 0.001).
%     tol    KKT tolerance (default 0.001).
%     Alpha  starting multipliers (n values); bias  starting bias (warm start).
%
%   Results (the first two always; the others only when asked for):
%     Alpha   n x 1 multipliers.
%     bias    the bias: the decision value is sum(Alpha.*y.*k(X, x)) + bias
%             with y = 3 - 2*I; class 1 where it is not negative.
%     nsv     number of multipliers above 1e-9; when asked for, the others are
%             set to exactly 0 in Alpha.
%     kercnt  kernel values the training algorithm uses (and those of the
%             warm-start error cache), whether computed or taken from the
%             cache of kernel rows: the same count for the same sweep starts.
%     trnerr  fraction of training examples misclassified.
%     margin  1/||w|| in the kernel's feature space (Inf when all Alpha are 0).
%
%   The sweep starts are drawn from the C library's rand(), whose state carries
%   over between calls, so repeated calls may take different paths to the same
%   optimum.  When the environment variable SEQTRAIN_SEED holds an integer, the
%   call first seeds the generator with it (setenv('SEQTRAIN_SEED', '7')), so a
%   run repeats exactly, also in another process.
%
%   X may be sparse (a real sparse double matrix): Alpha, bias and every
%   count are those of the call on full(X) (for 'rbf' on more than 16 rows the
%   kernel values come from dot products, within the bound help kernel
%   states, and the run may take another path to its tolerance), a kernel value
%   costing the pair's non-zeros; its non-zeros must be finite.
%
%   Kernel rows are kept in a cache of at most 256 MB for the length of one
%   call (taken as needed); SEQTRAIN_CACHE_MB sets another limit, 0 turns it
%   off.  Larger batches of kernel values are shared over all cores (OpenMP;
%   set OMP_NUM_THREADS before starting Octave to limit them).  Neither
%   changes any result.
%
%   Tolerances near zero cannot always be met in floating point: after
%   max(1e7, 100*n) steps training ends and prints "Training stopped after
%   N steps without meeting eps and tol."
%
%   Messages: "Not enough input arguments.", "Input X must be a real matrix.",
%   "Input I must be a real vector.", "Improper kernel identifier.",
%   "Improper input argument C.", "Improper argument C.",
%   "Input eps must be a scalar.", "Input tol must be a scalar.",
%   "Input Alpha must be a vector.", "Input bias must be a scalar.",
%   "Not enough memory.", "Not enough memory for error cache."; then, in this
%   order, inputs that are not full double arrays of the needed length (labels
%   and Alpha need n values, the kernel argument its 1 or 2 values) and any NaN
%   or Inf in X, I, C, arg, eps, tol, Alpha or bias are refused, and so are
%   labels other than 1 and 2 ("Input I must hold only labels 1 and 2."), a
%   negative C and starting multipliers outside [0, C] ("Input Alpha must lie
%   between 0 and C for every example.").
%
%   dualtrain takes the same call and trains the same machine to the same
%   tolerance with second-order working pairs, many times faster on large
%   data: use seqtrain where this documented algorithm and its counts are
%   wanted, dualtrain (kmtrain's and kmgrid's default) for speed.
%
%   Example:
%     X = [randn(2,50)+1, randn(2,50)-1];  I = [ones(1,50), 2*ones(1,50)];
%     [Alpha, bias, nsv] = seqtrain(X, I, 'rbf', 1, 10);
%     f = kernel(X, X, 'rbf', 1) * (Alpha .* (3 - 2*I')) + bias;
%     accuracy = mean((f >= 0) == (I' == 1))
%
%   See also DUALTRAIN, FEATMAP, KMTRAIN, KMGRID.

%!test
%! [a, b, nsv, kc, te, mg] = seqtrain([1 -1], [1 2], 'linear', 0, 10);
%! assert(a, [0.5; 0.5]);
%! assert(b == 0 && 1 / b < 0);   % a negative zero
%! assert([nsv kc te mg], [2 3 0 1]);
%!test
%! % per-class bound read per class even for n = 2
%! [a, b, nsv, kc, te, mg] = seqtrain([1 -1], [1 2], 'linear', 0, [0.2 10]);
%! assert(a, [0.2; 0.2]);
%! assert(b, -0.6, 1e-15);
%! assert([nsv kc te], [2 5 0.5]);
%! assert(mg, 2.5, 1e-12);
%!test
%! randn('seed', 5);
%! X = [randn(2,30)+1, randn(2,30)-1]; I = [ones(1,30), 2*ones(1,30)];
%! [a, b] = seqtrain(X, I, 'rbf', 1, 10, 1e-6, 1e-6);
%! y = 3 - 2*I';
%! assert(all(a >= 0 & a <= 10));
%! assert(abs(a' * y) < 1e-9);
%! K = exp(-(sum(X.^2)' + sum(X.^2) - 2*X'*X) / 2);
%! f = K * (a .* y) + b;
%! free = a > 1e-6 & a < 10 - 1e-6;
%! assert(f(free) .* y(free), ones(sum(free), 1), 1e-4);
%! % warm start from the result stays there
%! a2 = seqtrain(X, I, 'rbf', 1, 10, 1e-6, 1e-6, a, b);
%! assert(a2, a, 1e-4);
%!test
%! % a seeded call repeats its path exactly, whatever ran before it
%! randn('seed', 3);
%! X = randn(2, 80); I = 1 + (X(1,:) + 0.8*randn(1,80) > 0);
%! old = getenv('SEQTRAIN_SEED');
%! unwind_protect
%!   setenv('SEQTRAIN_SEED', '11');
%!   [a1, b1, ~, k1] = seqtrain(X, I, 'rbf', 1, 10);
%!   seqtrain(X, I, 'rbf', 2, 1);
%!   [a2, b2, ~, k2] = seqtrain(X, I, 'rbf', 1, 10);
%!   assert(isequal(a1, a2) && b1 == b2 && k1 == k2);
%! unwind_protect_cleanup
%!   setenv('SEQTRAIN_SEED', old);
%! end_unwind_protect
%!test
%! a = seqtrain([1 2 3], [1 1 1], 'poly', [2 1], 1);
%! assert(a, zeros(3, 1));
%!error <Not enough input arguments.> seqtrain(1, 1, 'linear', 0)
%!error <Input X must be a real matrix.> seqtrain('ab', [1 2], 'linear', 0, 1)
%!error <Improper kernel identifier.> seqtrain([1 2], [1 2], 'RBF', 1, 1)
%!error <Improper argument C.> seqtrain([1 2 3], [1 2 1], 'linear', 0, [1 2 3 4])
%!error <Input bias must be a scalar.> seqtrain([1 2], [1 2], 'linear', 0, 1, 1e-3, 1e-3, [0 0], [1 2])
%!error <label> seqtrain([1 2 3], [1 2], 'linear', 0, 1)
%!error <NaN or Inf> seqtrain([1 2 3], [1 2 1], 'linear', 0, Inf)
%!error <NaN or Inf> seqtrain([1 NaN 3], [1 2 1], 'rbf', 1, 1)
