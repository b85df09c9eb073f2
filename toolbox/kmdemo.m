function kmdemo(datafile, outdir)
% KMDEMO  The toolbox's main job on the breast-cancer data.
%
%   kmdemo reads the Wisconsin diagnostic breast-cancer data, standardises its
%   30 features, holds out every fourth example as a test split and runs each
%   demo section of the toolbox on it: kernel evaluation, classification,
%   model selection, the exact, linear and approximate machines side by side
%   on 20,000 made-up examples, and the QP solvers; one section classifies the three
%   cultivars of the wine data (wine.csv, found like the breast-cancer file),
%   one predicts the disease progression of the diabetes data (diabetes.csv,
%   found alike) and draws a regression and a novelty detector on small
%   made-up sets.  Tables go to the console; the pictures (decision regions,
%   class hulls, solver convergence, the cross-validation heat-map, the
%   regression tube, the novelty boundary, accuracy against time of the
%   exact, linear and approximate machines) appear on the screen when there is
%   one.
%
%   kmdemo(DATAFILE) reads DATAFILE instead of the copy beside this file (or,
%   without one, data/breast_cancer.csv).  kmdemo(DATAFILE, OUTDIR) writes the
%   pictures as PNG files to OUTDIR (created if needed), also without a
%   display, and names them at the end.
%
%   Example:
%     addpath('build/octave'); kmdemo('data/breast_cancer.csv', 'build/demo')

  if nargin < 1 || isempty(datafile)
    datafile = fullfile(fileparts(mfilename('fullpath')), 'breast_cancer.csv');
    if ~exist(datafile, 'file')
      datafile = fullfile('data', 'breast_cancer.csv');
    end
  end
  d.outdir = '';
  if nargin >= 2
    d.outdir = outdir;
    if ~exist(outdir, 'dir')
      mkdir(outdir);
    end
  end
  raw = dlmread(datafile, ',', 1, 0);
  X = raw(:, 1:end-1)';              % 30 x 569, one example per column
  labels = 1 + raw(:, end)';         % malignant (0) -> 1, benign (1) -> 2
  mu = mean(X, 2);
  sd = std(X, 0, 2);
  X = (X - mu) ./ sd;

  test = false(1, size(X, 2));
  test(4:4:end) = true;
  d.X = X;
  d.labels = labels;
  d.Xtr = X(:, ~test);
  d.ytr = labels(~test);
  d.Xte = X(:, test);
  d.yte = labels(test);

  fprintf('Breast-cancer data: %d examples, %d features (standardised); %d for training, %d held out.\n\n', ...
         size(X, 2), size(X, 1), size(d.Xtr, 2), size(d.Xte, 2));
  sections = {'kmdemo_kernels', 'kmdemo_classify', 'kmdemo_multiclass', 'kmdemo_regression', 'kmdemo_grid', ...
              'kmdemo_scale', 'kmdemo_hull_nnls', 'kmdemo_svm_qp'};
  files = {};
  for k = 1:numel(sections)
    files = [files, feval(sections{k}, d)];
    fprintf('\n');
  end
  files = files(~cellfun(@isempty, files));
  if ~isempty(files)
    fprintf('Pictures:\n');
    fprintf('  %s\n', files{:});
  end
end
