function files = kmdemo_multiclass(d)
% KMDEMO_MULTICLASS  Demo section: three classes on the wine data with kmtrain and kmpredict.
%
%   files = kmdemo_multiclass(D) reads the wine data (178 wines of three
%   cultivars, 13 chemical measurements) from wine.csv beside this file or,
%   without one, from data/wine.csv; standardises the features, holds out
%   every fourth wine, trains kmtrain (rbf, one machine per pair of cultivars,
%   with probabilities) on the rest and reports the held-out accuracy, the
%   confusion matrix and the mean probability given to the true cultivar.  It
%   then draws the decision regions and support vectors of kmtrain on two
%   standardised features, flavanoids and colour intensity (see
%   KMDEMO_PICTURE).  D is the struct KMDEMO builds (only its outdir is used).

  file = fullfile(fileparts(mfilename('fullpath')), 'wine.csv');
  if ~exist(file, 'file')
    file = fullfile('data', 'wine.csv');
  end
  raw = dlmread(file, ',', 1, 0);
  X = raw(:, 1:end-1)';
  X = (X - mean(X, 2)) ./ std(X, 0, 2);
  labels = raw(:, end)' + 1;          % cultivars 0, 1, 2 -> 1, 2, 3
  test = mod(1:size(X, 2), 4) == 0;
  Xtr = X(:, ~test); ytr = labels(~test);
  Xte = X(:, test); yte = labels(test);

  sigma = 2; C = 10;
  fprintf('Three classes: wine data, %d wines of 3 cultivars, %d features (standardised); %d for training, %d held out\n', ...
         size(X, 2), size(X, 1), size(Xtr, 2), size(Xte, 2));
  t0 = tic();
  model = kmtrain(Xtr, ytr, 'rbf', sigma, C, 'probability', true);
  secs = toc(t0);
  [pred, ~, prob] = kmpredict(model, Xte);
  fprintf('  kmtrain rbf sigma=%g C=%g, 3 pair machines with sigmoids: %d support vectors, %.3f s\n', ...
         sigma, C, size(model.sv, 2), secs);
  fprintf('  held-out accuracy %.1f%%; mean probability of the true cultivar %.3f\n', 100 * mean(pred == yte), ...
         mean(prob(sub2ind(size(prob), yte, 1:numel(yte)))));
  confusion = accumarray([yte(:), pred(:)], 1, [3 3]);
  fprintf('  confusion matrix (rows: true cultivar, columns: predicted)\n');
  fprintf('  %10s %6d %6d %6d\n', '', 0:2);
  for c = 1:3
    fprintf('  %10s %6d %6d %6d\n', sprintf('cultivar %d', c - 1), confusion(c, :));
  end

  feats = [7 10];
  names = {'flavanoids (standardised)', 'colour intensity (standardised)'};
  P = Xtr(feats, :);
  flat = kmtrain(P, ytr, 'rbf', 1, C);
  u = linspace(-2.2, 3.2, 217);
  v = linspace(-2, 3.6, 225);
  [U, V] = meshgrid(u, v);
  region = reshape(kmpredict(flat, [U(:)'; V(:)']), size(U));
  acc = mean(kmpredict(flat, Xte(feats, :)) == yte);
  sv = ismember(P', flat.sv', 'rows');
  files = {kmdemo_picture(d, 'kmtrain_regions', @() draw_regions(u, v, region, P, ytr, sv, names, ...
             sprintf('kmtrain, 3 cultivars, rbf \\sigma = 1, C = %g: %d SVs, test accuracy %.1f%%', ...
                     C, nnz(sv), 100 * acc)))};
end

function draw_regions(u, v, region, P, labels, sv, names, heading)
  imagesc(u, v, region, [1 3]);
  colormap([1 0.82 0.82; 0.84 0.95 0.82; 0.82 0.88 1]);
  axis xy;
  hold on;
  colours = [0.8 0 0; 0.1 0.55 0.1; 0 0.3 0.8];
  marks = 'o^s';
  for c = 1:3
    h(c) = plot(P(1, labels == c), P(2, labels == c), marks(c), 'color', colours(c, :), ...
                'markerfacecolor', colours(c, :), 'markersize', 4);
  end
  h(4) = plot(P(1, sv), P(2, sv), 'ko', 'markersize', 9);
  hold off;
  legend(h, {'cultivar 0', 'cultivar 1', 'cultivar 2', 'support vector'}, 'location', 'eastoutside');
  title(heading);
  xlabel(names{1});
  ylabel(names{2});
end
