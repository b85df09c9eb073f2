% Records the results and the printed text of a fixed list of calls to the QP
% plug-ins (pairstep above all, also boxqp, simplexqp, hullgap, posfit), bit for
% bit, so that two builds can be compared (compare-builds qp).
% Usage: octave-cli record_qp_calls.m PLUGIN_DIR OUTPUT_FILE
args = argv();
addpath(args{1});
addpath(fileparts(mfilename('fullpath')));
fid = fopen(args{2}, 'w');

function X = data(d, n, seed)
  randn('state', seed);
  X = randn(d, n);
end

function H = rbf_dual(n, seed, y)
  X = data(5, n, seed) + 0.4 * y';
  sq = sum(X .^ 2, 1);
  H = exp(-max(sq' + sq - 2 * (X' * X), 0) / 8);
  H .*= y; H .*= y';
end

function H = random_pd(n, seed)
  A = data(n + 3, n, seed);
  H = A' * A / n + 0.01 * eye(n);
end

% pairstep: SVM duals, general a, powers of two, fixed variables, bounds hit,
% limits and tolerances at their edges, verbose runs, every result count.
sizes = [1 2 3 4 5 7 8 9 15 16 17 31 33 64 100 257 600];
for s = 1:numel(sizes)
  n = sizes(s);
  y = 2 * (mod((1:n)', 3) != 1) - 1;
  z = zeros(n, 1);
  H = rbf_dual(n, s, y);
  for C = [0.1 10]
    tag = sprintf('pairstep svm n=%d C=%g', n, C);
    record_call(fid, tag, @() pairstep(H, -ones(n, 1), y, 0, z, C * ones(n, 1), z, -ones(n, 1), Inf, 1e-3, 0), 5);
    record_call(fid, [tag ' tight'], @() pairstep(H, -ones(n, 1), y, 0, z, C * ones(n, 1), z, -ones(n, 1), Inf, 1e-10, 0), 5);
  end
  verb = [1 3 10](1 + mod(s, 3));
  if n <= 100
    record_call(fid, sprintf('pairstep svm n=%d verb=%d', n, verb), ...
        @() pairstep(H, -ones(n, 1), y, 0, z, ones(n, 1), z, -ones(n, 1), 200, 1e-3, verb), 5);
  end
  P = random_pd(n, 100 + s);
  f = data(n, 1, 200 + s);
  a = (0.3 + abs(data(n, 1, 300 + s))) .* sign(data(n, 1, 400 + s) + 0.1);
  LB = -abs(data(n, 1, 500 + s)); UB = abs(data(n, 1, 600 + s));
  for tol = [1e-3 1e-9]
    record_call(fid, sprintf('pairstep general n=%d tol=%g', n, tol), @() pairstep(P, f, a, 0, LB, UB, z, f, Inf, tol, 0), 5);
  end
  a2 = 2 .^ mod((1:n)', 5) .* sign(data(n, 1, 700 + s) + 0.1) / 4;
  record_call(fid, sprintf('pairstep powers of two n=%d', n), @() pairstep(P, f, a2, 0, LB, UB, z, f, Inf, 1e-8, 0), 5);
  % Fixed variables (LB = UB = x0 = 0), and tiny boxes that most steps hit.
  LBf = LB; UBf = UB; LBf(1:3:end) = 0; UBf(1:3:end) = 0;
  record_call(fid, sprintf('pairstep fixed n=%d', n), @() pairstep(P, f, a, 0, LBf, UBf, z, f, 500, 1e-6, 0), 5);
  record_call(fid, sprintf('pairstep tiny boxes n=%d', n), ...
      @() pairstep(P, 100 * f, y, 0, -1e-3 * ones(n, 1), 1e-3 * ones(n, 1), z, 100 * f, Inf, 1e-12, 0), 5);
  % Limits, zero and negative tolerances, fewer results.
  limits = {0, 1, 2, 5, -1, 2.9};
  tmax = limits{1 + mod(s, numel(limits))};
  record_call(fid, sprintf('pairstep tmax=%g n=%d', tmax, n), @() pairstep(P, f, a, 0, LB, UB, z, f, tmax, 1e-3, 0), 5);
  record_call(fid, sprintf('pairstep tol=0 n=%d', n), @() pairstep(H, -ones(n, 1), y, 0, z, ones(n, 1), z, -ones(n, 1), 5000, 0, 0), 5);
  record_call(fid, sprintf('pairstep tol=-1 n=%d', n), @() pairstep(P, f, a, 0, LB, UB, z, f, 300, -1, 0), 5);
  record_call(fid, sprintf('pairstep tol=10 n=%d', n), @() pairstep(P, f, a, 0, LB, UB, z, f, 300, 10, 1), 5);
  record_call(fid, sprintf('pairstep nlhs=%d n=%d', 1 + mod(s, 5), n), ...
      @() pairstep(P, f, a, 0, LB, UB, z, f, Inf, 1e-6, 0), 1 + mod(s, 5));
  % A warm start from a feasible point inside the box, and one with a' * x0 != 0.
  x0 = 0.5 * LB; x0(1) = 0; x0(1) = -(a' * x0) / a(1);
  if x0(1) >= LB(1) && x0(1) <= UB(1)
    record_call(fid, sprintf('pairstep warm n=%d', n), @() pairstep(P, f, a, 0, LB, UB, x0, P * x0 + f, Inf, 1e-7, 0), 5);
  end
  record_call(fid, sprintf('pairstep off-plane n=%d', n), ...
      @() pairstep(P, f, a, 1, LB, UB, 0.5 * UB, P * (0.5 * UB) + f, Inf, 1e-7, 0), 5);
end

% pairstep on odd values: NaN and Inf in H or g0, huge and tiny a, crossed
% bounds, negative zeros, a zero in a, too few arguments.
n = 9; y = 2 * (mod((1:n)', 2) == 0) - 1; z = zeros(n, 1); P = random_pd(n, 900); f = data(n, 1, 901);
Hn = P; Hn(2, 3) = NaN; Hn(3, 2) = NaN;
record_call(fid, 'pairstep NaN in H', @() pairstep(Hn, f, y, 0, z, ones(n, 1), z, f, 100, 1e-6, 1), 5);
Hi = P; Hi(4, 4) = Inf;
record_call(fid, 'pairstep Inf on the diagonal', @() pairstep(Hi, f, y, 0, z, ones(n, 1), z, f, 100, 1e-6, 1), 5);
gi = f; gi(5) = -Inf;
record_call(fid, 'pairstep -Inf in g0', @() pairstep(P, f, y, 0, z, ones(n, 1), z, gi, 100, 1e-6, 1), 5);
gn = f; gn(6) = NaN;
record_call(fid, 'pairstep NaN in g0', @() pairstep(P, f, y, 0, z, ones(n, 1), z, gn, 100, 1e-6, 1), 5);
record_call(fid, 'pairstep huge and tiny a', @() pairstep(P, f, y .* 10 .^ (3 * mod((1:n)', 5) - 6), 0, -ones(n, 1), ...
    ones(n, 1), z, f, 2000, 1e-9, 0), 5);
record_call(fid, 'pairstep crossed bounds', @() pairstep(P, f, y, 0, ones(n, 1), -ones(n, 1), z, f, 100, 1e-6, 1), 5);
record_call(fid, 'pairstep negative zeros', @() pairstep(P, -0 * f, -y, 0, -z, ones(n, 1), -z, -0 * f, 100, 0, 1), 5);
record_call(fid, 'pairstep all fixed', @() pairstep(P, f, y, 0, z, z, z, f, 50, 1e-6, 1), 5);
record_call(fid, 'pairstep Inf bounds', @() pairstep(P, f, y, 0, -Inf(n, 1), Inf(n, 1), z, f, 1000, 1e-9, 0), 5);
record_call(fid, 'pairstep a with a zero', @() pairstep(P, f, [y(1:end-1); 0], 0, z, ones(n, 1), z, f, 100, 1e-6, 0), 5);
record_call(fid, 'pairstep too few arguments', @() pairstep(P, f, y), 1);
record_call(fid, 'pairstep empty', @() pairstep(zeros(0, 0), [], [], 0, [], [], [], [], 10, 1e-3, 1), 5);
record_call(fid, 'pairstep short f', @() pairstep(P, f(1:3), y, 0, z, ones(n, 1), z, f, 100, 1e-6, 0), 5);

% The other QP plug-ins share the column accessor: a few calls each.
for s = 1:6
  n = [1 3 8 17 60 200](s);
  P = random_pd(n, 1000 + s); f = data(n, 1, 1100 + s); z = zeros(n, 1);
  for solver = {'sca', 'scas', 'scamv'}
    record_call(fid, sprintf('boxqp %s n=%d', solver{1}, n), ...
        @() boxqp(P, f, 0.7, solver{1}, 1000, 1e-9, 1e-9, 1e-6, 7 * (s == 3), z, f), 6);
  end
  I = uint16(1 + mod(0:n-1, 3));
  record_call(fid, sprintf('simplexqp n=%d', n), @() simplexqp(P, f, 0.8, I, z, 1000, 1e-9, 1e-9, 5 * (s == 4)), 5);
  if n >= 2
    labels = 1 + (mod((1:n)', 2) == 0);
    for solver = {'mdm', 'imdm'}
      record_call(fid, sprintf('hullgap %s n=%d', solver{1}, n), ...
          @() hullgap(P, f, labels, solver{1}, 1000, 1e-9, 1e-9, Inf, 9 * (s == 5)), 5);
    end
  end
  for solver = {'sca', 'scas'}
    record_call(fid, sprintf('posfit %s n=%d', solver{1}, n), @() posfit(P, f, solver{1}, 1000, 1e-9, 1e-9, 1e-9, 3 * (s == 2)), 5);
  end
end

% hullgap shows its settings for verb = 1 only; names that are no solver of the
% plug-in (wrong case, a prefix, a trailing blank, another plug-in's solver,
% empty, longer than 19 characters) end the call, verbose or not.
n = 6; P = random_pd(n, 1300); f = data(n, 1, 1301); z = zeros(n, 1); labels = 1 + (mod((1:n)', 2) == 0);
record_call(fid, 'hullgap mdm verb=1', @() hullgap(P, f, labels, 'mdm', Inf, 1e-9, 1e-9, Inf, 1), 5);
record_call(fid, 'hullgap imdm verb=1', @() hullgap(P, f, labels, 'imdm', 40, -2.5, 1e7, 1e300, 1), 5);
for solver = {'SCA', 'sc', 'scas ', 'mdm', 'scamv', '', 'abcdefghijklmnopqrstuvwxyz'}
  for verb = [0 1]
    tag = sprintf('unknown solver "%s" verb=%d', solver{1}, verb);
    record_call(fid, ['boxqp ' tag], @() boxqp(P, f, 0.7, solver{1}, 100, 1e-9, 1e-9, 1e-6, verb, z, f), 6);
    record_call(fid, ['hullgap ' tag], @() hullgap(P, f, labels, solver{1}, 100, 1e-9, 1e-9, Inf, verb), 5);
    record_call(fid, ['posfit ' tag], @() posfit(P, f, solver{1}, 100, 1e-9, 1e-9, 1e-9, verb), 5);
  end
end
fclose(fid);
