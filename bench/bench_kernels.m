function bench_kernels()
% BENCH_KERNELS  Times kernel() against Octave's vectorised expressions.
%
%   For X of 50 x 3000: kernel(X, 'rbf', s) against
%   exp(-(sq + sq' - 2*X'*X)/(2*s^2)), and kernel(X, 'linear', 0) against X'*X.
%   Each timing is the best of three runs.

  rand('seed', 1);
  X = randn(50, 3000);
  s = sqrt(50);
  sq = sum(X.^2, 1);
  runs = 3;

  t_rbf = best_time(@() kernel(X, 'rbf', s), runs);
  t_rbf_oct = best_time(@() exp(-(sq + sq' - 2 * (X' * X)) / (2 * s^2)), runs);
  t_lin = best_time(@() kernel(X, 'linear', 0), runs);
  t_lin_oct = best_time(@() X' * X, runs);

  K = kernel(X, 'rbf', s);
  d_rbf = max(max(abs(K - exp(-(sq + sq' - 2 * (X' * X)) / (2 * s^2)))));
  K = kernel(X, 'linear', 0);
  d_lin = max(max(abs(K - X' * X)));
  clear K;

  printf('X: 50 x 3000, best of %d runs\n', runs);
  printf('  %-30s %9s %9s %8s %12s\n', 'case', 'kernel s', 'Octave s', 'ratio', 'max |diff|');
  printf('  %-30s %9.3f %9.3f %8.2f %12.2e\n', 'rbf vs exp(-(sq+sq''-2X''X)..)', t_rbf, t_rbf_oct, t_rbf / t_rbf_oct, d_rbf);
  printf('  %-30s %9.3f %9.3f %8.2f %12.2e\n', 'linear vs X''*X', t_lin, t_lin_oct, t_lin / t_lin_oct, d_lin);
  printf('  (ratio = kernel time / Octave time; kernel sums every pair in coordinate order)\n');
end

function t = best_time(f, runs)
  t = Inf;
  for r = 1:runs
    tic;
    R = f();
    t = min(t, toc);
    clear R;
  end
end
