function bench_huge_pages()
% BENCH_HUGE_PAGES  What starting Octave with GLIBC_TUNABLES=glibc.malloc.hugetlb=1 changes beyond kernel matrices.
%
%   Each case runs three times in a child octave-cli on all cores, once
%   without the setting and once with it, on the same data; printed are the
%   first call of the session (the plug-in's scratch and result still on
%   fresh pages) and the best of the three, each without / with: dualtrain
%   and seqtrain on 12000 random examples in 10 dimensions (rbf sigma 2,
%   C 10), neighvote with 5000 training examples and 1000 queries in 20
%   dimensions (K 5), and pairstep and boxqp ('sca', 'scamv') on the 800 x 800
%   dual matrix of the same kind of data.  The kernel rows are in
%   bench_kernels.
  plain = 'env -u GLIBC_TUNABLES';
  huge = 'GLIBC_TUNABLES=glibc.malloc.hugetlb=1';
  [~, libc] = system('getconf GNU_LIBC_VERSION');
  printf('%s, transparent huge pages: %s; seconds in a child octave-cli without / with %s\n', strtrim(libc), ...
         thp_mode(), huge);
  printf('  %-44s %19s %6s %19s %6s\n', 'case', 'first call w/o, w/', 'ratio', 'best of 3 w/o, w/', 'ratio');

  n = 12000;
  [X, I] = two_classes(n, 1);
  randn('seed', 18);
  T = randn(20, 5000); Q = randn(20, 1000); L = 1 + (sum(T(1:3, :)) > 0);
  [Xs, Is] = two_classes(800, 2);
  y = 3 - 2 * Is(:);
  H = (y * y') .* kernel(Xs, 'rbf', 2);
  m = numel(y);
  f = -ones(m, 1); x0 = zeros(m, 1);
  cases = {
    'dualtrain 12000 x 10, rbf 2, C 10', 'dualtrain(a, b, ''rbf'', 2, 10)', {X, I}
    'seqtrain 12000 x 10, rbf 2, C 10', 'seqtrain(a, b, ''rbf'', 2, 10)', {X, I}
    'neighvote 5000 x 20, 1000 queries, K 5', 'neighvote(a, b, c, 5)', {Q, T, L}
    'pairstep, 800 x 800 H, tol 1e-3', 'pairstep(a, b, c, 0, d, 10 * ones(800, 1), d, b, Inf, 1e-3, 0)', ...
        {H, f, y, x0}
    'boxqp sca, 800 x 800 H, tol 1e-3', 'boxqp(a, b, 10, ''sca'', Inf, 0, 0, 1e-3, 0, c, b)', {H, f, x0}
    'boxqp scamv, 800 x 800 H, tol 1e-3', 'boxqp(a, b, 10, ''scamv'', Inf, 0, 0, 1e-3, 0, c, b)', {H, f, x0}
  };
  for r = 1:size(cases, 1)
    [name, expr, data] = cases{r, :};
    [t_plain, first_plain] = child_seconds(plain, expr, data{:});
    [t_huge, first_huge] = child_seconds(huge, expr, data{:});
    printf('  %-44s %9.4f %9.4f %6.2f %9.4f %9.4f %6.2f\n', name, first_plain, first_huge, ...
           first_plain / first_huge, t_plain, t_huge, t_plain / t_huge);
  end
  printf('  ratio = without / with.\n');
end

function [X, I] = two_classes(n, seed)
  rand('seed', seed);
  randn('seed', seed);
  I = 1 + (rand(1, n) > 0.5);
  X = randn(10, n) + 0.6 * (3 - 2 * I);
end
