% PAIRTRAIN  Trains the one-vs-one kernel SVMs of all class pairs in one call, kernel columns shared.
%
%   [Alpha, bias, nsv, kercnt, trnerr, margin, stats] = pairtrain(X, y, ker, arg, C, eps, tol)
%   [..., heldout] = pairtrain(X, y, ker, arg, C, eps, tol, folds)
%
%   For every pair of classes (a, b), a < b, in the order (1,2), (1,3), ...,
%   (1,m), (2,3), ..., (m-1,m), the machine dualtrain trains on the examples
%   of the two classes: every result of pair k but its kernel count is that of
%
%     in = find(y == a | y == b);
%     dualtrain(X(:, in), 1 + (y(in) == b), ker, arg, C(in), eps, tol)
%
%   to the last bit (C(in) is C when C is a scalar), with class a as label 1.
%   The pairs draw their kernel columns from one store over all examples: the
%   values of example i against the examples of class c are computed once, on
%   the first pair that asks for them, and serve every later pair holding c,
%   so all m*(m-1)/2 machines cost about the kernel values of one machine on
%   all of X.  kmtrain trains its dualtrain pairs this way.
%
%   With folds, every pair's examples are also held out fold by fold, and
%   heldout holds their decision values, those of the machine trained on the
%   pair's other folds, as kmtrain's probabilities need them.
%
%   Arguments (eps, tol and folds are optional):
%     X      d x n training data, one example per column, full or sparse (as
%            for dualtrain).
%     y      n class numbers 1, 2, ..., m, each class present.
%     ker    kernel: 'linear', 'poly', 'rbf' or 'sigmoid' (see kernel).
%     arg    kernel argument: poly [degree offset], rbf width sigma,
%            sigmoid [gain offset]; ignored by 'linear'.
%     C      box bound: a scalar or one value per example.
%     eps    accepted and checked as by dualtrain, not used.
%     tol    stopping tolerance of every pair (default 0.001), as for
%            dualtrain.
%     folds  0 (the default) or a whole number F >= 2: the pair's examples of
%            class a, in order, are dealt to folds 1, 2, ..., F in turn, then
%            those of class b, the count running on (min(F, size of the pair)
%            folds).
%
%   Results, one column or row per pair k (P = m*(m-1)/2 of them):
%     Alpha   n x P multipliers: Alpha(i, k) is example i's in pair k, 0 for
%             the examples of other classes.  Pair (a, b)'s decision value is
%             sum(Alpha(:, k) .* s .* k(X, x)) + bias(k), s = +1 for class a
%             and -1 for class b; class a where it is not negative.
%     bias    P x 1 biases.
%     nsv     P x 1 numbers of multipliers above 0.
%     kercnt  P x 1 kernel values computed for each pair: its diagonal, the
%             values of its columns that the store did not hold yet (those
%             the store served, computed for an earlier pair, count there),
%             and its gradient made anew where needed.  It is below what the
%             pair trained alone counts, and sum(kercnt) is what the call
%             computed; nothing else depends on the store.
%     trnerr  P x 1 fractions of the pair's examples misclassified.
%     margin  P x 1 values of 1/||w|| (Inf when all of a pair's Alpha are 0).
%     stats   P x 1 struct array with dualtrain's fields; column_requests are
%             the pair's column requests, column_hits those the store answered
%             without computing, cache_peak_mb the store's peak so far.
%     heldout n x P (asked for, with folds): heldout(i, k) is example i's
%             decision value in pair k from dualtrain's machine on the pair's
%             examples outside i's fold, as featmap(X(:, i), coef, bias,
%             X(:, sv), ker, arg) gives it (coef = its nonzero Alpha times
%             +1 or -1, sv their examples); +1 or -1 (class a or b) where the
%             other folds hold one class only, the bias where the machine
%             has no support vector; 0 outside the pair.  The folds' machines
%             count in no pair's kercnt or stats.
%
%   The store keeps columns of all n examples for the length of the call, at
%   most 256 MB of them (DUALTRAIN_CACHE_MB sets another limit, 0 keeps none:
%   each request then computes what it asks for), the least recently used
%   giving way.  Pairs train one after the other, each on all cores inside
%   its kernel computations; no result but kercnt depends on the store's size,
%   the thread count or the vector unit.  Ctrl-C stops the call between two
%   steps of a pair.
%
%   Messages: "Not enough input arguments.", "Too many input arguments.",
%   "Input X must be a real matrix.", "Improper kernel identifier.", "Input X
%   must be a real full double matrix.", "Input X must not contain NaN or
%   Inf.", the kernel argument's messages, "Input y must be a real full double
%   vector with one class number per column of X.", "Input y must hold the
%   class numbers 1 to m, each at least once.", "Input C must be a real full
%   double scalar or hold one value per column of X.", "Input C must not
%   contain NaN or Inf.", "Input C must not be negative.", "Input eps must be
%   a scalar.", "Input tol must be a scalar.", "Inputs eps and tol must be
%   finite.", "Input folds must be 0 or a whole number of at least 2.",
%   "Kernel argument of rbf must be a positive width.", and the
%   memory messages and training notices of dualtrain.
%
%   Example (three classes, class 3 around the origin):
%     X = [randn(2, 100) + 2, randn(2, 100) - 2, randn(2, 100)];  y = repelem(1:3, 100);
%     [Alpha, bias] = pairtrain(X, y, 'rbf', 1, 10);
%     f12 = featmap(X, Alpha(:, 1) .* (1 - 2 * (y' == 2)), bias(1), X, 'rbf', 1);
%
%   See also DUALTRAIN, KMTRAIN, FEATMAP.

%!test
%! % two examples a class on a line: each pair's machine is the pair alone's
%! X = [0 1 4 5 9 10];  y = [1 1 2 2 3 3];
%! [A, b, nsv, kc] = pairtrain(X, y, 'linear', 0, 10);
%! pairs = [1 2; 1 3; 2 3];
%! for k = 1:3
%!   in = find(y == pairs(k, 1) | y == pairs(k, 2));
%!   [a, bk, n1] = dualtrain(X(in), 1 + (y(in) == pairs(k, 2)), 'linear', 0, 10);
%!   assert(isequal(A(in, k), a) && isequal(b(k), bk) && nsv(k) == n1 && ~any(A(y == 6 - sum(pairs(k, :)), k)));
%! end
%!error <Not enough input arguments.> pairtrain(1, 1, 'linear', 0)
%!error <folds must be 0 or a whole number> pairtrain([1 2 3], [1 2 2], 'linear', 0, 1, 1e-3, 1e-3, 1)
%!error <class numbers 1 to m> pairtrain([1 2 3], [1 3 3], 'linear', 0, 1)
%!error <class numbers 1 to m> pairtrain([1 2 3], [1 2 2.5], 'linear', 0, 1)
%!error <one class number per column> pairtrain([1 2 3], [1 2], 'linear', 0, 1)
