function files = kmdemo_regression(d)
% KMDEMO_REGRESSION  Demo section: regression on the diabetes data, a regression tube and a novelty boundary.
%
%   files = kmdemo_regression(D) reads the diabetes data (442 patients, 10
%   baseline measurements, the disease's progression one year later) from
%   diabetes.csv beside this file or, without one, from data/diabetes.csv;
%   standardises the features, holds out every fourth patient, chooses C, the
%   rbf width and epsilon of kmtrain's regression with KMGRID on the rest and
%   prints the held-out error beside that of a linear least-squares fit and
%   of the training mean.  It then draws (see KMDEMO_PICTURE) the regression
%   of a noisy sine with its tube f +/- epsilon and its support vectors, and
%   the boundary f = 0 of kmtrain's novelty detector on two clouds of points
%   with scattered outliers among them.  D is the struct KMDEMO builds (only
%   its outdir is used).

  file = fullfile(fileparts(mfilename('fullpath')), 'diabetes.csv');
  if ~exist(file, 'file')
    file = fullfile('data', 'diabetes.csv');
  end
  raw = dlmread(file, ',', 1, 0);
  X = raw(:, 1:end-1)';
  X = (X - mean(X, 2)) ./ std(X, 0, 2);
  t = raw(:, end)';
  test = mod(1:size(X, 2), 4) == 0;
  Xtr = X(:, ~test); ttr = t(~test);
  Xte = X(:, test); tte = t(test);
  % Targets in units of their spread: one grid of C and epsilon fits any scale.
  mu = mean(ttr);
  sd = std(ttr);
  ztr = (ttr - mu) / sd;

  fprintf('Regression: diabetes data, %d patients, %d features (standardised), progression after a year; %d for training, %d held out\n', ...
         size(X, 2), size(X, 1), size(Xtr, 2), size(Xte, 2));
  Cs = [0.3 1 3 10];
  widths = [2 4 8 16];
  epsilons = [0.1 0.5];
  t0 = tic();
  [mse, best] = kmgrid(Xtr, ztr, Cs, widths, 5, 1, 'type', 'regression', 'epsilons', epsilons);
  secs = toc(t0);
  fprintf('  kmgrid, 5 folds over %d C x %d widths x %d epsilons (targets scaled to unit spread), %.2f s: C = %g, width = %g, epsilon = %g\n', ...
         numel(Cs), numel(widths), numel(epsilons), secs, best(1), best(2), best(3));
  model = kmtrain(Xtr, ztr, 'rbf', best(2), best(1), 'type', 'regression', 'epsilon', best(3));
  kernel_fit = mu + sd * kmpredict(model, Xte);
  A = [Xtr', ones(numel(ttr), 1)];
  linear_fit = [Xte', ones(numel(tte), 1)] * (A \ ttr');
  baseline = mean((mu - tte) .^ 2);
  names = {'training mean', 'linear least squares', sprintf('kmtrain rbf (%d SVs)', size(model.sv, 2))};
  errors = [baseline, mean((linear_fit' - tte) .^ 2), mean((kernel_fit - tte) .^ 2)];
  fprintf('  %-28s %14s %10s %18s\n', 'held out', 'mean sq. error', 'rms error', 'variance explained');
  for k = 1:3
    fprintf('  %-28s %14.1f %10.1f %17.1f%%\n', names{k}, errors(k), sqrt(errors(k)), 100 * (1 - errors(k) / baseline));
  end

  % A fixed sample that leaves the caller's generators as they were.
  state = {rand('state'), randn('state')};
  rand('state', 3);
  randn('state', 3);
  x = linspace(0, 2 * pi, 150);
  z = sin(x) + 0.2 * randn(1, 150);
  blobs = [0.5 * randn(2, 100) + [-1.5; -1], 0.6 * randn(2, 100) + [1.5; 1]];
  outliers = 8 * rand(2, 15) - 4;
  rand('state', state{1});
  randn('state', state{2});

  curve = kmtrain(x, z, 'rbf', 0.8, 10, 'type', 'regression', 'epsilon', 0.2);
  files = {kmdemo_picture(d, 'kmtrain_regression', @() draw_tube(curve, x, z))};

  P = [blobs, outliers];
  nu = 0.1;
  detector = kmtrain(P, [], 'rbf', 1, [], 'type', 'novelty', 'nu', nu);
  files{end + 1} = kmdemo_picture(d, 'kmtrain_novelty', @() draw_novelty(detector, P, size(blobs, 2)));
end

function draw_tube(model, x, z)
  u = linspace(min(x), max(x), 400);
  f = kmpredict(model, u);
  e = model.epsilon;
  h(1) = plot(x, z, '.', 'color', [0.3 0.3 0.3], 'markersize', 8);
  hold on;
  h(2) = plot(u, sin(u), '-', 'color', [0.3 0.7 0.3], 'linewidth', 1);
  h(3) = plot(u, f, 'b-', 'linewidth', 2);
  h(4) = plot(u, f + e, 'b--');
  plot(u, f - e, 'b--');
  sv = ismember(x, model.sv);
  h(5) = plot(x(sv), z(sv), 'ro', 'markersize', 7);
  hold off;
  legend(h, {'data: sin(x) + noise', 'sin(x)', 'fitted f', 'f \pm \epsilon', 'support vector'}, 'location', 'southwest');
  title(sprintf('kmtrain regression, rbf \\sigma = %g, C = 10, \\epsilon = %g: %d of %d points are support vectors', ...
                model.arg, e, nnz(sv), numel(x)));
  xlabel('x');
  ylabel('z');
  axis([min(x), max(x), -2, 2]);
end

function draw_novelty(model, P, inliers)
  u = linspace(-4.5, 4.5, 181);
  v = u;
  [U, V] = meshgrid(u, v);
  [~, f] = kmpredict(model, [U(:)'; V(:)']);
  flag = kmpredict(model, P);
  flagged = flag < 0;
  injected = (1:size(P, 2)) > inliers;
  contour(u, v, reshape(f, size(U)), [0 0], 'k-', 'linewidth', 2);
  hold on;
  h(1) = plot(P(1, ~injected), P(2, ~injected), '.', 'color', [0 0.3 0.8], 'markersize', 10);
  h(2) = plot(P(1, injected), P(2, injected), 'x', 'color', [0.85 0 0], 'markersize', 8, 'linewidth', 2);
  h(3) = plot(P(1, flagged), P(2, flagged), 'o', 'color', [0.85 0.4 0], 'markersize', 9);
  hold off;
  legend(h, {'inlier (two clouds)', 'injected outlier', 'flagged by the model (f < 0)'}, 'location', 'southoutside');
  title(sprintf('kmtrain novelty, rbf \\sigma = %g, \\nu = %g: f = 0 (black); flagged %d of %d outliers, %d of %d inliers', ...
                model.arg, model.nu, nnz(flagged & injected), nnz(injected), nnz(flagged & ~injected), inliers));
  xlabel('x_1');
  ylabel('x_2');
  axis equal;
  axis([-4.5 4.5 -4.5 4.5]);
end
