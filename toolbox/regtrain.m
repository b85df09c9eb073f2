% REGTRAIN  Support vector regression with the epsilon-insensitive loss.
%
%   [beta, bias, nsv, kercnt, stats] = regtrain(X, z, ker, arg, C, epsilon, tol)
%
%   Fits f(x) = sum(beta .* k(X, x)) + bias to the targets z, ignoring errors
%   up to epsilon: the dual problem
%     minimise 1/2 (a - a*)'K(a - a*) + epsilon*sum(a + a*) - z'(a - a*)
%     subject to sum(a - a*) = 0 and 0 <= a, a* <= C,
%   with beta = a - a*, solved by dualtrain's method (two variables per
%   example, one kernel column per example in the cache).
%
%   Arguments (the last two are optional):
%     X        d x n training data, one example per column.
%     z        n targets (1 x n or n x 1).
%     ker, arg the kernel and its argument, as for kernel: 'linear', 'poly'
%              [degree offset], 'rbf' width sigma, 'sigmoid' [gain offset].
%     C        box bound: a scalar or one value per example (>= 0).
%     epsilon  half-width of the tube (default 0.1, >= 0).
%     tol      stopping tolerance (default 0.001): the maximal violating
%              pair's gap of the dual, as for dualtrain.
%
%   Results:
%     beta     n x 1 coefficients a - a* (0 inside the tube).
%     bias     the bias of f.
%     nsv      number of examples with beta ~= 0.
%     kercnt   kernel values computed.
%     stats    the struct of dualtrain: iterations, gap, objective (of the
%              dual above), kernel_values, column_requests, column_hits,
%              cache_peak_mb, capped.
%
%   The cache, threads and vector units are dualtrain's (DUALTRAIN_CACHE_MB);
%   no result but kercnt depends on them.  Training ends after max(1e7, 200*n)
%   iterations at most and then prints "Training stopped after N iterations
%   without meeting tol.".
%
%   X may be sparse: the results are those of the call on full(X), bit for
%   bit (for 'rbf' on more than 16 rows the
%   kernel values come from dot products, within the bound help kernel
%   states, and the run may take another path to its tolerance); its non-zeros must be finite.
%
%   Messages: "Not enough input arguments.", "Too many input arguments.",
%   "Input X must be a real matrix.", "Improper kernel identifier.",
%   "Input X must be a real full double matrix.", "Input X must not contain
%   NaN or Inf.", the kernel argument's messages (see seqtrain), "Kernel
%   argument must not contain NaN or Inf.", "Input z must be a real full
%   double vector with one target per column of X.", "Input z must not
%   contain NaN or Inf.", "Input C must be a real full double scalar or hold
%   one value per column of X.", "Input C must not contain NaN or Inf.",
%   "Input C must not be negative.", "Input epsilon must be a finite
%   scalar.", "Input epsilon must not be negative.", "Input tol must be a
%   finite scalar.", "Kernel argument of rbf must be a positive width.",
%   "Not enough memory: this call needs N MB at its peak
%   and M MB are available." (as for dualtrain), "Not enough memory.".
%
%   Example:
%     x = linspace(0, 6, 200);  z = sin(x) + 0.1 * randn(1, 200);
%     [beta, bias] = regtrain(x, z, 'rbf', 0.5, 10, 0.1);
%     f = featmap(x, beta, bias, x, 'rbf', 0.5);
%
%   See also DUALTRAIN, NOVTRAIN, KMTRAIN, FEATMAP.

%!test
%! % two points: the tube's half-width decides, the bias lies between them
%! [beta, bias, nsv] = regtrain([0 1], [0 1], 'linear', 0, 10, 0.1, 1e-9);
%! assert(beta, [-0.8; 0.8], 1e-9);
%! assert(bias, 0.1, 1e-9);
%! assert(nsv, 2);
%!error <Input z must be a real full double vector> regtrain([0 1], [0 1 2], 'linear', 0, 1)
%!error <epsilon must not be negative> regtrain([0 1], [0 1], 'linear', 0, 1, -0.1)
%!error <z must not contain NaN> regtrain([0 1], [0 NaN], 'linear', 0, 1)
