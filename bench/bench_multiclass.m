function bench_multiclass()
% BENCH_MULTICLASS  kmtrain + kmpredict against svm-train + svm-predict (one-vs-one).
%
%   On the wine data (3 classes, 13 x 178, standardised, rbf sigma 2, C = 10;
%   trained and classified on all of it) and on a random 10-class problem
%   (20 x 5000 for training and another 5000 to classify, unit normal noise
%   around class centres of normal coordinates times 1 or 0.5, the second with
%   most examples support vectors; rbf sigma 4, C = 10), eps = tol = 1e-3 (svm-train -e 0.001): seconds of training and
%   of prediction, best of three, without and with probabilities (kmtrain's
%   'probability' against svm-train -b 1 and svm-predict -b 1).  The peers'
%   times are those of their processes, with start and reading of the data
%   files; ours those of the calls in this session.  Also printed: the share of
%   labels both predict alike and the mean absolute difference of the
%   probabilities.  Also the handwritten digits of scikit-learn (8 x 8 pixels
%   scaled to [0, 1]; the first 1200 for training, the other 597 to
%   classify; rbf sigma 2), and SVC.fit's time (best of three, cache 256 MB)
%   for training without probabilities, with the ratio to the faster peer;
%   and the first 3000 Fashion-MNIST training images where Debian's
%   dataset-fashion-mnist is installed (pixels scaled to [0, 1], 2000 for
%   training and 1000 to classify, rbf sigma 8).  Last, training alone on
%   the first 20000 Fashion-MNIST images against SVC.fit, one run each (the
%   sizes from MULTICLASS_BENCH_FASHION: '20000 60000' adds all 60000
%   training images, 0 leaves the row out).
  here = fileparts(mfilename('fullpath'));
  addpath(here);
  root = fileparts(here);
  raw = dlmread(fullfile(root, 'data', 'wine.csv'), ',', 1, 0);
  X = raw(:, 1:end-1)';
  X = (X - mean(X, 2)) ./ std(X, 0, 2);
  sets = {{'wine 13 x 178, 3 classes', X, raw(:, end)', X, 2}};
  [Xd, Ld] = digits();
  if ~isempty(Xd)
    sets{end + 1} = {'digits 64 x 1200, 10 classes', Xd(:, 1:1200), Ld(1:1200), Xd(:, 1201:end), 2};
  end
  [Xf, Lf] = fashion(3000);
  if ~isempty(Xf)
    sets{end + 1} = {'fashion 784 x 2000, 10 classes', Xf(:, 1:2000), Lf(1:2000), Xf(:, 2001:end), 8};
  end
  for spread = [1 0.5]
    randn('seed', 23); rand('seed', 23);
    centres = spread * randn(20, 10);
    L = sort(randi(10, 1, 5000));   % svm-train's classes in ascending order: ties go alike
    Lt = randi(10, 1, 5000);
    sets{end + 1} = {sprintf('random 20 x 5000, spread %.1f', spread), centres(:, L) + randn(20, 5000), L, ...
                     centres(:, Lt) + randn(20, 5000), 4};
  end
  C = 10; tol = 1e-3;
  file = [tempname() '.model'];

  printf('kmtrain/kmpredict (rbf, C = %g, eps = tol = %g) against svm-train/svm-predict; ratio = ours / peer\n', C, tol);
  printf('  %-30s %5s %8s %9s %8s %6s %9s %8s %6s %7s %7s\n', 'data', 'prob', 'kmtrain', 'svm-train', 'SVC', 'ratio', ...
         'kmpredict', 'svm-pred', 'ratio', 'agree', 'mean|dp|');
  for s = 1:numel(sets)
    [name, X, L, Xt, sigma] = sets{s}{:};
    for probability = [false true]
      opts = {};
      if probability
        opts = {'probability', true};
      end
      t_train = best_of_three(@() kmtrain(X, L, 'rbf', sigma, C, tol, tol, opts{:}));
      model = kmtrain(X, L, 'rbf', sigma, C, tol, tol, opts{:});
      outs = cell(1, 2 + probability);
      t_pred = best_of_three(@() kmpredict(model, Xt), numel(outs));
      [outs{:}] = kmpredict(model, Xt);
      t_lib = Inf;
      t_libpred = Inf;
      for r = 1:3
        [~, t] = svm_libsvm_train(X, L, 'rbf', sigma, C, tol, file, sprintf('-b %d', probability));
        t_lib = min(t_lib, t);
        [pred, prob, t] = svm_libsvm_predict(file, Xt, probability);
        t_libpred = min(t_libpred, t);
      end
      t_svc = NaN;
      if ~probability
        t_svc = peer_seconds('svc', [rows(X); columns(X); X(:); L(:)], sigma, C, tol, 256);
      end
      dp = NaN;
      if probability
        dp = mean(abs(outs{3}(:) - prob(:)));
        % svm-predict -b 1 labels by the highest probability: compare with that
        [~, best] = max(outs{3}, [], 1);
        outs{1} = model.labels(best)';
      end
      printf('  %-30s %5s %8.3f %9.3f %8.3f %6.2f %9.3f %8.3f %6.2f %6.1f%% %7.4f\n', name, ...
             {'no', 'yes'}{1 + probability}, t_train, t_lib, t_svc, t_train / min(t_lib, t_svc), t_pred, t_libpred, ...
             t_pred / t_libpred, 100 * mean(outs{1} == pred), dp);
    end
  end
  unlink(file);
  fashion_rows();
end

function fashion_rows()
  % Training alone on the first n Fashion-MNIST images (rbf sigma 8, C = 10,
  % tol 1e-3) against SVC.fit, the faster peer on these images; one run each,
  % the peer's takes minutes.  MULTICLASS_BENCH_FASHION lists the sizes
  % (default 20000; '20000 60000' adds all training images; 0 leaves it out).
  sizes = str2num(getenv('MULTICLASS_BENCH_FASHION'));
  if isempty(getenv('MULTICLASS_BENCH_FASHION'))
    sizes = 20000;
  end
  sizes = sizes(sizes > 0);
  if isempty(sizes)
    return;
  end
  [X, L] = fashion(max(sizes));
  if isempty(X)
    return;
  end
  printf('\nkmtrain against SVC.fit (cache 256 MB) on Fashion-MNIST, 10 classes, rbf sigma 8, C = 10, tol 1e-3, one run each\n');
  for n = sizes
    Xn = X(:, 1:n);
    Ln = L(1:n);
    t0 = tic();
    kmtrain(Xn, Ln, 'rbf', 8, 10, 1e-3, 1e-3, 'verbose', false);
    t = toc(t0);
    t_svc = peer_seconds('svc', [784; n; Xn(:); Ln(:)], 8, 10, 1e-3, 256, 1);
    printf('  %6d images: kmtrain %8.2f s, SVC %8.2f s, ratio %.3f\n', n, t, t_svc, t / t_svc);
  end
end

function [X, L] = digits()
  % scikit-learn's handwritten digits (1797 images of 8 x 8 pixels, 0..16)
  % as 64 x 1797 values in [0, 1] and their labels 0..9; empty without it.
  file = [tempname() '.csv'];
  [status, ~] = system(sprintf(['/usr/bin/python3 -c "import numpy as np; from sklearn.datasets import load_digits; ' ...
                                'd = load_digits(); np.savetxt(''%s'', np.column_stack([d.data / 16, d.target]), ' ...
                                'delimiter='','')" 2>/dev/null'], file));
  X = [];
  L = [];
  if status == 0
    raw = dlmread(file, ',');
    X = raw(:, 1:64)';
    L = raw(:, 65)';
    unlink(file);
  end
end

function [X, L] = fashion(n)
  % The first n training images of Fashion-MNIST (Debian's dataset-fashion-mnist)
  % as 784 x n values in [0, 1] and their labels 0..9; empty without it.
  X = [];
  L = [];
  folder = '/usr/share/datasets/fashion-mnist';
  if ~exist(fullfile(folder, 'train-images-idx3-ubyte.gz'), 'file')
    return;
  end
  tmp = tempname();
  mkdir(tmp);
  f = gunzip(fullfile(folder, 'train-images-idx3-ubyte.gz'), tmp);
  fid = fopen(f{1}, 'r', 'b');
  fread(fid, 4, 'int32');   % magic number and sizes
  X = fread(fid, [784 n], 'uint8=>double') / 255;
  fclose(fid);
  f = gunzip(fullfile(folder, 'train-labels-idx1-ubyte.gz'), tmp);
  fid = fopen(f{1}, 'r', 'b');
  fread(fid, 2, 'int32');
  L = fread(fid, n, 'uint8=>double')';
  fclose(fid);
  confirm_recursive_rmdir(false, 'local');
  rmdir(tmp, 's');
end

function t = best_of_three(run, nout)
  if nargin < 2
    nout = 1;
  end
  outs = cell(1, nout);
  t = Inf;
  for r = 1:3
    t0 = tic();
    [outs{:}] = run();
    t = min(t, toc(t0));
  end
end
