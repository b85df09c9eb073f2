function bench_dualtrain(varargin)
% BENCH_DUALTRAIN  dualtrain against svm-train and scikit-learn's SVC, side by side.
%
%   bench_dualtrain()                       every case
%   bench_dualtrain('large', false)         without the 50000-example case
%   bench_dualtrain('solver', 'seqtrain')   another trainer of the same call shape
%
%   The environment variable DUALTRAIN_BENCH_LARGE=0 also leaves out the 50000
%   case.  Without a built dualtrain the trainer is seqtrain (its sweep starts
%   seeded with SEQTRAIN_SEED=5), and the columns only dualtrain's statistics
%   fill stay NaN; kercnt is then seqtrain's count of kernel values used.
%
%   Two-class cases, all rbf, C = 10, tol = 1e-3 (eps = tol):
%     breast cancer  the 569 x 30 data standardised, sigma 4, labels as bench_svm;
%     random n x 10 (shift s)  I = 1 + (rand(1, n) > 0.5),
%                    X = randn(10, n) + s * (3 - 2*I): the class centres lie at
%                    +s and -s in every coordinate, 2s apart, as in bench_svm
%                    (whose rows print the separation 2s); s = 0.6, sigma 2 for
%                    3000, 12000 and 50000 examples;
%     overlap 1500 x 10  the same with s = 0.25 (centres 0.5 apart), sigma
%                    sqrt(5) (gamma 0.1, svm-train's default 1/d).
%   For each: our seconds (best of 3 calls in this session), svm-train's as a
%   process, data file read included (-e tol, with -m 256 to match our cache,
%   and with its default cache), SVC.fit's inside Python (cache_size = 256,
%   tol), ratio = ours / the fastest peer, iterations of ours and of svm-train
%   (its #iter), kernel values we computed, the share of column requests the
%   cache served, our peak cache MB, and the relative difference of the
%   minimised dual objective 0.5 a'Qa - e'a, ours (computed here from Alpha)
%   against the one svm-train prints (negative where ours is lower).
%   svm-train's printed objective carries the rounding of its single-precision
%   kernel cache, some 1e-8 relative, so the last column also gives the
%   difference to the objective at svm-train's multipliers, read from its
%   model and computed here in double precision.
%   Peers are timed once, not best of 3, on the 50000 case.
%
%   Then ten classes through kmtrain (one-vs-one, as svm-train trains them)
%   and kmpredict against svm-train/svm-predict and SVC, with the share of
%   held-out labels both predict alike; and a 5 x 6 kmgrid (C = 10.^(-1:3),
%   widths 2.^(0:5), 5 folds) on the breast-cancer data against svm-train
%   -v 5 run once per grid cell, each whole grid timed once.
  here = fileparts(mfilename('fullpath'));
  addpath(here);
  root = fileparts(here);
  opts = struct('large', ! strcmp(getenv('DUALTRAIN_BENCH_LARGE'), '0'), 'solver', '');
  for k = 1:2:numel(varargin)
    opts.(varargin{k}) = varargin{k + 1};
  end
  solver = opts.solver;
  if isempty(solver)
    solver = 'seqtrain';
    if exist('dualtrain') == 3
      solver = 'dualtrain';
    end
  end
  train = str2func(solver);
  try   % seqtrain gives six results, no statistics
    [~, ~, ~, ~, ~, ~, probe] = train([0 1 2 3], [1 1 2 2], 'linear', 0, 1);
  catch
  end
  has_stats = exist('probe', 'var') && isstruct(probe);
  C = 10; tol = 1e-3;
  old_seed = getenv('SEQTRAIN_SEED');
  setenv('SEQTRAIN_SEED', '5');
  restore = onCleanup(@() setenv('SEQTRAIN_SEED', old_seed));

  tunables = getenv('GLIBC_TUNABLES');
  huge = {'without', 'with'}{1 + ! isempty(strfind(tunables, 'glibc.malloc.hugetlb=1'))};
  printf('Octave started %s glibc.malloc.hugetlb=1 (GLIBC_TUNABLES="%s"); %d threads\n', huge, tunables, nproc());

  raw = dlmread(fullfile(root, 'data', 'breast_cancer.csv'), ',', 1, 0);
  Xb = raw(:, 1:end-1)'; Ib = 2 - raw(:, end)';
  Xb = (Xb - mean(Xb, 2)) ./ std(Xb, 0, 2);
  sets = {{'breast cancer 569 x 30', Xb, Ib, 4}};
  randoms = {{3000, 0.6, 17, 2, 'random'}, {1500, 0.25, 19, sqrt(5), 'overlap'}, {12000, 0.6, 21, 2, 'random'}};
  if opts.large
    randoms{end + 1} = {50000, 0.6, 25, 2, 'random'};
  end
  for r = randoms
    [n, shift, seed, sigma, kind] = r{1}{:};
    randn('seed', seed); rand('seed', seed);
    I = 1 + (rand(1, n) > 0.5);
    sets{end + 1} = {sprintf('%s %d x 10, +-%.2g', kind, n, shift), randn(10, n) + shift * (3 - 2 * I), I, sigma};
  end

  printf('%s (rbf, C = %g, tol = %g) against svm-train -e %g and SVC(tol = %g); ratio = ours / fastest peer\n', ...
         solver, C, tol, tol, tol);
  printf('  %-26s %7s %7s %7s %7s %5s %6s %6s %10s %5s %7s %9s %9s\n', 'data', 'ours', 'svm-trn', 'default', 'SVC', ...
         'ratio', 'iter', 'lib it', 'kernels', 'hits', 'cacheMB', 'rel obj', 'vs alpha');
  printf('  %-26s %7s %7s %7s %7s\n', '', '', '-m 256', '-m 100', 'cache256');
  file = [tempname() '.model'];
  for s = 1:numel(sets)
    [name, X, I, sigma] = sets{s}{:};
    [d, n] = size(X);
    runs = 3 - 2 * (n > 20000);
    t_ours = Inf;
    res = cell(1, 6 + has_stats);
    for r = 1:3
      t0 = tic(); [res{:}] = train(X, I, 'rbf', sigma, C, tol, tol); t_ours = min(t_ours, toc(t0));
    end
    st = struct('iterations', NaN, 'column_requests', NaN, 'column_hits', NaN, 'cache_peak_mb', NaN);
    if has_stats
      st = res{7};
    end
    t_lib = Inf; t_def = Inf;
    for r = 1:runs
      [dual, t, ~, iters] = svm_libsvm_train(X, I, 'rbf', sigma, C, tol, file, '-m 256');
      t_lib = min(t_lib, t);
      [~, t] = svm_libsvm_train(X, I, 'rbf', sigma, C, tol);
      t_def = min(t_def, t);
    end
    t_svc = peer_seconds('svc', [d; n; X(:); I(:)], sigma, C, tol, 256, runs);
    ours = -svm_dual_objective(X, I, 'rbf', sigma, res{1});
    lib = -svm_dual_objective(X, I, 'rbf', sigma, svm_libsvm_model(file, X).alpha);
    printf('  %-26s %7.3f %7.3f %7.3f %7.3f %5.2f %6d %6d %10d %5.3f %7.1f %9.2e %9.2e\n', name, t_ours, t_lib, ...
           t_def, t_svc, t_ours / min([t_lib, t_def, t_svc]), st.iterations, iters, res{4}, ...
           st.column_hits / st.column_requests, st.cache_peak_mb, (ours + dual) / abs(dual), (ours - lib) / abs(lib));
    printf('  %-26s %d support vectors (%d at C); svm-train printed %.6f, %.6f at its multipliers\n', '', ...
           res{3}, sum(res{1} >= C), -dual, lib);
  end
  unlink(file);
  if ! opts.large
    printf('  (the 50000 x 10 case is left out)\n');
  end

  ten_classes(solver, C, tol);
  grid_row(Xb, Ib);
end

% Ten classes of 256-D examples, cluster centres plus unit noise (400
% training and 100 held-out examples a class), through kmtrain and kmpredict.
function ten_classes(solver, C, tol)
  randn('seed', 31); rand('seed', 31);
  centres = 0.25 * randn(256, 10);
  L = repelem(1:10, 400);   % svm-train numbers classes by first appearance: in order, ties go alike
  Lt = repelem(1:10, 100);
  X = centres(:, L) + randn(256, columns(L));
  Xt = centres(:, Lt) + randn(256, columns(Lt));
  sigma = 16;
  % kmtrain chooses its pair trainer once it takes 'solver'; until then it trains with seqtrain.
  opts = {'solver', solver};
  try
    kmtrain([0 1 2 3], [1 1 2 2], 'rbf', 1, 1, opts{:});
  catch
    opts = {};
  end
  used = {'seqtrain', solver}{1 + ! isempty(opts)};
  t_train = Inf; t_pred = Inf; t_lib = Inf; t_libpred = Inf;
  file = [tempname() '.model'];
  for r = 1:3
    t0 = tic(); model = kmtrain(X, L, 'rbf', sigma, C, tol, tol, opts{:}); t_train = min(t_train, toc(t0));
    t0 = tic(); pred = kmpredict(model, Xt); t_pred = min(t_pred, toc(t0));
    [~, t] = svm_libsvm_train(X, L, 'rbf', sigma, C, tol, file, '-m 256');
    t_lib = min(t_lib, t);
    [lib, ~, t] = svm_libsvm_predict(file, Xt, false);
    t_libpred = min(t_libpred, t);
  end
  unlink(file);
  t_svc = peer_seconds('svc', [256; columns(L); X(:); L(:)], sigma, C, tol, 256);
  printf('\nkmtrain (pairs by %s) + kmpredict, 10 classes, 256 x 4000 training, 1000 held out, rbf sigma %g, C = %g, tol = %g\n', ...
         used, sigma, C, tol);
  printf('  training: kmtrain %.3f s, svm-train -m 256 %.3f s, SVC.fit %.3f s; ratio %.2f to the faster peer\n', ...
         t_train, t_lib, t_svc, t_train / min(t_lib, t_svc));
  printf('  prediction: kmpredict %.3f s, svm-predict %.3f s; %d support vectors\n', t_pred, t_libpred, columns(model.sv));
  printf('  held-out labels alike %.1f%%; accuracy ours %.1f%%, svm-train %.1f%%\n', 100 * mean(pred(:) == lib(:)), ...
         100 * mean(pred(:) == Lt(:)), 100 * mean(lib(:) == Lt(:)));
end

% kmgrid's 5 x 6 grid, 5 folds, against svm-train -v 5 once per cell (eps =
% tol = 1e-3, kmgrid's defaults); both whole grids timed once.
function grid_row(X, I)
  Cs = 10 .^ (-1:3); widths = 2 .^ (0:5);
  t0 = tic(); [acc, best] = kmgrid(X, I, Cs, widths, 5); t_grid = toc(t0);
  lib = zeros(numel(Cs), numel(widths));
  t_lib = 0;
  for i = 1:numel(Cs)
    for j = 1:numel(widths)
      [~, t, out] = svm_libsvm_train(X, I, 'rbf', widths(j), Cs(i), 1e-3, '', '-m 256 -v 5');
      t_lib += t;
      lib(i, j) = str2double(regexp(out, 'Cross Validation Accuracy = ([0-9.]+)%', 'tokens', 'once'){1}) / 100;
    end
  end
  [top, at] = max(lib(:));
  [i, j] = ind2sub(size(lib), at);
  printf('\nkmgrid, breast cancer 569 x 30, %d x %d grid (C = 10.^(-1:3), widths 2.^(0:5)), 5 folds\n', ...
         numel(Cs), numel(widths));
  printf('  kmgrid %.2f s, svm-train -v 5 per cell %.2f s (ratio %.2f)\n', t_grid, t_lib, t_grid / t_lib);
  printf('  best: kmgrid C = %g, width %g (%.1f%%); svm-train C = %g, width %g (%.1f%%); mean |accuracy difference| %.2f%%\n', ...
         best(1), best(2), 100 * max(acc(:)), Cs(i), widths(j), 100 * top, 100 * mean(abs(acc(:) - lib(:))));
end
