% seqtrain against LIBSVM's svm-train (C-SVC): the dual objective
% sum(alpha) - alpha'*H*alpha/2 reached in one cold run agrees with svm-train's
% optimum.  svm-train prints the minimised objective, the negation of this.

%!shared tight_rel
%! addpath(fullfile(pwd, 'bench'));
%! tight_rel = 1e-4;

%!test
%! % breast-cancer data, standardised, rbf
%! raw = dlmread(fullfile('data', 'breast_cancer.csv'), ',', 1, 0);
%! X = raw(:, 1:end-1)'; I = 2 - raw(:, end)';
%! X = (X - mean(X, 2)) ./ std(X, 0, 2);
%! for C = [1 10]
%!   a = seqtrain(X, I, 'rbf', 4, C, 1e-8, 1e-6);
%!   D = svm_dual_objective(X, I, 'rbf', 4, a);
%!   Dl = svm_libsvm_train(X, I, 'rbf', 4, C, 1e-6);
%!   assert((Dl - D) / abs(Dl) < tight_rel, sprintf('C = %g: %.10g vs %.10g', C, D, Dl));
%! end

%!test
%! % a few dozen random overlapping two-class sets of varied size, kernel and C
%! rand('seed', 42); randn('seed', 42);
%! kers = {'linear', 'poly', 'rbf'}; args = {0, [2 1], 1.5};
%! worst = 0;
%! for t = 1:36
%!   n = 30 + mod(11 * t, 91); d = 2 + mod(t, 5);
%!   I = 1 + (rand(1, n) > 0.4);
%!   X = randn(d, n) + 0.5 * (3 - 2 * I);
%!   k = 1 + mod(t, 3);
%!   C = [0.3 1 5 20](1 + mod(t, 4));
%!   a = seqtrain(X, I, kers{k}, args{k}, C, 1e-8, 1e-6);
%!   assert(all(a >= 0 & a <= C));
%!   assert(abs(a' * (3 - 2 * I')) < 1e-8);
%!   D = svm_dual_objective(X, I, kers{k}, args{k}, a);
%!   Dl = svm_libsvm_train(X, I, kers{k}, args{k}, C, 1e-6);
%!   rel = (Dl - D) / abs(Dl);
%!   assert(rel < tight_rel, sprintf('%s n=%d C=%g: %.10g vs %.10g', kers{k}, n, C, D, Dl));
%!   worst = max(worst, rel);
%! end

%!test
%! % default tolerances land within the tolerance's reach of the optimum
%! randn('seed', 3); rand('seed', 3);
%! I = 1 + (rand(1, 80) > 0.5); X = randn(3, 80) + 0.6 * (3 - 2 * I);
%! a = seqtrain(X, I, 'rbf', 1, 10);
%! D = svm_dual_objective(X, I, 'rbf', 1, a);
%! Dl = svm_libsvm_train(X, I, 'rbf', 1, 10, 1e-3);
%! assert(abs(Dl - D) / abs(Dl) < 1e-2);

%!test
%! % per-example bounds: doubling C of one class equals per-class C
%! randn('seed', 8); rand('seed', 8);
%! I = 1 + (rand(1, 40) > 0.5); X = randn(2, 40) + 0.5 * (3 - 2 * I);
%! Cv = 1 + (I == 1);
%! a1 = seqtrain(X, I, 'linear', 0, [2 1], 1e-8, 1e-6);
%! a2 = seqtrain(X, I, 'linear', 0, Cv, 1e-8, 1e-6);
%! assert(all(a1 <= Cv' + 1e-15) && all(a2 <= Cv' + 1e-15));
%! D1 = svm_dual_objective(X, I, 'linear', 0, a1);
%! D2 = svm_dual_objective(X, I, 'linear', 0, a2);
%! assert(D1, D2, 1e-5 * abs(D1));

%!test
%! % decision values from seqtrain's bias agree with featmap when it is built
%! if exist('featmap') == 3
%!   randn('seed', 9); rand('seed', 9);
%!   I = 1 + (rand(1, 30) > 0.5); X = randn(2, 30) + (3 - 2 * I);
%!   [a, b] = seqtrain(X, I, 'rbf', 1, 10);
%!   f = featmap(X, a .* (3 - 2 * I'), b, X, 'rbf', 1);
%!   K = exp(-(sum(X.^2)' + sum(X.^2) - 2 * X' * X) / 2);
%!   assert(f(:), K * (a .* (3 - 2 * I')) + b, 1e-10);
%! end

%!test
%! % Zero tolerances cannot be met in floating point; training still ends (on
%! % this data the steps would otherwise go on for ever) and says why.
%! randn('seed', 5);
%! X = [randn(2, 15) + 0.5, randn(2, 15) - 0.5];
%! I = [ones(1, 15), 2 * ones(1, 15)];
%! [out, a, b] = evalc('seqtrain(X, I, ''rbf'', 1, 10, 0, 0)');
%! assert(all(isfinite(a)) && isfinite(b));
%! assert(! isempty(strfind(out, 'Training stopped after')));
%! [out, a, b] = evalc('lintrain(X(1, :), I, 10, 0, -1)');
%! assert(all(isfinite(a)) && isfinite(b));
