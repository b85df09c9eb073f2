function bench_regression()
% BENCH_REGRESSION  regtrain and novtrain against svm-train -s 3 / -s 2 and scikit-learn's SVR / OneClassSVM.
%
%   A smooth function of 10 coordinates uniform in [0, 1] with Gaussian noise
%   (sd 0.1), rbf sigma 1, C = 10, epsilon 0.1, tol 1e-3; the one-class rows
%   on the same points with nu = 0.1.  Ours best of 3 in this session;
%   svm-train as a process (its file read included, -m 256); the
%   scikit-learn fits timed inside Python (cache 256 MB).  Ratio = ours / the
%   faster peer; objective difference relative to svm-train's printed one.
  here = fileparts(mfilename('fullpath'));
  addpath(here);
  sigma = 1; C = 10; e = 0.1; nu = 0.1; tol = 1e-3;
  huge = ~isempty(strfind(getenv('GLIBC_TUNABLES'), 'glibc.malloc.hugetlb=1'));
  printf('rbf sigma %g, C = %g, epsilon %g, nu %g, tol %g; Octave started %s GLIBC_TUNABLES=glibc.malloc.hugetlb=1\n', ...
         sigma, C, e, nu, tol, ifelse_text(huge, 'with', 'without'));
  printf('  %-22s %8s %9s %8s %6s %9s %7s %9s\n', 'case', 'ours', 'svm-train', 'sklearn', 'ratio', 'iter', 'nsv', 'rel obj');
  for n = [2000 20000]
    randn('seed', 2); rand('seed', 2);
    X = rand(10, n);
    z = sin(3 * X(1, :)) + X(2, :) .^ 2 - X(3, :) .* X(4, :) + 0.1 * randn(1, n);
    t = Inf;
    for r = 1:3
      t0 = tic(); [beta, bias, nsv, kc, st] = regtrain(X, z, 'rbf', sigma, C, e, tol); t = min(t, toc(t0));
    end
    opts = sprintf('-s 3 -p %g -m 256', e);
    [obj, t_lib] = libsvm_on_targets(X, z, sigma, C, tol, opts);
    t_py = peer_seconds('svr', [10; n; X(:); z(:)], sigma, C, e, tol);
    row(sprintf('epsilon-SVR n = %d', n), t, t_lib, t_py, st.iterations, nsv, st.objective, obj);
    t = Inf;
    for r = 1:3
      t0 = tic(); [alpha, rho, nsv, kc, st] = novtrain(X, 'rbf', sigma, nu, tol); t = min(t, toc(t0));
    end
    [obj, t_lib] = libsvm_on_targets(X, ones(1, n), sigma, 1, tol, sprintf('-s 2 -n %g -m 256', nu));
    t_py = peer_seconds('oneclass', [10; n; X(:)], sigma, nu, tol);
    row(sprintf('one-class n = %d', n), t, t_lib, t_py, st.iterations, nsv, st.objective, obj);
  end
end

function row(name, t, t_lib, t_py, iters, nsv, ours, theirs)
  printf('  %-22s %8.3f %9.3f %8.3f %6.2f %9d %7d %9.1e\n', name, t, t_lib, t_py, t / min(t_lib, t_py), iters, nsv, ...
         abs(ours - theirs) / abs(theirs));
end

function s = ifelse_text(c, a, b)
  if c, s = a; else, s = b; end
end

% svm-train on targets z (its regression and one-class forms read them as
% labels): its printed objective and seconds.
function [obj, secs] = libsvm_on_targets(X, z, sigma, C, tol, opts)
  base = tempname();
  file = [base '.txt'];
  fid = fopen(file, 'w');
  for i = 1:columns(X)
    fprintf(fid, '%.17g', z(i));
    fprintf(fid, ' %d:%.17g', [1:rows(X); X(:, i)']);
    fprintf(fid, '\n');
  end
  fclose(fid);
  t0 = tic();
  [status, out] = system(sprintf('svm-train -t 2 -g %.17g -c %.17g -e %.17g %s %s %s.model', 1 / (2 * sigma^2), C, ...
                                 tol, opts, file, base));
  secs = toc(t0);
  unlink(file);
  unlink([base '.model']);
  tok = regexp(out, 'obj = ([-+0-9.eE]+)', 'tokens');
  obj = str2double(tok{1}{1});
end
