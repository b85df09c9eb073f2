function files = kmdemo_hull_nnls(d)
% KMDEMO_HULL_NNLS  Demo section: non-negative least squares and the distance between the two classes' convex hulls.
%
%   files = kmdemo_hull_nnls(D) takes the struct of KMDEMO.  It fits the
%   malignancy indicator of the training examples by a non-negative
%   combination of the standardised features with POSFIT (checked against
%   Octave's lsqnonneg), and solves the nearest-point problem between the hulls
%   of the two classes in the feature space of an rbf kernel with HULLGAP,
%   printing iterations, the elements of H read and the final bound gap.  It
%   draws the UB/LB histories of both solvers, and the two hulls of a 2-D data
%   set with the nearest points HULLGAP finds (see KMDEMO_PICTURE).

  fprintf('Non-negative least squares with posfit\n');
  A = [d.Xtr', ones(size(d.Xtr, 2), 1)];
  b = double(d.ytr(:) == 1);
  H = A' * A; f = -A' * b;
  tic; xl = lsqnonneg(A, b); tl = toc;
  resl = norm(A * xl - b);
  fprintf('  %-10s %8s %8s %10s %12s %10s %9s\n', 'solver', 'iters', 'flag', 'access', '|Ax - b|', 'nonzeros', 'time [s]');
  fprintf('  %-10s %8s %8s %10s %12.6f %10d %9.4f\n', 'lsqnonneg', '-', '-', '-', resl, nnz(xl), tl);
  nnls_hist = {};
  for s = {'sca', 'scas'}
    tic;
    [x, flag, t, acc, nnls_hist{end + 1}] = posfit(H, f, s{1}, 1e6, -Inf, -Inf, 1e-9, 0);
    tp = toc;
    fprintf('  %-10s %8d %8d %10d %12.6f %10d %9.4f\n', s{1}, t, flag, acc, norm(A * x - b), nnz(x), tp);
  end
  fprintf('  (tolerances: tolKKT = 1e-9, gap tests off; |x - lsqnonneg| = %.2e)\n\n', norm(x - xl));

  fprintf('Nearest points of the two class hulls with hullgap (rbf kernel)\n');
  X = d.Xtr; labels = d.ytr(:);
  n = size(X, 2);
  width = sqrt(size(X, 1));
  s = 3 - 2 * labels;                   % +1 for class 1, -1 for class 2
  H = kernel(X, 'rbf', width);
  H = H .* s; H = H .* s';              % (s*s').*K without s*s': 2*F(alpha) = squared hull distance
  c = zeros(n, 1);
  fprintf('  %d training examples (%d / %d per class), kernel width %.3f\n', n, sum(labels == 1), sum(labels == 2), width);
  fprintf('  %-6s %8s %6s %12s %12s %12s %10s %9s\n', 'solver', 'iters', 'flag', 'access', 'UB - LB', 'distance', 'support', 'time [s]');
  hull_hist = {};
  for name = {'mdm', 'imdm'}
    tic;
    [alpha, flag, t, acc, hull_hist{end + 1}] = hullgap(H, c, labels, name{1}, 1e6, 1e-9, 1e-6, Inf, 0);
    th = toc;
    hist = hull_hist{end};
    gap = hist(2, end) - hist(1, end);
    fprintf('  %-6s %8d %6d %12d %12.3e %12.6f %10d %9.4f\n', name{1}, t, flag, acc, gap, ...
           sqrt(2 * max(hist(2, end), 0)), nnz(alpha), th);
  end
  fprintf('  (access = n*(3 + 2t) for mdm and n*(4 + 2t) for imdm: two columns of H per iteration)\n');

  files = {kmdemo_picture(d, 'hull_nnls_convergence', @() draw_convergence(nnls_hist, hull_hist), [1000 500])};
  files{end + 1} = kmdemo_picture(d, 'hullgap_hulls', @() draw_hulls());
end

function draw_convergence(nnls_hist, hull_hist)
  panels = {nnls_hist, {'sca', 'scas'}, 'posfit: non-negative least squares'
            hull_hist, {'mdm', 'imdm'}, 'hullgap: rbf hull distance, F = distance^2 / 2'};
  colors = [0.8 0 0; 0 0.3 0.8];
  for p = 1:2
    subplot(1, 2, p);
    [hists, names, heading] = panels{p, :};
    h = [];
    for k = 1:2
      t = 1:size(hists{k}, 2) - 1;
      h(end + 1) = semilogx(t, hists{k}(2, 2:end), '-', 'color', colors(k, :), 'linewidth', 1.5);
      hold on;
      h(end + 1) = semilogx(t, hists{k}(1, 2:end), '--', 'color', colors(k, :), 'linewidth', 1.5);
    end
    hold off;
    opt = hists{1}(2, end);
    ylim(opt + [-1 1] * 2 * max(abs(opt), 1e-3));
    legend(h, {[names{1} ' UB'], [names{1} ' LB'], [names{2} ' UB'], [names{2} ' LB']}, 'location', 'southeast');
    title(heading);
    xlabel('iteration');
    ylabel('objective bounds');
  end
end

function draw_hulls()
  % Two point clouds whose hulls do not meet; linear kernel, so the nearest
  % points are X*alpha within each class.
  state = randn('state');
  randn('state', 4);
  X = [randn(2, 25) * 0.8 + [-1.5; 0.5], randn(2, 25) * 0.8 + [1.5; -0.5]];
  randn('state', state);
  labels = [ones(1, 25), 2 * ones(1, 25)]';
  s = 3 - 2 * labels;
  H = X' * X;
  H = H .* s; H = H .* s';
  alpha = hullgap(H, zeros(50, 1), labels, 'imdm', 1e6, 1e-12, 1e-12, Inf, 0);
  p1 = X(:, labels == 1) * alpha(labels == 1);
  p2 = X(:, labels == 2) * alpha(labels == 2);
  colors = [0.8 0 0; 0 0.3 0.8];
  h = [];
  for k = 1:2
    P = X(:, labels == k);
    v = convhull(P(1, :), P(2, :));
    h(end + 1) = plot(P(1, v), P(2, v), '-', 'color', colors(k, :), 'linewidth', 1.5);
    hold on;
    plot(P(1, :), P(2, :), 'o', 'color', colors(k, :), 'markerfacecolor', colors(k, :), 'markersize', 4);
  end
  h(end + 1) = plot([p1(1) p2(1)], [p1(2) p2(2)], 'k-o', 'linewidth', 2, 'markerfacecolor', 'k');
  used = alpha > 1e-9;
  h(end + 1) = plot(X(1, used), X(2, used), 'ks', 'markersize', 10);
  hold off;
  lo = min(X, [], 2) - 0.4;
  hi = max(X, [], 2) + 0.4;
  axis([lo(1) hi(1) lo(2) - 1 hi(2)]);   % room for the legend below the points
  set(gca, 'dataaspectratio', [1 1 1]);
  legend(h, {'hull of class 1', 'hull of class 2', ...
             sprintf('nearest points, distance %.3f', norm(p1 - p2)), 'points with alpha > 0'}, ...
         'location', 'southwest');
  title('hullgap (imdm, linear kernel): nearest points of two convex hulls');
  xlabel('x_1');
  ylabel('x_2');
end
