function kmdemo_classify(d)
% KMDEMO_CLASSIFY  Demo section: classifiers on the breast-cancer split.
%
%   kmdemo_classify(D) trains an rbf SVM with seqtrain on D.Xtr/D.ytr, takes its
%   decision values on D.Xte with featmap and reports test accuracy, support
%   vectors and kernel evaluations; classifies the same split with neighvote
%   for a few K; trains lintrain on one informative feature; prints a table.
%   D is the struct kmdemo builds (fields Xtr, ytr, Xte, yte; labels 1/2).

  printf('Classification (%d training, %d test examples)\n', columns(d.Xtr), columns(d.Xte));
  printf('  %-30s %9s %6s %12s %8s\n', 'method', 'test acc', 'SVs', 'kernel evals', 'seconds');

  sigma = 4; C = 10;
  t0 = tic();
  [alpha, bias, nsv, kercnt] = seqtrain(d.Xtr, d.ytr, 'rbf', sigma, C);
  secs = toc(t0);
  coef = alpha .* (3 - 2 * d.ytr(:));
  if exist('featmap') == 3
    f = featmap(d.Xte, coef, bias, d.Xtr, 'rbf', sigma);
  else
    f = (kernel(d.Xte, d.Xtr, 'rbf', sigma) * coef)' + bias;
  end
  pred = 2 - (f(:)' >= 0);
  printf('  %-30s %8.1f%% %6d %12d %8.3f\n', sprintf('seqtrain rbf sigma=%g C=%g', sigma, C), ...
         100 * mean(pred == d.yte), nsv, kercnt, secs);

  for K = [1 5 15]
    t0 = tic();
    pred = neighvote(d.Xte, d.Xtr, d.ytr, K);
    printf('  %-30s %8.1f%% %6s %12s %8.3f\n', sprintf('neighvote K=%d', K), ...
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
  printf('  %-30s %8.1f%% %6d %12d %8.3f\n', sprintf('lintrain feature %d, C=1', feat), ...
         100 * mean(pred == d.yte), nsv, kercnt, secs);
end
