function bench_kernels()
% BENCH_KERNELS  kernel and neighvote against scikit-learn and vectorised Octave.
%
%   Each time is the best of three runs: in this session on all cores, in a
%   child session on one thread, and inside Python for scikit-learn (Debian's
%   python3-sklearn).  Beside each, the time per pair and a floor: one pass over
%   the coordinates of every pair at the vector width this processor offers, on
%   all its cores at two vector operations a cycle, plus the library's exp or
%   pow of the pair (their cost measured here on one core, shared over all).
  here = fileparts(mfilename('fullpath'));
  addpath(here);
  m = machine();
  printf('%d cores at %.2f GHz, %d-double vectors; exp %.1f ns, pow %.1f ns on one core\n', m.cores, m.ghz, ...
         m.width, m.exp_ns, m.pow_ns);
  printf('  %-34s %8s %8s %8s %6s %9s %7s %8s %8s\n', 'case', 'ours s', '1 thread', 'peer s', 'ratio', ...
         'peer', 'ratio', 'ns/pair', 'floor');

  randn('seed', 1);
  X = randn(50, 3000); Y = randn(50, 1000); s = sqrt(50);
  sq = sum(X .^ 2, 1);
  one = [50; 3000; X(:)];
  two = [50; 3000; X(:); 1000; Y(:)];
  pairs1 = 3000 * 3001 / 2; pairs2 = 3000 * 1000;
  cases = {
    'rbf 50 x 3000', @() kernel(X, 'rbf', s), 'kernel(a, ''rbf'', b)', {X, s}, ...
        peer_seconds('rbf', one, s), @() exp(-(sq + sq' - 2 * (X' * X)) / (2 * s^2)), pairs1, 3, m.exp_ns
    'poly 50 x 3000', @() kernel(X, 'poly', [2 1]), 'kernel(a, ''poly'', [2 1])', {X}, ...
        peer_seconds('poly', one, 2, 1), @() (X' * X + 1) .^ 2, pairs1, 2, m.pow_ns
    'linear 50 x 3000', @() kernel(X, 'linear', 0), 'kernel(a, ''linear'', 0)', {X}, ...
        peer_seconds('linear', one), @() X' * X, pairs1, 2, 0
    'poly 50 x 3000 against 1000', @() kernel(X, Y, 'poly', [2 1]), 'kernel(a, b, ''poly'', [2 1])', {X, Y}, ...
        peer_seconds('poly2', two, 2, 1), @() (X' * Y + 1) .^ 2, pairs2, 2, m.pow_ns
    'linear 50 x 3000 against 1000', @() kernel(X, Y, 'linear', 0), 'kernel(a, b, ''linear'', 0)', {X, Y}, ...
        peer_seconds('linear2', two), @() X' * Y, pairs2, 2, 0
  };
  for r = 1:size(cases, 1)
    [name, ours, child, child_args, t_sk, octave, pairs, ops, libm_ns] = cases{r, :};
    report(name, best_time(ours), one_thread_seconds(child, child_args{:}), t_sk, 'sklearn', ...
           best_time(octave), pairs, ops, libm_ns, m);
  end

  randn('seed', 18);
  T = randn(20, 5000); Q = randn(20, 1000); L = 1 + (sum(T(1:3, :)) > 0); K = 5;
  knn = @() mode(L(sort_order(sum(Q .^ 2, 1)' + sum(T .^ 2, 1) - 2 * (Q' * T), K)), 2)';
  p = neighvote(Q, T, L, K);
  agree = 100 * mean(p == knn());
  report('neighvote 5000 x 1000 queries, K 5', best_time(@() neighvote(Q, T, L, K)), ...
         one_thread_seconds('neighvote(a, b, c, 5)', Q, T, L), ...
         peer_seconds('knn', [20; 5000; T(:); L(:); 1000; Q(:)], K), 'sklearn', best_time(knn), 5000 * 1000, 5, 0, m);
  printf('  (neighvote and the vectorised Octave k-NN agree on %.1f%% of the queries)\n', agree);
  printf('  ratio = ours / peer; the Octave column is the vectorised Octave expression.\n');

  large_results();
end

