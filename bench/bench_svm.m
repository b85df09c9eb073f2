function bench_svm()
% BENCH_SVM  seqtrain against svm-train, neighvote against a vectorised Octave k-NN.
  here = fileparts(mfilename('fullpath'));
  addpath(here);
  root = fileparts(here);

  raw = dlmread(fullfile(root, 'data', 'breast_cancer.csv'), ',', 1, 0);
  X = raw(:, 1:end-1)'; I = 2 - raw(:, end)';
  X = (X - mean(X, 2)) ./ std(X, 0, 2);
  sigma = 4; C = 10; tol = 1e-3;
  printf('seqtrain vs svm-train, rbf (sigma = %g, gamma = %g), C = %g, tolerance %g\n', ...
         sigma, 1 / (2 * sigma^2), C, tol);
  printf('  %-28s %10s %10s %7s %14s %14s %14s\n', 'data', 'seqtrain s', 'svm-train s', 'ratio', ...
         'kernel evals', 'dual seqtrain', 'dual svm-train');
  compare('breast cancer 30 x 569', X, I, sigma, C, tol);

  randn('seed', 17); rand('seed', 17);
  n = 3000;
  I = 1 + (rand(1, n) > 0.5);
  X = randn(10, n) + 0.5 * (3 - 2 * I);
  compare('random overlapping 10 x 3000', X, I, sigma, C, tol);

  randn('seed', 18);
  T = randn(20, 5000); Q = randn(20, 1000); L = 1 + (sum(T(1:3, :)) > 0); K = 5;
  t0 = tic(); p = neighvote(Q, T, L, K); t_plugin = toc(t0);
  t0 = tic();
  D = sum(Q .^ 2, 1)' + sum(T .^ 2, 1) - 2 * (Q' * T);
  [~, order] = sort(D, 2);
  nb = L(order(:, 1:K));
  pr = mode(nb, 2)';
  t_octave = toc(t0);
  printf('\nneighvote vs vectorised Octave k-NN, 5000 training / 1000 query / 20-D, K = %d\n', K);
  printf('  neighvote %.3f s, Octave %.3f s, ratio %.2f, agreement %.1f%%\n', t_plugin, t_octave, ...
         t_plugin / t_octave, 100 * mean(p == pr));
end

function compare(name, X, I, sigma, C, tol)
  t0 = tic();
  [a, ~, ~, kercnt] = seqtrain(X, I, 'rbf', sigma, C, tol, tol);
  t_seq = toc(t0);
  D = svm_dual_objective(X, I, 'rbf', sigma, a);
  [Dl, t_lib] = svm_libsvm_train(X, I, 'rbf', sigma, C, tol);
  printf('  %-28s %10.3f %10.3f %7.2f %14d %14.6f %14.6f\n', name, t_seq, t_lib, t_seq / t_lib, ...
         kercnt, D, Dl);
end
