function kmdemo_hull_nnls(d)
% KMDEMO_HULL_NNLS  Demo section: non-negative least squares and the distance
% between the two classes' convex hulls.
%
%   kmdemo_hull_nnls(D) takes the struct of KMDEMO.  It fits the malignancy
%   indicator of the training examples by a non-negative combination of the
%   standardised features with POSFIT (checked against Octave's lsqnonneg),
%   and solves the nearest-point problem between the hulls of the two classes
%   in the feature space of an rbf kernel with HULLGAP, printing iterations,
%   the elements of H read and the final bound gap.

  printf('Non-negative least squares with posfit\n');
  A = [d.Xtr', ones(columns(d.Xtr), 1)];
  b = double(d.ytr(:) == 1);
  H = A' * A; f = -A' * b;
  tic; xl = lsqnonneg(A, b); tl = toc;
  resl = norm(A * xl - b);
  printf('  %-10s %8s %8s %10s %12s %10s %9s\n', 'solver', 'iters', 'flag', 'access', '|Ax - b|', 'nonzeros', 'time [s]');
  printf('  %-10s %8s %8s %10s %12.6f %10d %9.4f\n', 'lsqnonneg', '-', '-', '-', resl, nnz(xl), tl);
  for s = {'sca', 'scas'}
    tic;
    [x, flag, t, acc] = posfit(H, f, s{1}, 1e6, -Inf, -Inf, 1e-9, 0);
    tp = toc;
    printf('  %-10s %8d %8d %10d %12.6f %10d %9.4f\n', s{1}, t, flag, acc, norm(A * x - b), nnz(x), tp);
  end
  printf('  (tolerances: tolKKT = 1e-9, gap tests off; |x - lsqnonneg| = %.2e)\n\n', norm(x - xl));

  printf('Nearest points of the two class hulls with hullgap (rbf kernel)\n');
  X = d.Xtr; labels = d.ytr(:);
  n = columns(X);
  width = sqrt(rows(X));
  K = kernel(X, 'rbf', width);
  s = 3 - 2 * labels;                   % +1 for class 1, -1 for class 2
  H = (s * s') .* K;                    % 2*F(alpha) = squared hull distance
  c = zeros(n, 1);
  printf('  %d training examples (%d / %d per class), kernel width %.3f\n', n, sum(labels == 1), sum(labels == 2), width);
  printf('  %-6s %8s %6s %12s %12s %12s %10s %9s\n', 'solver', 'iters', 'flag', 'access', 'UB - LB', 'distance', 'support', 'time [s]');
  for name = {'mdm', 'imdm'}
    tic;
    [alpha, flag, t, acc, hist] = hullgap(H, c, labels, name{1}, 1e6, 1e-9, 1e-6, Inf, 0);
    th = toc;
    gap = hist(2, end) - hist(1, end);
    printf('  %-6s %8d %6d %12d %12.3e %12.6f %10d %9.4f\n', name{1}, t, flag, acc, gap, ...
           sqrt(2 * max(hist(2, end), 0)), nnz(alpha), th);
  end
  printf('  (access = n*(3 + 2t) for mdm and n*(4 + 2t) for imdm: two columns of H per iteration)\n');
end