% Large results: Octave copies every result of a plug-in into fresh memory,
% and the first write to each fresh 4 KB page costs a page fault.  Each row
% is timed in a child octave-cli on all cores without the setting and with
% GLIBC_TUNABLES=glibc.malloc.hugetlb=1 (large allocations on transparent
% huge pages); scikit-learn's kernel both ways beside it.
function large_results()
  plain = 'env -u GLIBC_TUNABLES';
  huge = 'GLIBC_TUNABLES=glibc.malloc.hugetlb=1';
  printf('\nlarge results (transparent huge pages: %s), seconds in a child octave-cli without / with %s\n', ...
         thp_mode(), huge);
  printf('  %-40s %9s %9s %6s %11s %11s\n', 'case', 'without', 'with', 'ratio', 'sklearn w/o', 'sklearn w/');
  randn('seed', 2);
  X = randn(50, 3000);
  x = randn(1, 20000);
  cases = {'kernel(X, ''rbf'', 3), 50 x 3000', 'kernel(a, ''rbf'', 3)', X, 'rbf', 3};
  % 20000^2 doubles (3.2 GB) twice in Octave, once more in Python.
  if available_mb() > 8000
    cases(end + 1, :) = {'kernel(x, ''linear'', 0), 1 x 20000', 'kernel(a, ''linear'', 0)', x, 'linear', []};
  else
    printf('  (kernel(x, ''linear'', 0) on 1 x 20000 skipped: less than 8 GB available)\n');
  end
  for r = 1:size(cases, 1)
    [name, expr, data, task, arg] = cases{r, :};
    t_plain = child_seconds(plain, expr, data);
    t_huge = child_seconds(huge, expr, data);
    values = [size(data, 1); size(data, 2); data(:)];
    old = getenv('GLIBC_TUNABLES');
    unsetenv('GLIBC_TUNABLES');
    p_plain = peer_seconds(task, values, arg);
    setenv('GLIBC_TUNABLES', 'glibc.malloc.hugetlb=1');
    p_huge = peer_seconds(task, values, arg);
    if isempty(old)
      unsetenv('GLIBC_TUNABLES');
    else
      setenv('GLIBC_TUNABLES', old);
    end
    printf('  %-40s %9.4f %9.4f %6.2f %11.4f %11.4f\n', name, t_plain, t_huge, t_plain / t_huge, p_plain, p_huge);
  end
  printf('  ratio = without / with.\n');
end

function mb = available_mb()
  [status, text] = system('awk ''/^MemAvailable:/ {print $2}'' /proc/meminfo');
  mb = Inf;
  if status == 0 && !isempty(strtrim(text))
    mb = str2double(text) / 1024;
  end
end

function report(name, t, t_one, t_peer, peer, t_octave, pairs, ops, libm_ns, m)
  d = 50 - 30 * (ops == 5);
  floor_ns = d * ops / (m.width * 2 * m.cores * m.ghz) + libm_ns / m.cores;
  printf('  %-34s %8.4f %8.4f %8.4f %6.2f %9.4f %7.3f %8.2f %8.2f\n', name, t, t_one, t_peer, t / t_peer, ...
         t_octave, t / t_octave, 1e9 * t / pairs, floor_ns);
end

function order = sort_order(D, K)
  [~, order] = sort(D, 2);
  order = order(:, 1:K);
end

function t = best_time(f)
  t = Inf;
  for r = 1:3
    tic;
    R = f();
    t = min(t, toc);
    clear R;
  end
end

% Cores, clock, the vector width the plug-ins select, and one core's cost of
% the library's exp and pow per value.
function m = machine()
  [~, text] = system('nproc');
  m.cores = str2double(text);
  [~, text] = system('grep -m1 "cpu MHz" /proc/cpuinfo | sed "s/.*: //"');
  m.ghz = str2double(text) / 1000;
  [~, flags] = system('grep -m1 flags /proc/cpuinfo');
  limit = getenv('KERNELBOX_VECTOR');
  m.width = 2;
  if !strcmp(limit, 'off') && !isempty(strfind(flags, ' avx2'))
    m.width = 4;
  end
  if isempty(limit) && !isempty(strfind(flags, ' avx512f'))
    m.width = 8;
  end
  x = -rand(1e6, 1);
  m.exp_ns = one_thread_seconds('exp(a)', x) * 1e3;
  m.pow_ns = one_thread_seconds('a .^ 2.5', -x) * 1e3;
end
