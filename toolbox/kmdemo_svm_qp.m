function kmdemo_svm_qp(d)
% KMDEMO_SVM_QP  The SVM dual solved by the QP plug-ins (demo section of KMDEMO).
%
%   kmdemo_svm_qp(D) takes the training split D.Xtr (d x n) with labels D.ytr
%   (1/2), forms the dual of the rbf-kernel SVM that seqtrain trains,
%     min 0.5*a'*H*a - sum(a),  H = (y*y').*K,  y = 3 - 2*labels,  0 <= a <= C,
%   solves it with bias (the equality y'*a = 0) by PAIRSTEP and without bias
%   by BOXQP ('sca', 'scas', 'scamv'), and prints objectives, iterations and
%   the number of matrix elements each solver read.

  C = 10;
  sigma = 3;
  tolKKT = 1e-3;
  y = 3 - 2 * d.ytr(:);
  n = numel(y);
  K = kernel(d.Xtr, 'rbf', sigma);
  H = (y * y') .* K;
  f = -ones(n, 1);
  x0 = zeros(n, 1);

  printf('SVM dual on %d training examples (rbf, sigma = %g, C = %g, tolKKT = %g)\n', n, sigma, C, tolKKT);
  printf('  %-22s %14s %10s %14s %8s %9s\n', 'solver', 'objective', 'iter', 'access', 'flag', 'time [s]');
  row = @(name, a, flag, t, acc, secs) printf('  %-22s %14.6f %10d %14d %8d %9.3f\n', name, ...
                                              0.5 * a' * H * a - sum(a), t, acc, flag, secs);

  tic;
  [a, flag, t, acc] = pairstep(H, f, y, 0, x0, C * ones(n, 1), x0, f, Inf, tolKKT, 0);
  row('pairstep (with bias)', a, flag, t, acc, toc);
  printf('    |y''*a| = %.2e, support vectors: %d, at C: %d\n', abs(y' * a), nnz(a > 0), nnz(a == C));

  for s = {'sca', 'scas', 'scamv'}
    tic;
    [a, flag, t, acc] = boxqp(H, f, C, s{1}, Inf, 0, 0, tolKKT, 0, x0, f);
    row(['boxqp ' s{1} ' (no bias)'], a, flag, t, acc, toc);
  end

  if exist('seqtrain', 'file') == 3
    try
      tic;
      [alpha, bias, nsv, kercnt] = seqtrain(d.Xtr, d.ytr, 'rbf', sigma, C, 1e-3, tolKKT);
      secs = toc;
      alpha = alpha(:);
      printf('  %-22s %14.6f %10s %14d %8s %9.3f   (access: kernel evaluations)\n', ...
             'seqtrain (with bias)', 0.5 * alpha' * H * alpha - sum(alpha), '-', kercnt, '-', secs);
    catch err
      printf('  seqtrain: %s\n', err.message);
    end
  end
  printf('  The bias-free problem drops y''*a = 0, so its minimum is lower or equal.\n');
end
