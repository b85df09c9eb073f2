function bench_svm()
% BENCH_SVM  seqtrain against svm-train and scikit-learn's SVC; neighvote against k-NN peers.
%
%   seqtrain (rbf, sigma 4, C = 10, eps = tol = 1e-3, fixed seed) on the
%   breast-cancer data and on random data, timed in this session (all threads)
%   and in a child session on one thread, against svm-train (-e 0.001, its
%   default cache; the time includes its start and its reading of the data) and
%   SVC.fit timed inside Python.  For each data set the row cache's figures come
%   from bench's seqtrain_stats: kernel values the training used (kercnt) and
%   computed, the share of row requests the cache served, its peak size, and how
%   much the process grew.
  here = fileparts(mfilename('fullpath'));
  addpath(here);
  root = fileparts(here);
  stats = fullfile(fileparts(fileparts(which('seqtrain'))), 'bin', 'seqtrain_stats');
  sigma = 4; C = 10; tol = 1e-3;
  old_seed = getenv('SEQTRAIN_SEED');
  setenv('SEQTRAIN_SEED', '5');

  raw = dlmread(fullfile(root, 'data', 'breast_cancer.csv'), ',', 1, 0);
  X = raw(:, 1:end-1)'; I = 2 - raw(:, end)';
  sets = {{'breast cancer 30 x 569', (X - mean(X, 2)) ./ std(X, 0, 2), I}};
  for spec = {{3000, 0.5, 17}, {1500, 0.25, 19}, {12000, 0.5, 21}}
    [n, shift, seed] = spec{1}{:};
    randn('seed', seed); rand('seed', seed);
    I = 1 + (rand(1, n) > 0.5);
    sets{end+1} = {sprintf('random 10 x %d, shift %.1f', n, 2 * shift), randn(10, n) + shift * (3 - 2 * I), I};
  end

  printf('seqtrain, rbf sigma %g (gamma %g), C = %g, eps = tol = %g; ratios = seqtrain / peer\n', ...
         sigma, 1 / (2 * sigma^2), C, tol);
  printf('  %-28s %8s %8s %8s %6s %7s %6s %11s %11s %6s %7s %7s\n', 'data', 'seqtrain', '1 thread', ...
         'svm-trn', 'ratio', 'SVC', 'ratio', 'kercnt', 'computed', 'hits', 'cacheMB', 'growMB');
  for s = 1:numel(sets)
    [name, X, I] = sets{s}{:};
    [d, n] = size(X);
    t_seq = Inf;
    for r = 1:3
      t0 = tic(); seqtrain(X, I, 'rbf', sigma, C, tol, tol); t_seq = min(t_seq, toc(t0));
    end
    t_one = one_thread_seconds(sprintf('seqtrain(a, b, ''rbf'', %g, %g, %g, %g)', sigma, C, tol, tol), X, I);
    [~, t_lib] = svm_libsvm_train(X, I, 'rbf', sigma, C, tol);
    values = [d; n; X(:); I(:)];
    t_svc = NaN;
    if n >= 3000 && n != 1500
      t_svc = peer_seconds('svc', values, sigma, C, tol);
    end
    cache = cache_figures(stats, values, sigma, C, tol, '');
    printf('  %-28s %8.3f %8.3f %8.3f %6.2f %7.3f %6.2f %11d %11d %6.3f %7.1f %7.1f\n', name, t_seq, t_one, ...
           t_lib, t_seq / t_lib, t_svc, t_seq / t_svc, cache(1), cache(2), cache(3), cache(4), cache(5));
    if n == 12000
      small = cache_figures(stats, values, sigma, C, tol, 'SEQTRAIN_CACHE_MB=4 ');
      printf('  %-28s with a cache limit of 4 MB: kercnt %d, computed %d, cache %.1f MB, process grew %.1f MB\n', ...
             '', small(1), small(2), small(4), small(5));
    end
  end
  setenv('SEQTRAIN_SEED', old_seed);

  randn('seed', 18);
  T = randn(20, 5000); Q = randn(20, 1000); L = 1 + (sum(T(1:3, :)) > 0); K = 5;
  p = neighvote(Q, T, L, K);
  t_plugin = Inf;
  for r = 1:3
    t0 = tic(); p = neighvote(Q, T, L, K); t_plugin = min(t_plugin, toc(t0));
  end
  t_one = one_thread_seconds('neighvote(a, b, c, 5)', Q, T, L);
  t_octave = Inf;
  for r = 1:3
    t0 = tic();
    D = sum(Q .^ 2, 1)' + sum(T .^ 2, 1) - 2 * (Q' * T);
    [~, order] = sort(D, 2);
    pr = mode(L(order(:, 1:K)), 2)';
    t_octave = min(t_octave, toc(t0));
  end
  t_knn = peer_seconds('knn', [20; 5000; T(:); L(:); 1000; Q(:)], K);
  printf('\nneighvote, 5000 training / 1000 query / 20-D, K = %d: %.4f s (1 thread %.4f s)\n', K, t_plugin, t_one);
  printf('  vectorised Octave k-NN %.4f s, ratio %.3f, agreement %.1f%%\n', t_octave, t_plugin / t_octave, ...
         100 * mean(p == pr));
  printf('  scikit-learn KNeighborsClassifier fit + predict %.4f s, ratio %.2f\n', t_knn, t_plugin / t_knn);
end

% [kercnt computed hit-rate cache-MB growth-MB] from seqtrain_stats, NaN without it.
function f = cache_figures(stats, values, sigma, C, tol, env)
  f = NaN(1, 5);
  if !exist(stats, 'file')
    return;
  end
  file = [tempname() '.bin'];
  fid = fopen(file, 'w');
  fwrite(fid, values, 'double');
  fclose(fid);
  [status, out] = system(sprintf('%s%s %s %g %g %g', env, stats, file, sigma, C, tol));
  unlink(file);
  if status == 0
    f = sscanf(out, '%f')';
  end
end
