% kmtrain/kmpredict against LIBSVM's svm-train/svm-predict (one-vs-one): the
% same pair machines (dual objectives), the same votes, and probabilities near
% those of svm-predict -b 1 (its internal folds differ, so they are compared,
% not asserted equal).

%!shared wine
%! addpath(fullfile(pwd, 'bench'));
%! raw = dlmread(fullfile('data', 'wine.csv'), ',', 1, 0);
%! wine = {(raw(:, 1:13)' - mean(raw(:, 1:13)', 2)) ./ std(raw(:, 1:13)', 0, 2), raw(:, 14)'};

%!test
%! % wine with rbf; five shifted classes with odd labels, poly kernel and
%! % per-class C (svm-train's -wLABEL weights); examples sorted by label so
%! % that svm-train takes the pairs in kmtrain's order
%! randn('seed', 12);
%! L5 = repelem([-1 0 2 5 9], 24);
%! X5 = randn(3, 120) + 1.2 * [cos(L5); sin(L5); 0 * L5];
%! cases = {wine{:}, 'rbf', 2, 10, 10, ''
%!          X5, L5, 'poly', [2 1], [1 2 0.5 1 3], 1, '-w-1 1 -w0 2 -w2 0.5 -w5 1 -w9 3'};
%! for c = 1:rows(cases)
%!   [X, L, ker, arg, C, Cl, weights] = cases{c, :};
%!   test = mod(1:numel(L), 4) == 0;
%!   model = kmtrain(X(:, ~test), L(~test), ker, arg, C, 1e-8, 1e-6);
%!   file = [tempname() '.model'];
%!   duals = svm_libsvm_train(X(:, ~test), L(~test), ker, arg, Cl, 1e-6, file, weights);
%!   agree = mean(kmpredict(model, X(:, test)) == svm_libsvm_predict(file, X(:, test), false));
%!   assert(agree >= 0.99, sprintf('case %d: labels agree on %.3f', c, agree));
%!   for k = 1:numel(duals)
%!     a = model.coef(:, k);
%!     D = svm_dual_objective(model.sv(:, a ~= 0), 1 + (a(a ~= 0) < 0), ker, arg, abs(a(a ~= 0)));
%!     assert(abs(D - duals(k)) / abs(duals(k)) < 1e-4, sprintf('case %d pair %d: %.10g vs %.10g', c, k, D, duals(k)));
%!   end
%!   model = kmtrain(X(:, ~test), L(~test), ker, arg, C, 'probability', true);
%!   svm_libsvm_train(X(:, ~test), L(~test), ker, arg, Cl, 1e-3, file, [weights ' -b 1']);
%!   [~, p_lib] = svm_libsvm_predict(file, X(:, test), true);
%!   unlink(file);
%!   [~, ~, p] = kmpredict(model, X(:, test));
%!   assert(sum(p), ones(1, nnz(test)), 1e-12);
%!   assert(all(p(:) >= 0));
%!   printf('case %d: probabilities differ from svm-predict -b 1 by %.4f on average\n', c, mean(abs(p(:) - p_lib(:))));
%! end

%!test
%! % two classes: the trainer's machine and decision, per-example and per-class
%! % C, the caller's seed in force and restored
%! randn('seed', 4);
%! X = randn(2, 60); L = 5 - 7 * (X(1, :) + 0.5 * randn(1, 60) > 0);   % -2 is class 1
%! Cs = {10, 1 + mod(1:60, 3), [0.5 4]};
%! old = getenv('SEQTRAIN_SEED');
%! unwind_protect
%!   setenv('SEQTRAIN_SEED', '31');
%!   for c = 1:2 * numel(Cs)
%!     solver = {'seqtrain', 'dualtrain'}{1 + (c > numel(Cs))};
%!     C = Cs{1 + mod(c - 1, numel(Cs))};
%!     [a, b, ~] = feval(solver, X, 1 + (L == 5), 'rbf', 1, C);
%!     f = featmap(X, a .* (1 - 2 * (L' == 5)), b, X, 'rbf', 1);
%!     [pred, dec] = kmpredict(kmtrain(X, L, 'rbf', 1, C, 'solver', solver), X);
%!     assert(isequal(pred, 5 - 7 * (f >= 0)));
%!     assert(dec, -f, 1e-12);   % positive for the second class (label 5), the trainer's f for the first
%!     assert(getenv('SEQTRAIN_SEED'), '31');
%!   end
%! unwind_protect_cleanup
%!   setenv('SEQTRAIN_SEED', old);
%! end_unwind_protect
%! % n = m = 2: the bound is read per class, whatever the order of examples
%! assert(kmtrain([1 -1], [2 1], 'linear', 0, [0.2 10]).coef, [-0.2; 0.2]);
%! % logical labels are the classes false and true, kept logical
%! ml = kmtrain([1 -1 2], [true false true], 'linear', 0, 1);
%! md = kmtrain([1 -1 2], [1 0 1], 'linear', 0, 1);
%! assert(ml.labels, [false; true]);
%! assert(rmfield(ml, 'labels'), rmfield(md, 'labels'));

%!test
%! % votes with f = 0 going to the pair's first class, ties to the lowest
%! % label; coupling recovers probabilities the pairs agree with exactly
%! model = struct('labels', [4; 7; 9], 'ker', 'linear', 'arg', 0, 'sv', zeros(2, 0), ...
%!                'coef', zeros(0, 3), 'bias', [0; -1; -1], 'sigmoid', []);
%! cases = {[0; -1; -1], 9; [1; -1; 1], 4; [-1; 1; -1], 4; [0; 0; 1], 4; [-1; 1; 0], 7};
%! for c = 1:rows(cases)
%!   model.bias = cases{c, 1};
%!   assert(kmpredict(model, [0; 0]), cases{c, 2}, sprintf('case %d', c));
%! end
%! p = [0.5; 0.3; 0.2];
%! r = p([1 1 2]) ./ (p([1 1 2]) + p([2 3 3]));
%! model.sigmoid = [zeros(3, 1), log(1 ./ r - 1)];
%! [~, ~, q] = kmpredict(model, zeros(2, 4));
%! assert(q, repmat(p, 1, 4), 1e-12);

%!test
%! % bad input: each a message naming the problem
%! X = [0 1 2 3; 0 1 0 1]; L = [1 1 2 3];
%! good = kmtrain(X, L, 'linear', 0, 1);
%! bad = @(field, value) setfield(good, field, value);
%! cases = {@() kmtrain(X, ones(1, 4), 'linear', 0, 1), 'one class only \(1\)'
%!          @() kmtrain(X, 'abcd', 'linear', 0, 1), 'labels must hold n \(4\) labels'   % a char row is one label
%!          @() kmtrain(X, [1 NaN 2 3], 'linear', 0, 1), 'labels must hold'
%!          @() kmtrain(X, [1 Inf 2 3], 'linear', 0, 1), 'labels must hold'
%!          @() kmtrain(X, L(1:3), 'linear', 0, 1), 'labels must hold'
%!          @() kmtrain([X(:, 1:3), [0; NaN]], L, 'linear', 0, 1), 'X must be a real double'
%!          @() kmtrain(X, L, 'linear', 0, [1 2]), 'C must hold 1, m \(3'
%!          @() kmtrain(X, L, 'linear', 0, -1), 'C must hold'
%!          @() kmtrain(X, L, 'linear', 0, 1, 'prob', true), '''probability'' \(true or false\), ''solver'''
%!          @() kmtrain(X, L, 'linear', 0, 1, 'solver', 'smo'), '''solver'' \(''dualtrain'''
%!          @() kmtrain(X, L, 'linear', 0, 1, 1e-3, 1e-3, 1), 'eps and tol are the only'
%!          @() kmtrain(X, L, 'gauss', 1, 1), 'Improper kernel identifier'   % names in any case: 'RBF' is rbf
%!          @() kmtrain(X, L, 'rbf', 0, 1), 'rbf width must be a positive'
%!          @() kmtrain(X, L, 'Rbf', -1, 1), 'rbf width must be a positive'
%!          @() kmtrain(X, L, 'sigmoid', [1 Inf], 1), 'sigmoid gain and offset must be finite'
%!          @() kmtrain(X', L, 'linear', 0, 1), 'match the transpose: transpose X, or pass ''ObservationsIn'', ''rows'''
%!          @() kmtrain(X, L, 'linear', 0, 1, 'ObservationsIn', 'rows'), 'transpose X, or pass ''ObservationsIn'', ''columns'''
%!          @() kmtrain(X, L, 'linear', 0, 1, 'observationsin', 'row'), 'ObservationsIn must be ''columns'' or ''rows'''
%!          @() kmtrain(X, L, 'linear', 0, 1, 'ClassWeights', 'even'), 'ClassWeights must be ''balanced'''
%!          @() kmtrain(X, L, 'linear', 0, 1, 'ClassWeights', [1 2]), 'ClassWeights must be ''balanced'' or hold m \(3\)'
%!          @() kmtrain(X, {'a', 'b', 'a', NaN}, 'linear', 0, 1), 'labels must hold numbers, logical values'
%!          @() kmpredict(good, X', 'ObservationsIn', 'cols'), 'ObservationsIn must be'
%!          @() kmpredict(good, X'), 'its transpose has: transpose X, or pass ''ObservationsIn'', ''rows'''
%!          @() kmpredict(setfield(bad('ker', 'rbf'), 'arg', 0), X), 'rbf width'
%!          @() kmpredict(rmfield(good, 'bias'), X), 'no field bias'
%!          @() kmpredict(bad('coef', [good.coef; 0 0 0]), X), 'model.coef must be \d+ x 3'
%!          @() kmpredict(bad('bias', [NaN; 0; 0]), X), 'model.bias must hold 3 finite'
%!          @() kmpredict(bad('labels', [3; 2; 1]), X), 'ascending order'
%!          @() kmpredict(bad('ker', 'gauss'), X), 'model.ker must be'
%!          @() kmpredict(bad('sv', good.sv(1, :)), X), 'X must have 1 rows'
%!          @() kmpredict(bad('sigmoid', [1 2]), X), 'model.sigmoid must be empty or 3 x 2'
%!          @() kmpredict(good, [X; X]), 'X must have 2 rows, as the training data'
%!          @() kmpredict(good, single(X)), 'X must be a real double'
%!          @() kmpredict(42, X), 'model must be the struct'
%!          'good', 'no sigmoids for probabilities'};
%! for c = 1:rows(cases)
%!   try
%!     if ischar(cases{c, 1})
%!       [~, ~, p] = kmpredict(good, X);
%!     else
%!       cases{c, 1}();
%!     end
%!     error('case %d: no error', c);
%!   catch err
%!     assert(! isempty(regexp(err.message, ['^(kmtrain|kmpredict|seqtrain|dualtrain): .*' cases{c, 2}], 'once')), ...
%!            sprintf('case %d: %s', c, err.message));
%!   end
%! end

%!test
%! % sparse data gives the model and predictions of full data, for every type
%! % (rbf on more than 16 rows forms its distances from dot products: other
%! % bits, so the rbf models here have 16 rows)
%! randn('seed', 6); rand('seed', 6);
%! X = sprandn(16, 80, 0.3); L = 1 + mod(1:80, 3); z = full(sum(X)) + 0.1 * randn(1, 80);
%! args = {{L, 'rbf', 2, 10}, {z, 'rbf', 2, 10, 'type', 'regression'}, {[], 'linear', 0, [], 'type', 'novelty', 'nu', 0.3}};
%! for a = 1:numel(args)
%!   ms = kmtrain(X, args{a}{:});
%!   mf = kmtrain(full(X), args{a}{:});
%!   assert(issparse(ms.sv) && isequal(full(ms.sv), mf.sv) && isequal(ms.coef, mf.coef) && isequal(ms.bias, mf.bias));
%!   [ps, ds] = kmpredict(ms, X);
%!   [pf, df] = kmpredict(mf, full(X));
%!   assert(isequal(ps, pf) && isequal(ds, df));
%! end
%! assert(isequal(kmgrid(X, L, [1 10], [1 2], 4, 1), kmgrid(full(X), L, [1 10], [1 2], 4, 1)));
