function kmdemo(datafile)
% KMDEMO  The toolbox's main job on the breast-cancer data.
%
%   kmdemo(DATAFILE) reads the Wisconsin diagnostic breast-cancer data
%   (default 'data/breast_cancer.csv'), standardises its 30 features, holds out
%   every fourth example as a test split and runs each demo section of the
%   toolbox on it: kernel evaluation, classification, and the QP solvers.
%
%   Example:
%     addpath('build/octave'); kmdemo('data/breast_cancer.csv')

  if nargin < 1
    datafile = fullfile('data', 'breast_cancer.csv');
  end
  raw = dlmread(datafile, ',', 1, 0);
  X = raw(:, 1:end-1)';              % 30 x 569, one example per column
  labels = 2 - raw(:, end)';         % malignant -> 1, benign -> 2
  mu = mean(X, 2);
  sd = std(X, 0, 2);
  X = (X - mu) ./ sd;

  test = false(1, columns(X));
  test(4:4:end) = true;
  d.X = X;
  d.labels = labels;
  d.Xtr = X(:, !test);
  d.ytr = labels(!test);
  d.Xte = X(:, test);
  d.yte = labels(test);

  printf('Breast-cancer data: %d examples, %d features (standardised); %d for training, %d held out.\n\n', ...
         columns(X), rows(X), columns(d.Xtr), columns(d.Xte));
  sections = {'kmdemo_kernels', 'kmdemo_classify', 'kmdemo_hull_nnls', 'kmdemo_svm_qp'};
  for k = 1:numel(sections)
    if exist(sections{k}, 'file')
      feval(sections{k}, d);
      printf('\n');
    end
  end
end
