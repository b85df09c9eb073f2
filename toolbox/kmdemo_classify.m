function files = kmdemo_classify(d)
% KMDEMO_CLASSIFY  Demo section: classifiers on the breast-cancer split.
%
%   files = kmdemo_classify(D) trains an rbf SVM with seqtrain on D.Xtr/D.ytr,
%   takes its decision values on D.Xte with featmap and reports test accuracy,
%   support vectors and kernel evaluations; classifies the same split with
%   neighvote for a few K; trains lintrain on one informative feature; prints
%   a table.  It then draws, on two standardised features, the decision
%   regions and support vectors of seqtrain and the regions of neighvote for
%   K = 1 and 15 (see KMDEMO_PICTURE).  D is the struct kmdemo builds (fields
%   Xtr, ytr, Xte, yte; labels 1/2).

  fprintf('Classification (%d training, %d test examples)\n', size(d.Xtr, 2), size(d.Xte, 2));
  fprintf('  %-30s %9s %6s %12s %8s\n', 'method', 'test acc', 'SVs', 'kernel evals', 'seconds');

  sigma = 4; C = 10;
  t0 = tic();
  [alpha, bias, nsv, kercnt] = seqtrain(d.Xtr, d.ytr, 'rbf', sigma, C);
  secs = toc(t0);
  coef = alpha .* (3 - 2 * d.ytr(:));
  f = featmap(d.Xte, coef, bias, d.Xtr, 'rbf', sigma);
  pred = 2 - (f(:)' >= 0);
  fprintf('  %-30s %8.1f%% %6d %12d %8.3f\n', sprintf('seqtrain rbf sigma=%g C=%g', sigma, C), ...
         100 * mean(pred == d.yte), nsv, kercnt, secs);

  for K = [1 5 15]
    t0 = tic();
    pred = neighvote(d.Xte, d.Xtr, d.ytr, K);
    fprintf('  %-30s %8.1f%% %6s %12s %8.3f\n', sprintf('neighvote K=%d', K), ...
           100 * mean(pred == d.yte), '-', '-', toc(t0));
  end

  % The single most informative feature: largest gap between class means.
  gap = abs(mean(d.Xtr(:, d.ytr == 1), 2) - mean(d.Xtr(:, d.ytr == 2), 2));
  [~, feat] = max(gap);
  x = d.Xtr(feat, :);
  t0 = tic();
  [alpha, bias, nsv, kercnt] = lintrain(x, d.ytr, 1, 1e-3, 1e-3);
  secs = toc(t0);
  w = sum(alpha' .* (3 - 2 * d.ytr) .* x);
  pred = 2 - (w * d.Xte(feat, :) + bias >= 0);
  fprintf('  %-30s %8.1f%% %6d %12d %8.3f\n', sprintf('lintrain feature %d, C=1', feat), ...
         100 * mean(pred == d.yte), nsv, kercnt, secs);

  % Two features a reader can picture: mean texture and worst concave points.
  feats = [2 28];
  names = {'mean texture (standardised)', 'worst concave points (standardised)'};
  P = d.Xtr(feats, :);
  sigma2 = 1; C2 = 10;
  [alpha, bias] = seqtrain(P, d.ytr, 'rbf', sigma2, C2, 1e-3, 1e-3);
  sv = alpha > 1e-9;
  u = linspace(-2.5, 3.5, 241);
  v = linspace(-2, 3, 201);
  [U, V] = meshgrid(u, v);
  Q = [U(:)'; V(:)'];
  F = reshape(featmap(Q, alpha .* (3 - 2 * d.ytr(:)), bias, P, 'rbf', sigma2), size(U));
  acc = mean((featmap(d.Xte(feats, :), alpha .* (3 - 2 * d.ytr(:)), bias, P, 'rbf', sigma2) >= 0) == (d.yte == 1));
  files = {kmdemo_picture(d, 'seqtrain_regions', @() draw_svm(u, v, F, P, d.ytr, sv, names, ...
             sprintf('seqtrain, rbf \\sigma = %g, C = %g: %d SVs, test accuracy %.1f%%', ...
                     sigma2, C2, nnz(sv), 100 * acc)))};
  files{end + 1} = kmdemo_picture(d, 'neighvote_regions', @() draw_knn(u, v, Q, P, d, feats, names), [1000 500]);
end

function draw_svm(u, v, F, P, labels, sv, names, heading)
  draw_regions(u, v, F < 0);
  hold on;
  contour(u, v, F, [-1 1], 'linestyle', '--', 'linecolor', [0.3 0.3 0.3]);
  contour(u, v, F, [0 0], 'linecolor', 'k', 'linewidth', 2);
  h = draw_points(P, labels);
  h(3) = plot(P(1, sv), P(2, sv), 'ko', 'markersize', 9);
  % Contour groups have no legend entry of their own: stand-ins.
  h(4) = plot(NaN, NaN, 'k-', 'linewidth', 2);
  h(5) = plot(NaN, NaN, '--', 'color', [0.3 0.3 0.3]);
  hold off;
  legend(h, {'malignant', 'benign', 'support vector', 'boundary f = 0', 'margins f = \pm1'}, ...
         'location', 'eastoutside');
  title(heading);
  xlabel(names{1});
  ylabel(names{2});
end

function draw_knn(u, v, Q, P, d, feats, names)
  K = [1 15];
  for k = 1:2
    subplot(1, 2, k);
    region = reshape(neighvote(Q, P, d.ytr, K(k)), numel(v), numel(u)) == 2;
    acc = mean(neighvote(d.Xte(feats, :), P, d.ytr, K(k)) == d.yte);
    draw_regions(u, v, region);
    hold on;
    h = draw_points(P, d.ytr);
    hold off;
    title(sprintf('neighvote, K = %d: test accuracy %.1f%%', K(k), 100 * acc));
    xlabel(names{1});
    ylabel(names{2});
    if k == 1
      legend(h, {'malignant', 'benign'}, 'location', 'northeast');
    end
  end
end

function draw_regions(u, v, benign)
  % Pale red where class 1 (malignant) is predicted, pale blue for class 2.
  imagesc(u, v, double(benign), [0 1]);
  colormap([1 0.82 0.82; 0.82 0.88 1]);
  axis xy;
end

function h = draw_points(P, labels)
  h(1) = plot(P(1, labels == 1), P(2, labels == 1), 'o', 'color', [0.8 0 0], ...
              'markerfacecolor', [0.8 0 0], 'markersize', 3);
  h(2) = plot(P(1, labels == 2), P(2, labels == 2), 's', 'color', [0 0.3 0.8], ...
              'markerfacecolor', [0 0.3 0.8], 'markersize', 3);
end
