function correct = kmgrid_fold(X, labels, test, Cs, widths, seed, solver)
% KMGRID_FOLD  One fold of KMGRID: correct predictions for every (C, width).
%
%   correct = kmgrid_fold(X, labels, test, Cs, widths, seed, solver) sets
%   the environment variable SEQTRAIN_SEED to SEED, trains SOLVER ('dualtrain'
%   or 'seqtrain') with the rbf kernel on the examples where TEST is false for
%   each C in Cs and width in widths, and returns the numel(Cs) x
%   numel(widths) counts of the examples where TEST is true that the machine
%   classifies correctly (with more than two classes kmtrain and kmpredict
%   take its place).  KMGRID checks
%   the arguments and calls it once per fold, in this process or in worker
%   processes.
%
%   Internal helper of KMGRID; not meant to be called directly.
%
%   See also KMGRID.

  setenv('SEQTRAIN_SEED', sprintf('%d', seed));
  Xtr = X(:, ~test);
  ltr = labels(~test);
  sign_of = 3 - 2 * ltr(:);
  truth = labels(test) == 1;
  correct = zeros(numel(Cs), numel(widths));
  for j = 1:numel(widths)
    for i = 1:numel(Cs)
      if max(labels) > 2
        pred = kmpredict(kmtrain(Xtr, ltr, 'rbf', widths(j), Cs(i), 'solver', solver), X(:, test));
        correct(i, j) = sum(pred == labels(test));
        continue;
      end
      [alpha, bias] = feval(solver, Xtr, ltr, 'rbf', widths(j), Cs(i));
      f = featmap(X(:, test), alpha .* sign_of, bias, Xtr, 'rbf', widths(j));
      correct(i, j) = sum((f >= 0) == truth);
    end
  end
end
