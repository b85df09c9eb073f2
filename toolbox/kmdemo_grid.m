function files = kmdemo_grid(d)
% KMDEMO_GRID  Demo section: choosing C and the rbf width by cross-validation.
%
%   files = kmdemo_grid(D) runs KMGRID with 5 folds on the training split
%   D.Xtr/D.ytr over a grid of C and rbf widths, prints the accuracy table,
%   trains dualtrain with the best pair and reports its accuracy on the held-out
%   split D.Xte/D.yte, and draws the table as a heat-map (see KMDEMO_PICTURE).
%   D is the struct KMDEMO builds.

  Cs = [0.1 1 10 100 1000];
  widths = [1 2 4 8 16 32];
  t0 = tic();
  [acc, best] = kmgrid(d.Xtr, d.ytr, Cs, widths, 5);
  secs = toc(t0);
  fprintf('Model selection with kmgrid: 5-fold cross-validated accuracy [%%] of dualtrain (rbf), %.1f s\n', secs);
  fprintf('  %10s', 'C \ width');
  fprintf(' %7g', widths);
  fprintf('\n');
  for i = 1:numel(Cs)
    fprintf('  %10g', Cs(i));
    fprintf(' %7.1f', 100 * acc(i, :));
    fprintf('\n');
  end
  [alpha, bias] = dualtrain(d.Xtr, d.ytr, 'rbf', best(2), best(1));
  f = featmap(d.Xte, alpha .* (3 - 2 * d.ytr(:)), bias, d.Xtr, 'rbf', best(2));
  test_acc = mean((f >= 0) == (d.yte == 1));
  fprintf('  best: C = %g, width = %g; trained on the whole split: test accuracy %.1f%%\n', ...
         best(1), best(2), 100 * test_acc);
  files = {kmdemo_picture(d, 'kmgrid_accuracy', @() draw_heatmap(acc, best, Cs, widths))};
end

function draw_heatmap(acc, best, Cs, widths)
  imagesc(100 * acc);
  % From pale yellow (worst) to a middle blue (best): the numbers stay legible.
  t = linspace(0, 1, 64)';
  colormap((1 - t) * [1 1 0.8] + t * [0.4 0.65 0.95]);
  cb = colorbar();
  ylabel(cb, 'cross-validated accuracy [%]');
  set(gca, 'xtick', 1:numel(widths), 'xticklabel', arrayfun(@num2str, widths, 'UniformOutput', false), ...
           'ytick', 1:numel(Cs), 'yticklabel', arrayfun(@num2str, Cs, 'UniformOutput', false));
  hold on;
  for i = 1:numel(Cs)
    for j = 1:numel(widths)
      text(j, i, sprintf('%.1f', 100 * acc(i, j)), 'horizontalalignment', 'center');
    end
  end
  j = find(widths == best(2));
  i = find(Cs == best(1));
  plot(j + 0.45 * [-1 1 1 -1 -1], i + 0.45 * [-1 -1 1 1 -1], 'r-', 'linewidth', 2);
  hold off;
  title(sprintf('kmgrid, 5 folds of the training split: best (red) C = %g, \\sigma = %g', best(1), best(2)));
  xlabel('rbf width \sigma');
  ylabel('C (box bound)');
end
