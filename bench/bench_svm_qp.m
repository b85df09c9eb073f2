function bench_svm_qp()
% BENCH_SVM_QP  boxqp ('sca', 'scas', 'scamv') and pairstep on an SVM dual
% against LIBSVM's svm-train, cvxopt's solvers.qp and (at n = 200) Octave's qp.
%
% The SVM: rbf kernel (sigma = 2), C = 10, on two overlapping Gaussian classes
% in 10 dimensions; our path is the user's whole path (kernel, forming the dual
% matrix, the solver), with tolKKT = 1e-3 like svm-train's -e 1e-3.  The path
% is timed both ways of forming the matrix, H = (y*y').*K (two new n x n arrays)
% and in place, K .*= y; K .*= y' (the same bits), each against svm-train.
% pairstep solves the dual with bias (y'*a = 0), as svm-train does; boxqp the
% bias-free dual (0 <= a <= C only).  Per solver: seconds, iterations, elements
% of H read (access), seconds per iteration, and the seconds that reading the
% fetched columns alone takes at the measured memory rate.

  here = fileparts(mfilename('fullpath'));
  sigma = 2; C = 10; tol = 1e-3;
  for n = [200 2000]
    [X, labels] = make_data(n);
    y = 3 - 2 * labels(:);
    printf('--- SVM dual, n = %d (d = %d, rbf sigma = %g, C = %g, tol = %g)\n', n, rows(X), sigma, C, tol);

    f = -ones(n, 1); x0 = zeros(n, 1);
    % The whole path with H = (y*y').*K, then with H formed in place.
    t0 = tic();
    K = kernel(X, 'rbf', sigma);
    t_kernel_outer = toc(t0);
    t0 = tic();
    H = (y * y') .* K;
    t_form_outer = toc(t0);
    clear K;
    t0 = tic();
    pairstep(H, f, y, 0, x0, C * ones(n, 1), x0, f, Inf, tol, 0);
    path_outer = t_kernel_outer + t_form_outer + toc(t0);
    clear H;
    t0 = tic();
    H = kernel(X, 'rbf', sigma);
    t_kernel = toc(t0);
    t0 = tic();
    H .*= y; H .*= y';
    t_form = toc(t0);
    % Memory rate of reading H (elements per second), best of three.
    rate = 0;
    for k = 1:3
      t0 = tic(); s = sum(H(:)); rate = max(rate, numel(H) / toc(t0));
    end
    printf('kernel %.3f s, forming H in place %.4f s (as (y*y'').*K %.3f s), reading H at %.0f Melements/s\n', ...
           t_kernel, t_form, t_form_outer, rate / 1e6);
    printf('%-24s %12s %9s %9s %13s %11s %11s %7s\n', 'solver', 'objective', 'time[s]', 'iter', ...
           'access', 's/iter', 'read s/it', 'ratio');

    t0 = tic();
    [a, ~, t, acc] = pairstep(H, f, y, 0, x0, C * ones(n, 1), x0, f, Inf, tol, 0);
    secs = toc(t0);
    obj_bias = 0.5 * a' * H * a - sum(a);
    report('pairstep (bias)', obj_bias, secs, t, acc, rate);
    ours_bias = secs + t_kernel + t_form;

    objs = struct();
    for s = {'sca', 'scas', 'scamv'}
      t0 = tic();
      [a, ~, t, acc] = boxqp(H, f, C, s{1}, Inf, 0, 0, tol, 0, x0, f);
      secs = toc(t0);
      objs.(s{1}) = 0.5 * a' * H * a - sum(a);
      report(['boxqp ' s{1} ' (no bias)'], objs.(s{1}), secs, t, acc, rate);
    end

    if !exist('svm_libsvm_train', 'file')
      printf('svm-train: helper bench/svm_libsvm_train.m not found, skipped\n');
      secs_libsvm = NaN; dual = NaN;
    else
      [dual, secs_libsvm] = svm_libsvm_train(X, labels, 'rbf', sigma, C, tol);
    end
    printf('%-24s %12.4f %9.3f   (whole run: reading data, kernel, solver)\n', 'svm-train (bias)', -dual, ...
           secs_libsvm);
    printf('  whole path kernel + H + pairstep / svm-train time: %.2f with H in place (%.3f s), %.2f with (y*y'').*K (%.3f s); objective difference %.2e\n', ...
           ours_bias / secs_libsvm, ours_bias, path_outer / secs_libsvm, path_outer, obj_bias + dual);

    [obj_c, secs_c, it_c] = cvxopt(here, H, f, zeros(n, 1), C * ones(n, 1), y);
    printf('%-24s %12.4f %9.3f %9d   (interior point; pairstep solver / cvxopt time: %.3f)\n', ...
           'cvxopt qp (bias)', obj_c, secs_c, it_c, ours_bias / (secs_c + t_kernel + t_form));
    [obj_c, secs_c, it_c] = cvxopt(here, H, f, zeros(n, 1), C * ones(n, 1), []);
    printf('%-24s %12.4f %9.3f %9d   (objective difference to scamv %.2e)\n', 'cvxopt qp (no bias)', ...
           obj_c, secs_c, it_c, objs.scamv - obj_c);

    if n <= 200
      % Active set: one iteration per change of the active set, so the
      % default limit of 200 iterations is too small here.
      opt = optimset('MaxIter', 5000);
      t0 = tic();
      [a, obj_q, info] = qp(x0, H, f, y', 0, zeros(n, 1), C * ones(n, 1), opt);
      printf('%-24s %12.4f %9.3f %9d   (info %d)\n', 'Octave qp (bias)', obj_q, toc(t0), info.solveiter, info.info);
      t0 = tic();
      [a, obj_q, info] = qp(x0, H, f, [], [], zeros(n, 1), C * ones(n, 1), opt);
      printf('%-24s %12.4f %9.3f %9d   (info %d)\n', 'Octave qp (no bias)', obj_q, toc(t0), info.solveiter, ...
             info.info);
    end
    printf('\n');
  end
end

function [X, labels] = make_data(n)
  randn('state', 42);
  d = 10;
  labels = 1 + (mod(1:n, 2) == 0);
  X = randn(d, n);
  X(1:3, labels == 1) += 1.2;
end

function report(name, obj, secs, t, acc, rate)
  read = acc / rate;
  printf('%-24s %12.4f %9.3f %9d %13d %11.2e %11.2e %7.2f\n', name, obj, secs, t, acc, secs / t, read / t, ...
         secs / read);
end

function [obj, secs, iters] = cvxopt(here, H, f, lb, ub, a)
  n = numel(f);
  file = [tempname() '.bin'];
  fid = fopen(file, 'w');
  fwrite(fid, [n; !isempty(a); H(:); f; lb; ub], 'double');
  if !isempty(a)
    fwrite(fid, [a(:); 0], 'double');
  end
  fclose(fid);
  [status, out] = system(sprintf('/usr/bin/python3 %s %s', fullfile(here, 'cvxopt_qp.py'), file));
  unlink(file);
  if status != 0
    error('bench_svm_qp: cvxopt failed: %s', out);
  end
  v = sscanf(out, 'obj=%f secs=%f iters=%d');
  obj = v(1); secs = v(2); iters = v(3);
end
