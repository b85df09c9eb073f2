function bench_hull_nnls()
% BENCH_HULL_NNLS  posfit against lsqnonneg, hullgap against cvxopt and qp.
%
%   posfit ('sca', 'scas') on A of 600 x 400 to tolKKT = 1e-6 (gap tests off)
%   against Octave's lsqnonneg; hullgap ('mdm', 'imdm') on n = 2000 points of
%   random two-class data with an rbf kernel against cvxopt's interior-point
%   solvers.qp (Debian's /usr/bin/python3), and on n = 200 against Octave's
%   qp.  Prints times, iterations, elements of H read, objective differences,
%   and the time per iteration against the time of reading two columns of H
%   (the memory-bandwidth floor of one iteration).

  here = fileparts(mfilename('fullpath'));
  % Load the plug-ins before timing anything.
  posfit(eye(2), [1 1], 'sca', 1, 0, 0, 0, 0);
  hullgap(eye(2), [0 0], [1 2], 'mdm', 1, 0, 0, Inf, 0);

  %% posfit against lsqnonneg
  randn('state', 11);
  A = randn(600, 400); b = randn(600, 1);
  tic; H = A' * A; f = -A' * b; t_form = toc;
  tic; xl = lsqnonneg(A, b); t_l = toc;
  obj_l = 0.5 * xl' * H * xl + f' * xl;
  printf('posfit: A 600 x 400, b random, tolKKT = 1e-6 (H = A''A formed in %.3f s)\n', t_form);
  printf('  %-10s %9s %5s %12s %16s %10s %9s %10s\n', 'solver', 'iters', 'flag', 'access', 'objective', 'diff', 'time [s]', 'vs lsqnonneg');
  printf('  %-10s %9s %5s %12s %16.8f %10s %9.4f\n', 'lsqnonneg', '-', '-', '-', obj_l, '-', t_l);
  for s = {'sca', 'scas'}
    tic;
    [x, flag, t, acc] = posfit(H, f, s{1}, Inf, -Inf, -Inf, 1e-6, 0);
    tp = toc;
    obj = 0.5 * x' * H * x + f' * x;
    printf('  %-10s %9d %5d %12d %16.8f %10.2e %9.4f %9.3fx\n', s{1}, t, flag, acc, obj, obj - obj_l, tp, tp / t_l);
    floor_report(H, tp, t, acc);
  end

  %% hullgap at n = 2000 against cvxopt
  n = 2000;
  [H, y] = two_class_problem(n, 5);
  c = zeros(n, 1);
  printf('\nhullgap: n = %d, rbf kernel of random two-class data (10 dims), tolrel = 1e-6\n', n);
  printf('  %-10s %9s %5s %12s %16s %10s %9s %10s\n', 'solver', 'iters', 'flag', 'access', 'objective', 'diff', 'time [s]', 'vs cvxopt');
  [obj_c, secs_c, it_c, status] = cvxopt_nearest(here, H, c, y);
  printf('  %-10s %9d %5s %12s %16.10f %10s %9.4f   (%s)\n', 'cvxopt', it_c, '-', '-', obj_c, '-', secs_c, status);
  for s = {'mdm', 'imdm'}
    tic;
    [alpha, flag, t, acc, hist] = hullgap(H, c, y, s{1}, Inf, 0, 1e-6, Inf, 0);
    th = toc;
    obj = 0.5 * alpha' * H * alpha;
    printf('  %-10s %9d %5d %12d %16.10f %10.2e %9.4f %9.4fx\n', s{1}, t, flag, acc, obj, obj - obj_c, th, th / secs_c);
    floor_report(H, th, t, acc);
  end

  %% hullgap at n = 200 against Octave's active-set qp
  n = 200;
  [H, y] = two_class_problem(n, 6);
  c = zeros(n, 1);
  printf('\nhullgap: n = %d against Octave''s qp, tolrel = 1e-9\n', n);
  tic;
  [aq, obj_q] = qp(ones(n, 1) / n, H, c, [y' == 1; y' == 2], [1; 1], zeros(n, 1), []);
  t_q = toc;
  printf('  %-10s %9s %5s %12s %16.12f %10s %9.4f\n', 'qp', '-', '-', '-', obj_q, '-', t_q);
  for s = {'mdm', 'imdm'}
    tic;
    [alpha, flag, t, acc] = hullgap(H, c, y, s{1}, Inf, 0, 1e-9, Inf, 0);
    th = toc;
    obj = 0.5 * alpha' * H * alpha;
    printf('  %-10s %9d %5d %12d %16.12f %10.2e %9.4f %9.4fx of qp\n', s{1}, t, flag, acc, obj, obj - obj_q, th, th / t_q);
  end
end

function [H, y] = two_class_problem(n, seed)
  randn('state', seed); rand('state', seed);
  d = 10;
  y = 1 + (rand(n, 1) > 0.5);
  X = randn(d, n) + 0.6 * (3 - 2 * y');
  K = kernel(X, 'rbf', sqrt(d));
  s = 3 - 2 * y;
  H = (s * s') .* K;
end

% Time per iteration against the time of reading two columns of H (and of all
% the columns the iteration fetched), from the streaming read rate of H.
function floor_report(H, secs, t, acc)
  n = rows(H);
  best = Inf;
  for r = 1:3
    tic; s = sum(H(:)); best = min(best, toc);
  end
  per_element = best / numel(H);
  per_iter = secs / max(t, 1);
  two_cols = 2 * n * per_element;
  fetched = (acc - n) / max(t, 1) / n;
  printf('  %10s %.2f us per iteration; reading two columns of H: %.2f us (x%.1f); ', '', ...
         1e6 * per_iter, 1e6 * two_cols, per_iter / two_cols);
  printf('%.1f columns fetched per iteration, reading them: %.1f%% of the time\n', ...
         fetched, 100 * (acc - n) * per_element / secs);
end

function [obj, secs, iters, status] = cvxopt_nearest(here, H, c, y)
  n = rows(H);
  Aeq = double([y' == 1; y' == 2]);
  file = [tempname() '.bin'];
  fid = fopen(file, 'w');
  fwrite(fid, [n; 2; H(:); c; zeros(n, 1); ones(n, 1); Aeq(:); 1; 1], 'double');
  fclose(fid);
  [rc, out] = system(sprintf('/usr/bin/python3 %s %s', fullfile(here, 'cvxopt_qp.py'), file));
  delete(file);
  if rc != 0
    error('bench_hull_nnls: cvxopt failed: %s', out);
  end
  v = sscanf(out, 'obj=%f secs=%f iters=%d');
  obj = v(1); secs = v(2); iters = v(3);
  status = strtrim(regexprep(out, '.*status=', ''));
end
