% pairtrain against dualtrain trained on each class pair alone: every result
% but the kernel count to the bit, over dense and sparse data, kernels, bounds
% per example and store sizes that keep every column, a few or none; and
% kmtrain's models through it against its pair-by-pair path.

%!function [X, y] = class_set(m, per, d, seed)
%!  % m classes of `per` examples around random centres, in shuffled order
%!  randn('seed', seed); rand('seed', seed);
%!  y = repmat(1:m, 1, per);
%!  y = y(randperm(numel(y)));
%!  X = 0.8 * randn(d, m)(:, y) + randn(d, numel(y));
%!endfunction

%!test
%! [X, y] = class_set(4, 40, 5, 1);
%! [Xw, yw] = class_set(3, 50, 30, 2);
%! Xs = sparse(Xw .* (rand(size(Xw)) < 0.3));   % sparse, more than 16 rows
%! Xf = sparse(X .* (rand(size(X)) < 0.6));     % sparse, few rows
%! Cw = 0.5 + 10 * rand(1, numel(yw));           % one bound per example
%! cases = {
%!   'rbf dense',            X,  y,  'rbf',     1.5,      10,  ''
%!   'rbf dense, no store',  X,  y,  'rbf',     1.5,      10,  '0'
%!   'rbf dense, two cols',  X,  y,  'rbf',     1.5,      10,  '0.003'
%!   'poly, per example C',  Xw, yw, 'poly',    [2 1],    Cw,  ''
%!   'linear, small C',      X,  y,  'linear',  0,        0.1, '0.003'
%!   'sigmoid',              X,  y,  'sigmoid', [0.1 0],  1,   ''
%!   'rbf sparse by dots',   Xs, yw, 'rbf',     4,        Cw,  ''
%!   'rbf sparse, evicting', Xs, yw, 'rbf',     4,        5,   '0.003'
%!   'rbf sparse few rows',  Xf, y,  'rbf',     2,        10,  ''
%! };
%! old = getenv('DUALTRAIN_CACHE_MB');
%! restore = onCleanup(@() setenv('DUALTRAIN_CACHE_MB', old));
%! for c = 1:rows(cases)
%!   [name, X, y, ker, arg, C] = cases{c, 1:6};
%!   setenv('DUALTRAIN_CACHE_MB', cases{c, 7});
%!   r = cell(1, 7);
%!   [r{:}] = pairtrain(X, y, ker, arg, C, 1e-3, 1e-3);
%!   m = max(y);
%!   pairs = nchoosek(1:m, 2);
%!   assert(size(r{1}), [numel(y), rows(pairs)]);
%!   alone_count = 0;
%!   for k = 1:rows(pairs)
%!     in = find(y == pairs(k, 1) | y == pairs(k, 2));
%!     Cp = C;
%!     if ~isscalar(C)
%!       Cp = C(in);
%!     end
%!     s = cell(1, 7);
%!     [s{:}] = dualtrain(X(:, in), 1 + (y(in) == pairs(k, 2)), ker, arg, Cp, 1e-3, 1e-3);
%!     got = {r{1}(in, k), r{2}(k), r{3}(k), r{5}(k), r{6}(k), r{7}(k).iterations, r{7}(k).objective, r{7}(k).gap};
%!     want = {s{1}, s{2}, s{3}, s{5}, s{6}, s{7}.iterations, s{7}.objective, s{7}.gap};
%!     assert(isequal(got, want), '%s: pair (%d, %d) differs from dualtrain alone', name, pairs(k, :));
%!     assert(~any(r{1}(:, k)(y ~= pairs(k, 1) & y ~= pairs(k, 2))), '%s: a multiplier outside the pair', name);
%!     assert(r{4}(k) == r{7}(k).kernel_values);
%!     alone_count = alone_count + s{4};
%!   end
%!   % a store that keeps every column serves them across pairs: fewer values
%!   if isempty(cases{c, 7})
%!     assert(sum(r{4}) < alone_count, '%s: %d kernel values, %d alone', name, sum(r{4}), alone_count);
%!   end
%! end

%!test
%! % kmtrain's default (all pairs at once, with the held-out decision values
%! % of the probabilities' folds) and its pair-by-pair path give the same model
%! [X, y] = class_set(5, 30, 4, 3);
%! labels = {'e'; 'a'; 'd'; 'b'; 'c'}(y);
%! Xs = sparse(X .* (rand(size(X)) < 0.7));
%! cases = {X, {}; X, {'ClassWeights', 'balanced'}; X, {'probability', true}; Xs, {1e-3, 1e-2, 'probability', true}};
%! for c = 1:rows(cases)
%!   [X, opts] = cases{c, :};
%!   one = kmtrain(X, labels, 'rbf', 1, [1 2 4 8 16], opts{:});
%!   evalc('each = kmtrain(X, labels, ''rbf'', 1, [1 2 4 8 16], opts{:}, ''verbose'', true);');
%!   assert(isequal(one, each));
%!   assert(~any(1 ./ one.coef(one.coef == 0) < 0));   % no -0 in the coefficients
%! end

%!test
%! % the same bits on one to three threads and on the portable code: the
%! % store's columns are long enough to be computed on several cores
%! [X, y] = class_set(3, 1500, 6, 4);
%! args = {'rbf', 2, 10, 1e-3, 1e-3};
%! ref = cell(1, 7);
%! [ref{:}] = pairtrain(X, y, args{:});
%! for env = {'OMP_NUM_THREADS=1', 'OMP_NUM_THREADS=3', 'KERNELBOX_VECTOR=off'}
%!   r = child_results('pairtrain', 7, env{1}, X, y, args{:});
%!   assert(isequal(r([1:6]), ref([1:6])) && isequal([r{7}.iterations], [ref{7}.iterations]), env{1});
%! end

%!error <Too many input arguments.> pairtrain(1, 1, 'linear', 0, 1, 1, 1, 0, 1)
%!error <Input y must be a real full double vector> pairtrain([1 2 3], single([1 2 2]), 'linear', 0, 1)
%!error <Input C must be a real full double scalar> pairtrain([1 2 3], [1 2 2], 'linear', 0, [1 1])
%!error <Input C must not be negative.> pairtrain([1 2 3], [1 2 2], 'linear', 0, -1)
%!error <Inputs eps and tol must be finite.> pairtrain([1 2 3], [1 2 2], 'linear', 0, 1, 1e-3, NaN)
%!error <positive width> pairtrain([1 2 3], [1 2 2], 'rbf', 0, 1)
