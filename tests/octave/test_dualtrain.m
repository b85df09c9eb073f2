% dualtrain against solvers that share none of its code: Octave's qp on the
% full dual of small problems, svm-train (which stops by the same maximal
% violating pair rule) on a medium one; the optimality conditions recomputed
% here from scratch; warm starts; the same bits under every cache size, thread
% count and vector unit; and the messages for bad input.

%!shared solver, train
%! addpath(fullfile(pwd, 'bench'));
%! solver = 'dualtrain';
%! train = str2func(solver);

%!function [X, I] = two_class(n, d, shift, seed)
%!  % class 1 around +shift/2, class 2 around -shift/2 in every coordinate
%!  randn('seed', seed); rand('seed', seed);
%!  I = 1 + (rand(1, n) > 0.5);
%!  X = randn(d, n) + (shift / 2) * (3 - 2 * I);
%!endfunction

%!function g = pair_gap(G, y, a, C)
%!  % max over I_up of -y.*G minus min over I_low; "at a bound" within 1e-12 C
%!  v = -y .* G;
%!  t = 1e-12 * C;
%!  up = (y > 0 & a < C - t) | (y < 0 & a > t);
%!  low = (y < 0 & a < C - t) | (y > 0 & a > t);
%!  g = max(v(up)) - min(v(low));
%!endfunction

