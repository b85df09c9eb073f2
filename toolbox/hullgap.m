% HULLGAP  Generalized nearest point problem between two simplices.
%
%   Usage:
%     [alpha, exitflag, t, access, History] = ...
%         hullgap(H, c, y, solver, tmax, tolabs, tolrel, lbstop, verb)
%
%   Minimises F(alpha) = 0.5*alpha'*H*alpha + c'*alpha subject to
%     sum(alpha(y == 1)) == 1,  sum(alpha(y == 2)) == 1,  alpha >= 0.
%   With H = (s*s').*K, s(i) = +1 for class 1 and -1 for class 2, K a kernel
%   matrix and c = 0, 2*F is the squared distance between the convex hulls of
%   the two classes in feature space.  H (symmetric, n x n, full) is read only
%   column by column; two columns per iteration.
%
%   Arguments (exactly nine):
%     H       n x n real double matrix, symmetric (positive semidefinite for
%             the bounds to be meaningful).
%     c       n values (1 x n or n x 1), finite.
%     y       n labels, each 1 or 2; both classes must occur.
%     solver  'mdm'   moves weight from the weighted point with the largest
%                     gradient to the point with the smallest, in the class with
%                     the larger gap;
%             'imdm'  as 'mdm', but the giving point is the one whose move
%                     promises the largest decrease of F.
%             Names are compared exactly (case, no blanks; at most 19 chars).
%     tmax    iteration limit (Inf or -Inf: 2147483647; truncated toward zero;
%             a negative or NaN value acts as 0: one iteration is made).
%     tolabs  stop when UB - LB <= tolabs.
%     tolrel  stop when UB - LB <= tolrel*|UB|.
%     lbstop  stop when LB > lbstop (Inf: never).
%     verb    1 prints the settings; any verb ~= 0 prints the starting bounds,
%             a line every |verb| iterations and the final bounds when the last
%             iteration printed none.
%
%   UB is F at the current point, LB a lower bound of the optimum.
%
%   Results (all five are computed; as many as asked for are returned):
%     alpha    n x 1 solution; the weights of each class sum to 1.
%     exitflag 1 UB - LB <= tolabs; 2 UB - LB <= tolrel*|UB|; 3 LB > lbstop;
%              0 the iteration limit ended the run, or the run could not change
%              alpha any more (a zero step, or bounds that became NaN because
%              H holds NaN or Inf) while no stop rule held.
%     t        iterations made (0 when the start already meets a tolerance).
%     access   elements of H read: n*(3 + 2*t) for 'mdm', n*(4 + 2*t) for
%              'imdm' (the diagonal, the starting columns, two per iteration).
%     History  2 x (t + 1): row 1 LB, row 2 UB; column 1 at the start (alpha
%              = 1 at the first point of each class), column j + 1 after
%              iteration j.
%
%   Messages:
%     Incorrect number of input arguments.
%     Matrix H mast be squared.
%     Vector is of wrong size.            (c or y; also for an empty H)
%     Solver must be a string.
%     Not enough memory.
%     Unknown QP solver identifier!
%     Matrix H must be a real full double matrix.
%     Vector c must be a real full double vector.
%     Vector y must be a real full double vector.
%     Vector y must hold only labels 1 and 2, each at least once.
%     Vector c must not contain NaN or Inf.
%
%   Example (distance between the hulls of two classes):
%     K = kernel(X, 'rbf', 1); s = 3 - 2*labels(:);
%     [alpha, flag, t, acc, hist] = hullgap((s*s').*K, zeros(n, 1), labels, ...
%                                           'imdm', Inf, 1e-9, 1e-6, Inf, 0);
%     dist = sqrt(2*hist(2, end));
%
%   See also POSFIT, SIMPLEXQP, KERNEL.

%!shared H, c, y
%! H = eye(3); c = [0 0 0]; y = [1 1 2];
%!test
%! [a, flag, t, acc, hist] = hullgap(H, c, y, 'mdm', 100, 0.001, 0.001, Inf, 0);
%! assert(a, [0.5; 0.5; 1]);
%! assert([flag t acc], [1 1 15]);
%! assert(hist, [0 0.75; 1 0.75]);
%!test
%! [a, flag, t, acc] = hullgap(H, c, y, 'imdm', 100, 0.001, 0.001, Inf, 0);
%! assert(a, [0.5; 0.5; 1]);
%! assert([flag t acc], [1 1 18]);
%!test
%! % one result asked for: only alpha comes back
%! a = hullgap(H, c', y', 'imdm', Inf, 0.001, 0.001, Inf, 0);
%! assert(a, [0.5; 0.5; 1]);
%!test
%! % the start meets the tolerance: no iteration
%! [a, flag, t, acc, hist] = hullgap(eye(2), [0 0], [1 2], 'mdm', 10, 0, 0, Inf, 0);
%! assert([flag t acc], [1 0 6]); assert(hist, [1; 1]); assert(a, [1; 1]);
%!test
%! % at the optimum with unreachable tolerances the run ends by itself
%! [a, flag, t] = hullgap(H, c, y, 'mdm', Inf, -1, -1, Inf, 0);
%! assert(a, [0.5; 0.5; 1]); assert([flag t], [0 2]);
%!error <Incorrect number of input arguments.> hullgap(1, 1, 1)
%!error <Matrix H mast be squared.> hullgap(ones(2, 3), c, y, 'mdm', 1, 0, 0, 0, 0)
%!error <Vector is of wrong size.> hullgap(H, [0 0], y, 'mdm', 1, 0, 0, 0, 0)
%!error <Solver must be a string.> hullgap(H, c, y, 1, 1, 0, 0, 0, 0)
%!error <Unknown QP solver identifier!> hullgap(H, c, y, 'MDM', 1, 0, 0, 0, 0)
%!error <labels 1 and 2> hullgap(H, c, [1 1 1], 'mdm', 1, 0, 0, 0, 0)
%!error <real full double> hullgap(single(H), c, y, 'mdm', 1, 0, 0, 0, 0)
