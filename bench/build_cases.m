function build_cases()
% BUILD_CASES  Times this path's toolbox on fixed calls of every trainer and kernel plug-in.
%
%   Prints one line per case, "name seconds", the best of three calls; the
%   data is drawn from a fixed seed, so two builds see the same calls.  Run by
%   bench_builds in a process of its own per build.
  rand('seed', 1);
  randn('seed', 1);
  [X, I] = two_classes(12000, 0.6);
  time_case('dualtrain random 12000x10', @() dualtrain(X, I, 'rbf', 2, 10, 1e-3, 1e-3));
  [X, I] = two_classes(1500, 0.25);
  time_case('dualtrain overlap 1500x10', @() dualtrain(X, I, 'rbf', sqrt(5), 10, 1e-3, 1e-3));
  time_case('seqtrain overlap 1500x10', @() seqtrain(X, I, 'rbf', sqrt(5), 10, 1e-3, 1e-3));
  [X, I] = two_classes(4000, 0.4);
  z = sum(X(1:3, :)) + 0.1 * randn(1, 4000);
  time_case('regtrain 4000x10', @() regtrain(X, z, 'rbf', 2, 10, 0.1, 1e-3));
  time_case('novtrain 4000x10', @() novtrain(X, 'rbf', 2, 0.1, 1e-3));
  centres = 3 * randn(64, 10);
  labels = repmat(1:10, 1, 120);
  D = centres(:, labels) + 2 * randn(64, 1200);
  time_case('kmtrain 10 classes 1200x64', @() kmtrain(D, labels, 'rbf', 8, 10));
  model = kmtrain(D, labels, 'rbf', 8, 10);
  T = centres(:, repmat(1:10, 1, 400)) + 2 * randn(64, 4000);
  time_case('kmpredict 10 classes 4000x64', @() kmpredict(model, T));
  [H, K] = two_classes(3000, 0.05, 400);
  time_case('dualtrain 3000x400', @() dualtrain(H, K, 'rbf', 20, 10, 1e-3, 1e-3));
  S = sprand(5000, 3000, 0.01);
  J = 1 + (sum(S(1:2500, :)) > sum(S(2501:end, :)));
  time_case('dualtrain sparse 5000x3000', @() dualtrain(S, J, 'rbf', 1, 10, 1e-3, 1e-3));
  time_case('kernel rbf sparse 3000', @() kernel(S, 'rbf', 1));
  F = randn(30, 4000);
  time_case('kernel rbf full 30x4000', @() kernel(F, 'rbf', 3));
  time_case('kernel poly full 30x4000', @() kernel(F, 'poly', [3 1]));
  V = randn(30, 400);
  time_case('featmap 20000 x 400 vectors', @() featmap(randn(30, 20000), randn(400, 3), zeros(3, 1), V, 'rbf', 3));
end

function [X, I] = two_classes(n, s, d)
  if nargin < 3
    d = 10;
  end
  I = 1 + (rand(1, n) > 0.5);
  X = randn(d, n) + s * (3 - 2 * I);
end

function time_case(name, call)
  best = inf;
  for k = 1:3
    t = tic;
    call();
    best = min(best, toc(t));
  end
  fprintf('%s %.6f\n', name, best);
end