%!test
%! % Small problems, every kernel, C as a scalar, per class and per example, at
%! % tol 1e-9: the objective is qp's optimum, the multipliers are feasible, the
%! % maximal violating pair recomputed here is within tol, the free support
%! % vectors lie on the margin, and the other results describe the multipliers.
%! kers = {{'linear', 0}, {'poly', [2 1]}, {'rbf', 1.5}, {'sigmoid', [0.02 0]}};
%! tol = 1e-9;
%! for k = 1:numel(kers)
%!   for form = 1:3
%!     [ker, arg] = kers{k}{:};
%!     n = 20 + 10 * form + 2 * k;
%!     [X, I] = two_class(n, 3, 0.8, 10 * k + form);
%!     y = 3 - 2 * I';
%!     C = {10, [5 0.5], 0.2 + mod(1:n, 7)'}{form};
%!     Cf = {10 * ones(n, 1), 5 - 4.5 * (y < 0), C}{form};
%!     what = sprintf('%s, C form %d', ker, form);
%!     Q = (y * y') .* plain_kernel(X, X, ker, arg);
%!     objective = @(a) 0.5 * a' * Q * a - sum(a);
%!     [a, b] = train(X, I, ker, arg, C, tol, tol);
%!     assert(all(a >= 0 & a <= Cf), what);
%!     assert(abs(y' * a) <= 1e-10 * max(1, sum(a)), what);
%!     G = Q * a - 1;
%!     slack = 100 * n * eps * max(abs(G));
%!     gap = pair_gap(G, y, a, Cf);
%!     assert(gap <= tol + slack, '%s: gap %g', what, gap);
%!     x = qp(zeros(n, 1), Q, -ones(n, 1), y', 0, zeros(n, 1), Cf);
%!     assert(abs(objective(a) - objective(x)) <= 1e-9 * abs(objective(x)), what);
%!     f = y .* (Q * a) + b;   % K*(a.*y) + b
%!     free = a > 1e-6 * Cf & a < (1 - 1e-6) * Cf;
%!     assert(any(free) && max(abs(f(free) - y(free))) <= tol + slack, what);
%!     % all seven results: the same multipliers and bias, figures that match them
%!     [a7, b7, nsv, kc, te, mg, st] = train(X, I, ker, arg, C, tol, tol);
%!     assert(isequal(a7, a) && b7 == b, what);
%!     f7 = y .* (Q * a7) + b7;
%!     assert(nsv == nnz(a7) && te == mean((f7 >= 0) != (y > 0)), what);
%!     assert(mg, 1 / sqrt(a7' * Q * a7), 1e-9 * mg);
%!     assert(st.objective, objective(a), 1e-10 * abs(objective(a)));
%!     assert(abs(st.gap - gap) <= slack && st.gap <= tol, what);
%!     assert(st.kernel_values == kc && ! st.capped && st.iterations >= 1, what);
%!     assert(0 <= st.column_hits && st.column_hits <= st.column_requests, what);
%!   end
%! end

%!test
%! % A medium problem against svm-train: the dual objectives agree within the
%! % reach of the tolerance (svm-train's at its multipliers, read from its
%! % model: the objective it prints carries the rounding of its single-precision
%! % kernel cache), and so do the decision values, on the training examples and
%! % on others.
%! [X, I] = two_class(400, 5, 1, 7);
%! Z = [X, two_class(200, 5, 1, 8)];
%! file = [tempname() '.model'];
%! for row = {{1e-3, 1e-5, 5e-3}, {1e-6, 1e-8, 1e-5}}
%!   [tol, rel, dec] = row{1}{:};
%!   [a, b] = train(X, I, 'rbf', 1.5, 10, tol, tol);
%!   svm_libsvm_train(X, I, 'rbf', 1.5, 10, tol, file, '');
%!   Dl = svm_dual_objective(X, I, 'rbf', 1.5, svm_libsvm_model(file, X).alpha);
%!   D = svm_dual_objective(X, I, 'rbf', 1.5, a);
%!   assert(abs(D - Dl) <= rel * abs(Dl), 'tol %g: %.12g vs %.12g', tol, D, Dl);
%!   f = plain_kernel(Z, X, 'rbf', 1.5) * (a .* (3 - 2 * I')) + b;
%!   assert(max(abs(f' - svm_libsvm_decision(file, Z, 'rbf', 1.5))) < dec, 'tol %g', tol);
%! end
%! unlink(file);

%!test
%! % Warm starts: from the solution there is next to nothing left to do; from
%! % another feasible point (inside the box, y'*a = 0 exactly) the optimum is
%! % the one of a cold start.
%! [X, I] = two_class(150, 4, 1, 12);
%! y = 3 - 2 * I';
%! tol = 1e-9;
%! [a, b] = train(X, I, 'rbf', 1, 10, tol, tol);
%! [~, ~, ~, ~, ~, ~, cold] = train(X, I, 'rbf', 1, 10, tol, tol);
%! pos = find(y > 0); neg = find(y < 0); m = min(numel(pos), numel(neg));
%! a0 = zeros(150, 1);
%! a0(pos(1:m)) = 2.5 * mod(1:m, 5);
%! a0(neg(1:m)) = 2.5 * mod(m:-1:1, 5);
%! assert(y' * a0 == 0);
%! for start = {{a, b, 3}, {a0, 0, Inf}}
%!   [a0, b0, most] = start{1}{:};
%!   [a2, b2, ~, ~, ~, ~, st] = train(X, I, 'rbf', 1, 10, tol, tol, a0, b0);
%!   assert(st.iterations <= most && ! st.capped);
%!   assert(abs(st.objective - cold.objective) <= 1e-9 * abs(cold.objective));
%!   if isfinite(most)
%!     assert(max(abs(a2 - a)) <= 1e-6 && abs(b2 - b) <= 1e-6);
%!   end
%! end

%!test
%! % The same bits (Alpha, bias, nsv, trnerr, margin, iterations) with a
%! % cache of 0, 0.05 MB or the default, on one to three threads, and on the
%! % portable and the AVX2 code; only kercnt may change.
%! [X, I] = two_class(1200, 5, 1, 14);
%! args = {'rbf', 2, 10, 1e-3, 1e-3};
%! ref = cell(1, 7);
%! [ref{:}] = train(X, I, args{:});
%! settings = {'DUALTRAIN_CACHE_MB=0', 'DUALTRAIN_CACHE_MB=0.05', 'OMP_NUM_THREADS=1', 'OMP_NUM_THREADS=2', ...
%!             'OMP_NUM_THREADS=3', 'KERNELBOX_VECTOR=off', 'KERNELBOX_VECTOR=avx2'};
%! for s = 1:numel(settings)
%!   r = child_results(solver, 7, settings{s}, X, I, args{:});
%!   assert(isequal(r([1:3 5 6]), ref([1:3 5 6])) && r{7}.iterations == ref{7}.iterations, settings{s});
%!   % a smaller cache computes more kernel values: the setting reached the child
%!   assert(r{4} > ref{4} || ! strncmp(settings{s}, 'DUALTRAIN', 9), settings{s});
%! end

%!test
%! % Bad input: seqtrain's messages, in its order, and the two refusals of a
%! % warm start that no training could keep (outside the box, off y'*a = 0).
%! X = reshape(sin(1:8), 2, 4); I = [1 2 1 2]; L = 'linear'; A = [0 0 0 0];
%! unbalanced = '^\w+: Input Alpha .*(y''\*Alpha|balance)';   % either wording of y'*Alpha = 0
%! cases = {
%!   'Not enough input arguments.', {X, I, L, 0}
%!   'Input X must be a real matrix.', {'ab', [1 2], L, 0, 1}
%!   'Input X must be a real matrix.', {single(X), I, L, 0, 1}
%!   'Input I must be a real vector.', {X, {1, 2}, L, 0, 1}
%!   'Improper kernel identifier.', {X, I, 'RBF', 1, 1}
%!   'Improper input argument C.', {X, I, L, 0, {1}}
%!   'Improper argument C.', {X, I, L, 0, [1 2 3]}
%!   'Input eps must be a scalar.', {X, I, L, 0, 1, [1 2]}
%!   'Input tol must be a scalar.', {X, I, L, 0, 1, 1e-3, [1 2]}
%!   'Input Alpha must be a vector.', {X, I, L, 0, 1, 1e-3, 1e-3, ones(2, 2)}
%!   'Input bias must be a scalar.', {X, I, L, 0, 1, 1e-3, 1e-3, A, [1 2]}
%!   'Input X must not contain NaN or Inf.', {sparse([X(:, 1:3), [NaN; 1]]), I, L, 0, 1}
%!   'Input X must not contain NaN or Inf.', {[X(:, 1:3), [NaN; 1]], I, L, 0, 1}
%!   'Input I must be a real full double vector with one label per column of X.', {X, [1 2 1], L, 0, 1}
%!   'Input I must not contain NaN or Inf.', {X, [1 2 NaN 1], L, 0, 1}
%!   'Input I must hold only labels 1 and 2.', {X, [1 2 3 1], L, 0, 1}
%!   'Input C must not contain NaN or Inf.', {X, I, L, 0, [1 Inf]}
%!   'Input C must not be negative.', {X, I, L, 0, [1 -1]}
%!   'Kernel argument must be a real array of at least 1 value.', {X, I, 'rbf', [], 1}
%!   'Kernel argument must be a real array of at least 2 values.', {X, I, 'poly', 2, 1}
%!   'Kernel argument must not contain NaN or Inf.', {X, I, 'rbf', NaN, 1}
%!   'Inputs eps and tol must be finite.', {X, I, L, 0, 1, NaN}
%!   'Inputs eps and tol must be finite.', {X, I, L, 0, 1, 1e-3, Inf}
%!   'Input Alpha must be a real full double vector with one value per column of X.', {X, I, L, 0, 1, 1e-3, 1e-3, [0 0 0]}
%!   'Input Alpha must not contain NaN or Inf.', {X, I, L, 0, 1, 1e-3, 1e-3, [0 NaN 0 0]}
%!   'Input bias must be finite.', {X, I, L, 0, 1, 1e-3, 1e-3, A, Inf}
%!   'Input Alpha must lie between 0 and C for every example.', {X, I, L, 0, 1, 1e-3, 1e-3, [0 2 0 0]}
%!   'Input Alpha must lie between 0 and C for every example.', {X, I, L, 0, [1 3], 1e-3, 1e-3, [2 0 0 0]}
%!   {unbalanced}, {X, I, L, 0, [1 3], 1e-3, 1e-3, [0 2 0 0]}
%!   {unbalanced}, {X, I, L, 0, 1, 1e-3, 1e-3, [1 0 0 0], 0}};
%! for k = 1:rows(cases)
%!   [msg, args] = cases{k, :};
%!   try
%!     train(args{:});
%!     got = 'no error';
%!   catch err
%!     got = err.message;
%!   end
%!   if iscell(msg)   % a pattern, not the whole message
%!     ok = ! isempty(regexp(got, msg{1}, 'once'));
%!   else             % the whole message after the function's name
%!     ok = strcmp(got, [solver ': ' msg]);
%!   end
%!   assert(ok, 'case %d: got "%s"', k, got);
%! end
