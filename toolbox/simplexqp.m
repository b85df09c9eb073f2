% SIMPLEXQP  Quadratic programme over per-group simplices.
%
%   Usage:
%     [x, exitflag, t, access, History] = ...
%         simplexqp(H, f, b, I, x0, tmax, tolabs, tolrel, verb)
%
%   Minimises 0.5*x'*H*x + f'*x subject to x >= 0 and sum(x(I == k)) <= b for
%   every group k = 1..max(I), by improved MDM steps, one per group and sweep.
%
%   Arguments (exactly nine):
%     H       n x n real double matrix (symmetric).
%     f       n values.
%     b       scalar bound of every group sum.
%     I       n group labels, a uint16 array with values 1..65535.
%     x0      feasible starting point, n values (not checked).
%     tmax    sweep limit (Inf: 2147483647; truncated toward zero).
%     tolabs  flag 1 when UB - LB < tolabs.
%     tolrel  flag 2 when UB - LB < tolrel*|UB|.
%     verb    > 0 prints the settings and a line every verb sweeps and at a
%             sweep that makes no step (a run ended by tmax prints no extra
%             line).
%
%   Results (always all five when asked for):
%     x        n x 1 final point.
%     exitflag 1 (tolabs), 2 (tolrel) or 0 (neither: the sweep limit, or no
%              group could make a step that moves anything).
%     t        sweeps made.
%     access   elements of H read: n for the diagonal + n per column fetched.
%     History  2 x (t + 1): row 1 the lower bound LB, row 2 the upper bound UB
%              (the objective), column 1 for x0.
%
%   Messages:
%     Incorrect number of input arguments.
%     Matrix H mast be squared.
%     Vector f is of wrong size.
%     Vector I is of wrong size.
%     Vector x0 is of wrong size.
%     Not enough memory.
%     Matrix H must be a real full double matrix.
%     Input f must be a real full double vector.
%     Vector I must be a uint16 array.
%     Labels in I must be at least 1.
%     Input x0 must be a real full double vector.
%
%   Example:
%     H = [2 0; 0 2]; f = [-1; -3];
%     x = simplexqp(H, f, 1, uint16([1 1]), [0; 0], Inf, 1e-9, 0, 0)   % [0; 1]
%
%   See also BOXQP, PAIRSTEP.

%!test
%! [x, flag, t, acc, hist] = simplexqp([2 0; 0 2], [-1; -3], 1, uint16([1 1]), [0; 0], Inf, 1e-9, 0, 0);
%! assert(x, [0; 1]); assert([flag t acc], [1 2 4]);
%! assert(hist, [-3 -2 -2; 0 -2 -2]);
%!test
%! [x, flag, t, acc, hist] = simplexqp([2 0; 0 2], [-1; -3], 1, uint16([1 1]), [0; 0], 0, 1e-9, 0, 0);
%! assert([flag t acc], [0 0 2]); assert(size(hist), [2 1]);
%!error <Vector I must be a uint16 array.> simplexqp(eye(2), [0; 0], 1, [1 1], [0; 0], 1, 0, 0, 0)
%!error <Labels in I must be at least 1.> simplexqp(eye(2), [0; 0], 1, uint16([1 0]), [0; 0], 1, 0, 0, 0)
%!error <Vector x0 is of wrong size.> simplexqp(eye(2), [0; 0], 1, uint16([1 1]), 0, 1, 0, 0, 0)
