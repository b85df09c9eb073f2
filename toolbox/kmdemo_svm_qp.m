function files = kmdemo_svm_qp(d)
% KMDEMO_SVM_QP  The SVM dual solved by the QP plug-ins (demo section of KMDEMO).
%
%   kmdemo_svm_qp(D) takes the training split D.Xtr (d x n) with labels D.ytr
%   (1/2), forms the dual of the rbf-kernel SVM that seqtrain trains,
%     min 0.5*a'*H*a - sum(a),  H = (y*y').*K,  y = 3 - 2*labels,  0 <= a <= C,
%   solves it with bias (the equality y'*a = 0) by PAIRSTEP and without bias
%   by BOXQP ('sca', 'scas', 'scamv'), and prints objectives, iterations and
%   the number of matrix elements each solver read.  It draws the primal and
%   dual values BOXQP records per iteration (see KMDEMO_PICTURE).

  C = 10;
  sigma = 3;
  tolKKT = 1e-3;
  y = 3 - 2 * d.ytr(:);
  n = numel(y);
  H = kernel(d.Xtr, 'rbf', sigma);
  H = H .* y; H = H .* y';              % (y*y').*K without forming y*y'
  f = -ones(n, 1);
  x0 = zeros(n, 1);

  fprintf('SVM dual on %d training examples (rbf, sigma = %g, C = %g, tolKKT = %g)\n', n, sigma, C, tolKKT);
  fprintf('  %-22s %14s %10s %14s %8s %9s\n', 'solver', 'objective', 'iter', 'access', 'flag', 'time [s]');
  row = @(name, a, flag, t, acc, secs) fprintf('  %-22s %14.6f %10d %14d %8d %9.3f\n', name, ...
                                              0.5 * a' * H * a - sum(a), t, acc, flag, secs);

  tic;
  [a, flag, t, acc] = pairstep(H, f, y, 0, x0, C * ones(n, 1), x0, f, Inf, tolKKT, 0);
  row('pairstep (with bias)', a, flag, t, acc, toc);
  fprintf('    |y''*a| = %.2e, support vectors: %d, at C: %d\n', abs(y' * a), nnz(a > 0), nnz(a == C));

  names = {'sca', 'scas', 'scamv'};
  hists = cell(1, 3);
  for k = 1:3
    tic;
    [a, flag, t, acc, hists{k}] = boxqp(H, f, C, names{k}, Inf, 0, 0, tolKKT, 0, x0, f);
    row(['boxqp ' names{k} ' (no bias)'], a, flag, t, acc, toc);
  end

  tic;
  [alpha, bias, nsv, kercnt] = seqtrain(d.Xtr, d.ytr, 'rbf', sigma, C, 1e-3, tolKKT);
  secs = toc;
  fprintf('  %-22s %14.6f %10s %14d %8s %9.3f   (access: kernel evaluations)\n', ...
         'seqtrain (with bias)', 0.5 * alpha' * H * alpha - sum(alpha), '-', kercnt, '-', secs);
  fprintf('  The bias-free problem drops y''*a = 0, so its minimum is lower or equal.\n');
  files = {kmdemo_picture(d, 'boxqp_convergence', @() draw_convergence(names, hists, n, sigma, C))};
end

function draw_convergence(names, hists, n, sigma, C)
  % 'scamv' records only its last iteration, so only 'sca' and 'scas' are drawn.
  colors = [0.8 0 0; 0 0.3 0.8];
  h = [];
  labels = {};
  for k = 1:2
    t = 1:size(hists{k}, 2) - 1;
    h(end + 1) = semilogx(t, hists{k}(1, 2:end), '-', 'color', colors(k, :), 'linewidth', 1.5);
    hold on;
    h(end + 1) = semilogx(t, hists{k}(2, 2:end), '--', 'color', colors(k, :), 'linewidth', 1.5);
    labels = [labels, {[names{k} ': primal Q_P (UB)'], [names{k} ': dual Q_D (LB)']}];
  end
  hold off;
  opt = hists{1}(1, end);
  ylim(opt + [-1 1] * 0.5 * abs(opt));
  legend(h, labels, 'location', 'southeast');
  title(sprintf('boxqp on the bias-free SVM dual: n = %d, rbf \\sigma = %g, C = %g', n, sigma, C));
  xlabel('iteration');
  ylabel('objective bounds');
end
