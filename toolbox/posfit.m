% POSFIT  Generalized non-negative least squares.
%
%   Usage:
%     [x, exitflag, t, access, History] = ...
%         posfit(H, f, solver, tmax, tolabs, tolrel, tolKKT, verb)
%
%   Minimises F(x) = 0.5*x'*H*x + f'*x subject to x >= 0 by exact minimisation
%   along one coordinate at a time.  Least squares min |A*x - b|^2 with x >= 0
%   is the case H = A'*A, f = -A'*b (F then differs from 0.5*|A*x - b|^2 by the
%   constant 0.5*b'*b).  H (symmetric, n x n, full) is read only column by
%   column, and only for coordinates that change.
%
%   Arguments (exactly eight):
%     H       n x n real double matrix, symmetric; a coordinate with
%             H(i,i) <= 0 is never changed.
%     f       n values (1 x n or n x 1), finite.
%     solver  'sca'   every coordinate in turn in each iteration;
%             'scas'  per iteration the one coordinate that decreases F most.
%             Names are compared exactly (case, no blanks; at most 19 chars).
%     tmax    iteration limit (Inf or -Inf: 2147483647; truncated toward zero;
%             a negative or NaN value acts as 0: one iteration is made).
%     tolabs  stop when UB - LB <= tolabs.
%     tolrel  stop when UB - LB <= tolrel*|UB|.
%     tolKKT  stop when min(g) >= -tolKKT and max(g(x > 0)) <= tolKKT, with
%             g = H*x + f the gradient (the optimality conditions).
%     verb    > 0 prints the settings, a progress line at iteration 1 and every
%             verb iterations; <= 0 prints nothing.
%
%   UB is F at the current point.  LB = -0.5*x'*H*x - S*|min(g)|, with S the
%   sum of -f(i)/H(i,i) over the i with H(i,i) > 0 and f(i) < 0.
%
%   CAUTION: LB is a lower bound of the optimum only when the coordinates of
%   the optimum sum to at most S.  Otherwise LB can lie above the optimum (even
%   above UB), and exit flags 1 and 2 can fire far from the solution.  Example:
%   H = [9.5 -11.25; -11.25 23.5], f = [-2.5 -16.25], all tolerances 0: 'sca'
%   stops at t = 2 with flag 1, LB = -13.71 above UB = -15.16, while the
%   optimum is -18.46.  For a stop that guarantees optimality set tolabs and
%   tolrel to -Inf and use tolKKT.
%
%   Results (all five are computed; as many as asked for are returned):
%     x        n x 1 solution, x >= 0.
%     exitflag 0 the iteration limit ended the run (t >= tmax; tested first),
%              or an iteration changed nothing, so that no further progress is
%              possible (e.g. 'scas' near the optimum, where its choice loses
%              precision), or the gradient became NaN (NaN or Inf in H);
%              1 UB - LB <= tolabs; 2 UB - LB <= tolrel*|UB|; 3 tolKKT met.
%     t        iterations made (at least 1).
%     access   elements of H read: n for the diagonal + n per column fetched.
%     History  2 x (t + 1): row 1 LB, row 2 UB; column j + 1 after iteration
%              j; column 1 is (0, 0).
%
%   Messages:
%     Incorrect number of input arguments.
%     Matrix H mast be squared.
%     Vector f is of wrong size.          (also for an empty H)
%     Solver must be a string.
%     Not enough memory.
%     Unknown QP solver identifier!
%     Matrix H must be a real full double matrix.
%     Vector f must be a real full double vector.
%     Vector f must not contain NaN or Inf.
%
%   Example (non-negative least squares):
%     H = A'*A; f = -A'*b;
%     [x, flag, t, acc] = posfit(H, f, 'sca', Inf, -Inf, -Inf, 1e-9, 0);
%
%   See also HULLGAP, BOXQP, LSQNONNEG.

%!test
%! [x, flag, t, acc, hist] = posfit(eye(2), [-1 1], 'sca', 100, 0.001, 0, 0, 0);
%! assert(x, [1; 0]);
%! assert([flag t acc], [1 1 4]);
%! assert(hist, [0 -0.5; 0 -0.5]);
%!test
%! [x, flag, t, acc, hist] = posfit(eye(2), [-1; 1], 'scas', Inf, 0.001, 0, 0, 0);
%! assert(x, [1; 0]); assert([flag t acc], [1 1 4]);
%!test
%! % the limit is tested first
%! [x, flag, t] = posfit(eye(2), [1 2], 'sca', 1, 0, 0, 0, 0);
%! assert([flag t], [0 1]);
%!test
%! % the lower-bound caveat, and the stop that does guarantee optimality
%! H = [9.5 -11.25; -11.25 23.5]; f = [-2.5 -16.25];
%! [x, flag, t, acc, hist] = posfit(H, f, 'sca', 100, 0, 0, 0, 0);
%! assert([flag t], [1 2]); assert(hist(1, end) > hist(2, end));
%! x = posfit(H, f, 'sca', Inf, -Inf, -Inf, 1e-10, 0);
%! assert(x, H \ -f', 1e-9);
%!test
%! A = [1 0; 0 1; 1 1]; b = [1; -1; 0.5];
%! x = posfit(A'*A, -A'*b, 'sca', Inf, -Inf, -Inf, 1e-12, 0);
%! assert(x, lsqnonneg(A, b), 1e-10);
%!error <Incorrect number of input arguments.> posfit(1, 1, 'sca')
%!error <Matrix H mast be squared.> posfit(ones(2, 3), [1 1], 'sca', 1, 0, 0, 0, 0)
%!error <Vector f is of wrong size.> posfit(eye(2), [1 1 1], 'sca', 1, 0, 0, 0, 0)
%!error <Solver must be a string.> posfit(eye(2), [1 1], 3, 1, 0, 0, 0, 0)
%!error <Unknown QP solver identifier!> posfit(eye(2), [1 1], 'sca ', 1, 0, 0, 0, 0)
%!error <NaN or Inf> posfit(eye(2), [NaN 1], 'sca', 1, 0, 0, 0, 0)
