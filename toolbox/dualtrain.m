% DUALTRAIN  Trains a two-class kernel SVM fast: second-order working pairs, shrinking, a column cache.
%
%   [Alpha, bias, nsv, kercnt, trnerr, margin, stats] = dualtrain(X, I, ker, arg, C, eps, tol, Alpha, bias)
%   [...] = dualtrain(X, I, ker, arg, C, eps, tol, Alpha, bias, verb)
%
%   The call of seqtrain: the same arguments, checks and results, so one name
%   can take the other's place.  seqtrain runs the documented sequential
%   minimal optimization step by step; dualtrain solves the same dual problem
%   with the working-set method of current solvers and is many times faster on
%   large data, to the same tolerance.
%
%   Arguments (the last four are optional and positional):
%     X      d x n training data, one example per column.
%     I      1 x n or n x 1 labels: 1 (positive class) or 2 (negative class).
%     ker    kernel: 'linear', 'poly', 'rbf' or 'sigmoid' (see kernel).
%     arg    kernel argument: poly [degree offset], rbf width sigma,
%            sigmoid [gain offset]; ignored by 'linear'.
%     C      box bound: a scalar, [C1 C2] per class (C1 for label 1, C2 for
%            label 2, also when n = 2), or one value per example.
%     eps    accepted and checked as by seqtrain, so that its calls run
%            unchanged; this method has no step tolerance.
%     tol    stopping tolerance (default 0.001): training ends when the
%            maximal violating pair's gap, max(-y.*G) over the multipliers
%            that may grow along y minus min(-y.*G) over those that may
%            shrink along it (G = Q*Alpha - 1, Q = (y*y').*K, y = 3 - 2*I),
%            is at most tol.
%     Alpha  starting multipliers (n values in [0, C] with
%            sum(Alpha(I == 1)) = sum(Alpha(I == 2))); bias  accepted and
%            checked as by seqtrain; the bias is always computed afresh.
%            Alpha = [] and bias = [] together stand for no start.
%     verb   a progress line every verb iterations: the iteration, the gap
%            and the variables in the active set (default 0: none).
%
%   Results (the first two always; the others when asked for):
%     Alpha   n x 1 multipliers, exactly 0 or C at the bounds.
%     bias    the bias: the decision value is sum(Alpha.*y.*k(X, x)) + bias
%             with y = 3 - 2*I; class 1 where it is not negative.  It is -rho,
%             rho the mean of y.*G over the multipliers strictly inside their
%             box, or the middle of the interval the optimality conditions
%             leave for it when there are none.
%     nsv     number of multipliers above 0.
%     kercnt  kernel values computed (the diagonal, the columns the cache did
%             not hold, and the gradient made anew where needed); it falls as
%             the cache grows, nothing else does.
%     trnerr  fraction of training examples misclassified.
%     margin  1/||w|| in the kernel's feature space (Inf when all Alpha are 0).
%     stats   a struct: iterations (pairs stepped on), gap (at the end),
%             objective (0.5*Alpha'*Q*Alpha - sum(Alpha)), kernel_values (=
%             kercnt), column_requests and column_hits (kernel columns asked
%             of the cache and those it held), cache_peak_mb, and capped (true
%             when the iteration limit ended the run).
%
%   Algorithm: sequential minimal optimization on pairs chosen with second-order
%   information (Fan, Chen and Lin, "Working set selection using second order
%   information for training support vector machines", JMLR 6, 2005), with
%   shrinking of the multipliers stuck at a bound and reconstruction of their
%   gradient before the end (Joachims, "Making large-scale SVM learning
%   practical", 1999).  The stopping rule is the one of those papers, so
%   optima compare with other solvers at the same tolerance.
%
%   X may be sparse (a real sparse double matrix): every result, kercnt
%   included, is that of the call on full(X) (for 'rbf' on more than 16 rows the
%   kernel values come from dot products, within the bound help kernel
%   states, and the run may take another path to its tolerance), a kernel
%   value costing the pair's non-zeros (dot products of a column through an
%   index of X by row); its non-zeros must be finite.
%
%   Kernel columns are kept in a cache of at most 256 MB for the length of one
%   call (taken as needed, backed by huge pages); DUALTRAIN_CACHE_MB sets
%   another limit, 0 turns it off.  Columns and scans run on the vector units,
%   long columns and the gradient made anew on all cores (OpenMP; set
%   OMP_NUM_THREADS before starting Octave to limit them).  No result but kercnt
%   depends on the cache, the threads or the vector unit.
%
%   Use seqtrain for the documented step-by-step algorithm and its exact
%   counts; use dualtrain (kmtrain and kmgrid do by default) for speed.
%
%   Training ends after max(1e7, 100*n) iterations at most and then prints
%   "Training stopped after N iterations without meeting tol."; where kernel
%   values are too large for the steps to move anything (or a step is below
%   the multipliers' last bit) it ends at once and prints "Training stopped
%   after N iterations without meeting tol: the step moves nothing.", and
%   stats.capped is true.
%
%   Messages: "Too many input arguments."; those of seqtrain, in the same
%   order (see seqtrain); "Input verb must be a finite scalar."; then
%   "Input Alpha must balance the classes: sum(Alpha(I == 1)) must equal
%   sum(Alpha(I == 2))." for a start off the equality (within 1e-8 of
%   max(1, sum(Alpha))), "Input I must hold exactly one label per column of
%   X." (seqtrain reads the first n labels; dualtrain takes no extra ones),
%   "Kernel argument of rbf must be a positive width." (a width of 0 or below
%   makes every kernel value NaN or constant), "Not enough memory: this call needs N MB at its peak
%   and M MB are available." when its scratch will not fit in the memory the
%   system reports (the cache then takes at most half of what is left), and
%   "Not enough memory." when scratch memory cannot be had.
%
%   Example:
%     X = [randn(2,500)+1, randn(2,500)-1];  I = [ones(1,500), 2*ones(1,500)];
%     [Alpha, bias, nsv] = dualtrain(X, I, 'rbf', 1, 10);
%     f = featmap(X, Alpha .* (3 - 2*I'), bias, X, 'rbf', 1);
%     accuracy = mean((f >= 0) == (I == 1))
%
%   See also SEQTRAIN, FEATMAP, KMTRAIN, KMGRID.

%!test
%! % the worked example of seqtrain, and its per-class bound
%! [a, b, nsv, kc, te, mg] = dualtrain([1 -1], [1 2], 'linear', 0, 10);
%! assert([a; b; nsv; te; mg], [0.5; 0.5; 0; 2; 0; 1]);
%! [a, b] = dualtrain([1 -1], [1 2], 'linear', 0, [0.2 10]);
%! assert([a; b], [0.2; 0.2; -0.6], 1e-15);
%!test
%! % kernel values beyond the doubles' range end the run at once, with the notice
%! X = [-62 -1 -61 0.5; 2 0 -2 -1e150];
%! out = evalc('[a, b, ~, ~, ~, ~, st] = dualtrain(X, [1 2 1 2], ''poly'', [2 1], 1);');
%! assert(st.capped && st.iterations < 10 && ~isempty(strfind(out, 'the step moves nothing')));
%!test
%! % the bias is minus the mean of y.*G over the multipliers inside their box
%! randn('state', 3);  X = [randn(2, 60) + 1, randn(2, 60) - 1];  I = [ones(1, 60), 2 * ones(1, 60)];
%! [a, b] = dualtrain(X, I, 'rbf', 1, 1, 1e-3, 1e-6);
%! y = (3 - 2 * I)';  G = (y * y') .* kernel(X, 'rbf', 1) * a - 1;  free = a > 0 & a < 1;
%! assert(any(free) && abs(b + mean(y(free) .* G(free))) < 1e-9);
%!error <Not enough input arguments.> dualtrain(1, 1, 'linear', 0)
%!error <Improper kernel identifier.> dualtrain([1 2], [1 2], 'RBF', 1, 1)
%!error <balance the classes> dualtrain([1 2 3], [1 2 1], 'linear', 0, 1, 1e-3, 1e-3, [1 0 0])
