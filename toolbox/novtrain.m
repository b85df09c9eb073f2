% NOVTRAIN  One-class SVM for novelty detection (Schölkopf's nu form).
%
%   [alpha, rho, nsv, kercnt, stats] = novtrain(X, ker, arg, nu, tol)
%
%   Finds the function f(x) = sum(alpha .* k(X, x)) - rho that is >= 0 on
%   most of the training data and small elsewhere: the dual problem
%     minimise 1/2 alpha'*K*alpha
%     subject to sum(alpha) = 1 and 0 <= alpha <= 1/(nu*n)
%   (Schölkopf, Platt, Shawe-Taylor, Smola and Williamson, "Estimating the
%   support of a high-dimensional distribution", Neural Computation 13,
%   2001), solved by dualtrain's method.  nu bounds the fraction of training
%   examples outside (f < 0) from above and that of support vectors from
%   below.  A point is an inlier where f(x) >= 0.
%
%   Arguments (tol is optional):
%     X        d x n training data, one example per column.
%     ker, arg the kernel and its argument, as for kernel.
%     nu       in (0, 1].
%     tol      stopping tolerance (default 0.001), applied to the problem
%              scaled by nu*n (multipliers in [0, 1] summing to nu*n), as for
%              dualtrain.
%
%   Results:
%     alpha    n x 1 multipliers, summing to 1.
%     rho      the offset of f.
%     nsv      number of alpha > 0.
%     kercnt   kernel values computed.
%     stats    the struct of dualtrain, for the scaled problem.
%
%   The start holds the first floor(nu*n) multipliers at their bound and the
%   next the rest.  The cache, threads and vector units are dualtrain's; no
%   result but kercnt depends on them.
%
%   X may be sparse: the results are those of the call on full(X), bit for
%   bit (for 'rbf' on more than 16 rows the
%   kernel values come from dot products, within the bound help kernel
%   states, and the run may take another path to its tolerance); its non-zeros must be finite.
%
%   Messages: "Not enough input arguments.", "Too many input arguments.",
%   "Input X must be a real matrix.", "Improper kernel identifier.",
%   "Input X must be a real full double matrix.", "Input X must not contain
%   NaN or Inf.", the kernel argument's messages, "Kernel argument must not
%   contain NaN or Inf.", "Input nu must be a finite scalar.", "Input nu must
%   lie in (0, 1].", "Input tol must be a finite scalar.", "Kernel argument
%   of rbf must be a positive width.", "Not enough
%   memory: this call needs N MB at its peak and M MB are available." (as
%   for dualtrain), "Not enough memory.".
%
%   Example:
%     X = randn(2, 500);
%     [alpha, rho] = novtrain(X, 'rbf', 1, 0.1);
%     inlier = featmap(X, alpha, -rho, X, 'rbf', 1) >= 0;   % about 90%
%
%   See also REGTRAIN, DUALTRAIN, KMTRAIN, FEATMAP.

%!test
%! randn('seed', 1);
%! X = [randn(2, 200), [6; 6]];
%! [alpha, rho, nsv] = novtrain(X, 'rbf', 1, 0.2, 1e-6);
%! assert(sum(alpha), 1, 1e-12);
%! assert(all(alpha >= 0 & alpha <= 1 / (0.2 * 201) * (1 + 1e-12)));
%! f = featmap(X, alpha, -rho, X, 'rbf', 1);
%! assert(f(end) < 0);
%! % at most a fraction nu outside, at least nu support vectors (up to points on f = 0)
%! assert(mean(f < -1e-6) <= 0.2 && nsv / 201 >= 0.2);
%!error <Input nu must lie in \(0, 1\]> novtrain(randn(2, 5), 'rbf', 1, 0)
%!error <Input nu must lie in \(0, 1\]> novtrain(randn(2, 5), 'rbf', 1, 1.5)
