% BOXQP  Quadratic programme with box constraints 0 <= x <= UB.
%
%   Usage:
%     [x, exitflag, t, access, History, g] = ...
%         boxqp(H, f, UB, solver, tmax, tolabs, tolrel, tolKKT, verb, x0, g0)
%
%   Minimises 0.5*x'*H*x + f'*x subject to 0 <= x(i) <= UB for every i, by
%   coordinate-wise steps; H (symmetric, n x n, full) is read column by column.
%
%   Arguments (exactly eleven):
%     H       n x n real double matrix.
%     f       n values (1 x n or n x 1).
%     UB      scalar upper bound shared by all variables.
%     solver  'sca'   every coordinate in turn, each minimised exactly;
%             'scas'  per iteration the one coordinate that decreases the
%                     objective most;
%             'scamv' per iteration the coordinate violating the optimality
%                     conditions most (ignores tolabs, tolrel and verb).
%             Names are compared exactly (case, no blanks; at most 19 chars).
%     tmax    iteration limit (Inf: 2147483647; truncated toward zero).
%     tolabs  stop when Q_P - Q_D <= tolabs        ('sca', 'scas').
%     tolrel  stop when Q_P - Q_D <= tolrel*|Q_P|  ('sca', 'scas').
%     tolKKT  stop when every coordinate meets the optimality conditions
%             within tolKKT.
%     verb    > 0 prints the settings and, for 'sca'/'scas', a progress line
%             at t = 0, 1 and every verb iterations.
%     x0      feasible starting point, n values (0 <= x0 <= UB, not checked).
%     g0      its gradient H*x0 + f, n values (not checked).
%
%   Results (always all six when asked for):
%     x        n x 1 final point.
%     exitflag 'sca'/'scas': 0 iteration limit (t >= tmax) or no coordinate can
%              move any more while no stop rule holds; 1 tolabs; 2 tolrel;
%              3 tolKKT.  'scamv': 1 tolKKT met; -1 the limit ended the run
%              (then t = tmax + 1), or the chosen coordinate could not move,
%              or (tolKKT < 0) no coordinate violates the conditions at all.
%     t        iterations made (at least one for 'sca'/'scas').
%     access   elements of H read: n for the diagonal + n per column fetched.
%     History  2 x (t + 1): row 1 Q_P, row 2 the dual value Q_D, column 1 for
%              x0; 'scamv' fills only the last column, with (Q_P, 0).
%     g        n x 1 gradient H*x + f at x.
%
%   A negative tmax makes 'sca'/'scas' stop after their first iteration with
%   exitflag 0, and 'scamv' make no iteration; NaN counts as 0.
%
%   Messages:
%     Incorrect number of input arguments.
%     Matrix H mast be squared.
%     Vector f is of wrong size.
%     Solver must be a string.
%     Not enough memory.
%     Unknown QP solver identifier!
%     Matrix H must be a real full double matrix.
%     Input f must be a real full double vector.
%     Input x0 must be a real full double vector of n values.
%     Input g0 must be a real full double vector of n values.
%
%   Example (SVM dual without bias, C = 10, labels y = +-1):
%     H = kernel(X, 'rbf', 1); y = 3 - 2*labels(:); n = numel(y);
%     H .*= y; H .*= y';     % in place: the bits of (y*y').*H, far faster
%     f = -ones(n, 1);
%     [alpha, flag, t] = boxqp(H, f, 10, 'sca', Inf, 0, 1e-6, 1e-3, 0, zeros(n,1), f);
%   (In MATLAB, which lacks .*=, write H = H .* y; H = H .* y'.)
%
%   See also SIMPLEXQP, PAIRSTEP.

%!shared H, f
%! H = [2 1; 1 2]; f = [-2; -2];
%!test
%! [x, flag, t, acc, hist, g] = boxqp(H, f, 10, 'sca', 100, 0.6, 0, 0, 0, [0; 0], f);
%! assert(x, [1; 0.5]); assert(g, [0.5; 0]);
%! assert([flag t acc], [1 1 6]);
%! assert(hist, [0 -1.25; -40 -1.75]);
%!test
%! [x, flag, t, acc, hist] = boxqp(H, f, 10, 'scamv', 2, 0, 0, 0, 0, [0; 0], f);
%! assert([flag t acc], [-1 3 8]);
%! assert(hist, [0 0 0 0.5*x'*H*x + f'*x; 0 0 0 0], 1e-15);
%!test
%! x = boxqp(H, f, 0.5, 'scas', Inf, 1e-12, 0, 1e-9, 0, [0; 0], f);
%! assert(x, [0.5; 0.5]);
%!error <Matrix H mast be squared.> boxqp(ones(2, 3), f, 1, 'sca', 1, 0, 0, 0, 0, [0; 0], f)
%!error <Unknown QP solver identifier!> boxqp(H, f, 1, 'SCA', 1, 0, 0, 0, 0, [0; 0], f)
%!error <Input x0 must be> boxqp(H, f, 1, 'sca', 1, 0, 0, 0, 0, 0, f)
