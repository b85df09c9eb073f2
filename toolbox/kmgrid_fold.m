function [score, seconds] = kmgrid_fold(X, labels, test, Cs, args, seed, solver, epsilons, ker, train)
% KMGRID_FOLD  One fold of KMGRID: correct predictions (or squared errors) for every (C, argument[, epsilon]).
%
%   correct = kmgrid_fold(X, labels, test, Cs, args, seed, solver, 0, ker)
%   sets the environment variable SEQTRAIN_SEED to SEED, trains SOLVER
%   ('dualtrain' or 'seqtrain') with kernel KER on the examples where TEST is
%   false for each C in Cs and kernel argument in args (one a row), and
%   returns the numel(Cs) x size(args, 1) counts of the examples where TEST
%   is true that the machine classifies correctly.  labels are class numbers
%   1..m; with more than two classes kmtrain and kmpredict take the
%   trainer's place.
%
%   sse = kmgrid_fold(X, targets, test, Cs, args, seed, 'regtrain',
%   epsilons, ker) trains regtrain instead, for every epsilon too, and
%   returns the numel(Cs) x size(args, 1) x numel(epsilons) sums of the
%   squared errors of the values predicted where TEST is true.
%
%   correct = kmgrid_fold(..., ker, train) with train a cell of kmtrain's
%   options ({'solver', 'linear'} or {'approximation', name, 'dimension',
%   m}) trains kmtrain with them instead, for any number of classes.
%
%   The second result is the seconds the call took.  KMGRID checks the
%   arguments and calls it once per fold and cell (scalar Cs and
%   epsilons, one argument), in this process, in worker processes or on the servers of a
%   cluster.
%
%   Internal helper of KMGRID; not meant to be called directly.
%
%   See also KMGRID.

  start = tic();
  setenv('SEQTRAIN_SEED', sprintf('%d', seed));
  Xtr = X(:, ~test);
  ltr = labels(~test);
  if strcmp(solver, 'regtrain')
    score = zeros(numel(Cs), size(args, 1), numel(epsilons));
    for l = 1:numel(epsilons)
      for j = 1:size(args, 1)
        for i = 1:numel(Cs)
          [beta, bias] = regtrain(Xtr, ltr, ker, args(j, :), Cs(i), epsilons(l));
          % featmap evaluates the kernel for zero coefficients too: support vectors only.
          sv = find(beta);
          if isempty(sv)
            f = repmat(bias, 1, nnz(test));
          else
            f = featmap(X(:, test), beta(sv), bias, Xtr(:, sv), ker, args(j, :));
          end
          score(i, j, l) = sum((f - labels(test)) .^ 2);
        end
      end
    end
    seconds = toc(start);
    return;
  end
  if strcmp(solver, 'novtrain')
    % Class 2 are the inliers: trained on those of the training part, scored
    % by the held-out flags the machine gets right.
    inlier = Xtr(:, ltr == 2);
    score = zeros(numel(Cs), size(args, 1));
    for j = 1:size(args, 1)
      for i = 1:numel(Cs)
        [alpha, rho] = novtrain(inlier, ker, args(j, :), Cs(i));
        sv = find(alpha > 0);
        f = featmap(X(:, test), alpha(sv), -rho, inlier(:, sv), ker, args(j, :));
        score(i, j) = sum((f >= 0) == (labels(test) == 2));
      end
    end
    seconds = toc(start);
    return;
  end
  sign_of = 3 - 2 * ltr(:);
  truth = labels(test) == 1;
  score = zeros(numel(Cs), size(args, 1));
  for j = 1:size(args, 1)
    for i = 1:numel(Cs)
      if nargin > 9 && ~isempty(train)
        pred = kmpredict(kmtrain(Xtr, ltr, ker, args(j, :), Cs(i), 'verbose', false, train{:}), X(:, test));
        score(i, j) = sum(pred == labels(test));
        continue;
      end
      if max(labels) > 2
        pred = kmpredict(kmtrain(Xtr, ltr, ker, args(j, :), Cs(i), 'solver', solver, 'verbose', false), X(:, test));
        score(i, j) = sum(pred == labels(test));
        continue;
      end
      [alpha, bias] = feval(solver, Xtr, ltr, ker, args(j, :), Cs(i));
      f = featmap(X(:, test), alpha .* sign_of, bias, Xtr, ker, args(j, :));
      score(i, j) = sum((f >= 0) == truth);
    end
  end
  seconds = toc(start);
end
