% PAIRSTEP  Quadratic programme with one linear equality and box bounds.
%
%   Usage:
%     [x, exitflag, t, access, g] = ...
%         pairstep(H, f, a, b, LB, UB, x0, g0, tmax, tolKKT, verb)
%
%   Minimises 0.5*x'*H*x + f'*x subject to a'*x = b and LB <= x <= UB by
%   generalized sequential minimal optimization: each iteration moves the
%   pair of variables that violates the optimality conditions most along the
%   direction that keeps a'*x unchanged.  The SVM dual with bias is the case
%   H = (y*y').*K, f = -1, a = y, b = 0, LB = 0, UB = C.
%
%   Arguments (exactly eleven):
%     H       n x n real double matrix (symmetric); n is its row count.
%     f, a    n values each; every a(i) must be non-zero.
%     b       right-hand side (not used: x0 must already satisfy a'*x0 = b).
%     LB, UB  n bounds each.
%     x0      feasible starting point, n values (not checked).
%     g0      its gradient H*x0 + f, n values (not checked).
%     tmax    iteration limit (Inf: 2147483647; truncated toward zero).
%     tolKKT  stop when max - min of the scaled gradients g(i)/a(i) over the
%             variables that may move that way is <= tolKKT.
%     verb    > 0 prints the settings and a progress line at t = 1, every
%             verb iterations and at the last iteration.
%
%   Results:
%     x        n x 1 final point.
%     exitflag 1 when the KKT test was met; 0 when the limit ended the run, or
%              when a step of length zero (a fixed variable, LB = UB, chosen
%              again and again) or no pair at all left nothing to change.
%     t        iterations made (the one that meets the test included).
%     access   elements of H read: n for the diagonal + 2*n per step.
%     g        n x 1 gradient H*x + f at x.
%   A step clipped to a bound puts the variable exactly on that bound.
%
%   Messages:
%     Incorrect number of input arguments.
%     Not enough memory.
%     Matrix H must be a real full double matrix.
%     Vector f must hold n real doubles.   (likewise a, LB, UB, x0, g0)
%     Vector a must not contain zeros.
%
%   Examples:
%     [x, flag, t] = pairstep(eye(2), [0; 0], [1; 1], 1, [0; 0], [1; 1], ...
%                             [1; 0], [1; 0], Inf, 1e-3, 0)     % x = [0.5; 0.5]
%
%     % SVM dual with bias, labels y = +-1, C = 10.  H is formed in place: the
%     % bits of (y*y').*K without two more n x n arrays to fill, which costs
%     % more than the solver on large n.
%     H = kernel(X, 'rbf', 2); y = 3 - 2*labels(:); n = numel(y);
%     H .*= y; H .*= y';
%     alpha = pairstep(H, -ones(n, 1), y, 0, zeros(n, 1), 10 * ones(n, 1), ...
%                      zeros(n, 1), -ones(n, 1), Inf, 1e-3, 0);
%     % (In MATLAB, which lacks .*=, write H = H .* y; H = H .* y'.)
%
%   See also BOXQP, SIMPLEXQP, SEQTRAIN.

%!test
%! [x, flag, t, acc, g] = pairstep(eye(2), [0; 0], [1; 1], 1, [0; 0], [1; 1], [1; 0], [1; 0], 100, 1e-3, 0);
%! assert(x, [0.5; 0.5]); assert(g, [0.5; 0.5]); assert([flag t acc], [1 2 6]);
%!test
%! [x, flag, t, acc] = pairstep(eye(2), [0; 0], [1; 1], 1, [0; 0], [1; 1], [1; 0], [1; 0], -1, 1e-3, 0);
%! assert(x, [1; 0]); assert([flag t acc], [0 0 2]);
%!test
%! x = pairstep(eye(2), [0; 0], [1; 1], 1, [0; 0], [1; 1], [1; 0], [1; 0], Inf, 1e-3, 0);
%! assert(size(x), [2 1]);
%!error <Vector a must not contain zeros.> pairstep(eye(2), [0; 0], [1; 0], 1, [0; 0], [1; 1], [1; 0], [1; 0], 10, 1e-3, 0)
%!error <Incorrect number of input arguments.> pairstep(eye(2))
