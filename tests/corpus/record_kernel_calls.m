% Records the results of a fixed list of calls to the kernel plug-ins, seqtrain and
% neighvote, bit for bit, so that two builds can be compared (compare-builds kernel).
% Usage: octave-cli record_kernel_calls.m PLUGIN_DIR OUTPUT_FILE [GROUP]
% GROUP ('all', 'kernels', 'seqtrain', 'neighvote') limits the calls made.
args = argv();
addpath(args{1});
addpath(fileparts(mfilename('fullpath')));
fid = fopen(args{2}, 'w');
group = 'all';
if numel(args) >= 3
  group = args{3};
end
kernels = {'linear', 'poly', 'rbf', 'sigmoid'};
kargs = {0, [2 1], 1.3, [0.05 -0.2]};

function X = data(d, n, seed)
  randn('state', seed);
  X = randn(d, n);
end

if any(strcmp(group, {'all', 'kernels'}))
  shapes = [1 1; 1 7; 3 9; 50 17; 3 1000; 1 1000; 50 200; 7 33];
  for s = 1:rows(shapes)
    d = shapes(s, 1); n = shapes(s, 2);
    X = data(d, n, s); Y = data(d, max(1, n - 3), 100 + s);
    for k = 1:4
      tag = sprintf('%s d=%d n=%d', kernels{k}, d, n);
      record_call(fid, ['kernel1 ' tag], @() kernel(X, kernels{k}, kargs{k}), 1);
      record_call(fid, ['kernel2 ' tag], @() kernel(X, Y, kernels{k}, kargs{k}), 1);
      record_call(fid, ['kernel2t ' tag], @() kernel(Y, X, kernels{k}, kargs{k}), 1);
      record_call(fid, ['selfsim ' tag], @() selfsim(X, kernels{k}, kargs{k}), 1);
      for p = [1 3]
        A = data(columns(Y), p, 200 + s);
        A(1:3:end) = 0;
        record_call(fid, sprintf('featmap p=%d %s', p, tag), @() featmap(X, A, (1:p)', Y, kernels{k}, kargs{k}), 1);
      end
    end
  end
  % Odd values: non-finite data, zero width, a negative base with a fractional degree.
  X = data(3, 20, 9); X(2, 5) = NaN; X(1, 7) = Inf; X(3, 11) = -Inf; X(:, 13) = 0;
  record_call(fid, 'kernel rbf odd', @() kernel(X, 'rbf', 1), 1);
  record_call(fid, 'kernel rbf zero width', @() kernel(data(3, 20, 10), 'rbf', 0), 1);
  record_call(fid, 'kernel poly fractional', @() kernel(data(3, 20, 11), 'poly', [1.5 -0.3]), 1);
  record_call(fid, 'kernel linear odd', @() kernel(X, data(3, 9, 12), 'linear', 0), 1);
  record_call(fid, 'featmap sigmoid odd', @() featmap(X, data(20, 2, 13), [1; 2], X, 'sigmoid', [1 0]), 1);
  record_call(fid, 'selfsim poly odd', @() selfsim(X, 'poly', [3 1]), 1);
end

if any(strcmp(group, {'all', 'seqtrain'}))
  % Cold and warm starts, every kernel, per-class and per-example C, tolerances.
  sizes = [1 2 3 7 9 17 60 150 400];
  tols = [1e-3 1e-6 0.1];
  for s = 1:numel(sizes)
    n = sizes(s);
    for k = 1:4
      for t = 1:numel(tols)
        X = data(3, n, 300 + s); I = 1 + (X(1, :) + 0.7 * data(1, n, 400 + s) > 0);
        X = X + 0.3 * (3 - 2 * I);
        Cs = {10, [2 7], 0.5 + mod(1:n, 4)};
        C = Cs{1 + mod(s + k + t, 3)};
        if numel(C) == 2 && n == 2
          C = 3;
        end
        setenv('SEQTRAIN_SEED', sprintf('%d', 1000 * s + 10 * k + t));
        tag = sprintf('seqtrain %s n=%d tol=%g C=%d', kernels{k}, n, tols(t), numel(C));
        record_call(fid, tag, @() seqtrain(X, I, kernels{k}, kargs{k}, C, tols(t), tols(t)), 6);
        record_call(fid, [tag ' two'], @() seqtrain(X, I, kernels{k}, kargs{k}, C, tols(t), tols(t)), 2);
        if n >= 7
          a0 = min(C(:)') .* (mod(1:n, 3) == 0)' / 2;
          record_call(fid, [tag ' warm'], @() seqtrain(X, I, kernels{k}, kargs{k}, C, tols(t), tols(t), a0, 0.1), 6);
        end
      end
    end
  end
  % Larger problems: many support vectors, and two thousand examples.
  big = {[10 1500 0.5 1.3], [10 2000 1 2], [30 700 0.3 4]};
  for s = 1:numel(big)
    p = big{s};
    X = data(p(1), p(2), 500 + s); I = 1 + (data(1, p(2), 600 + s) > 0);
    X = X + p(3) * (3 - 2 * I);
    setenv('SEQTRAIN_SEED', sprintf('%d', 77 + s));
    record_call(fid, sprintf('seqtrain big %d', s), @() seqtrain(X, I, 'rbf', p(4), 10, 1e-3, 1e-3), 6);
  end
  setenv('SEQTRAIN_SEED', '');
end

if any(strcmp(group, {'all', 'neighvote'}))
  % Ties in distance (repeated vectors) and in votes, odd sizes.
  cases = [1 1 1 1; 3 7 5 3; 20 1000 300 5; 2 17 9 17; 5 200 101 8; 1 50 40 2];
  for c = 1:rows(cases)
    d = cases(c, 1); n = cases(c, 2); m = cases(c, 3); K = cases(c, 4);
    T = round(2 * data(d, n, 700 + c)); Q = round(2 * data(d, m, 800 + c));
    L = mod(round(10 * abs(data(1, n, 900 + c))), 4) + 0.5;
    record_call(fid, sprintf('neighvote d=%d n=%d m=%d K=%d', d, n, m, K), @() neighvote(Q, T, L, K), 1);
    record_call(fid, sprintf('neighvote real d=%d n=%d', d, n), @() neighvote(data(d, m, 1000 + c), ...
        data(d, n, 1100 + c), L, K), 1);
  end
end
fclose(fid);
