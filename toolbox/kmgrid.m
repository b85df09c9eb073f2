function [score, best] = kmgrid(X, labels, Cs, widths, varargin)
% KMGRID  Chooses C and the rbf width of an SVM (and epsilon of a regression) by k-fold cross-validation.
%
%   [acc, best] = kmgrid(X, labels, Cs, widths)
%   [acc, best] = kmgrid(X, labels, Cs, widths, folds, procs)
%   [acc, best] = kmgrid(..., 'solver', 'seqtrain')
%   [mse, best] = kmgrid(X, targets, Cs, widths, folds, procs, 'type', 'regression', 'epsilons', E)
%
%   Arguments:
%     X       d x n real matrix, one example per column, full or sparse.
%     labels  n labels, 1 or 2; or 1 to m for m classes, trained with kmtrain.
%     targets for 'regression': n finite real values.
%     Cs      the box bounds C to try (positive).
%     widths  the rbf widths sigma to try (positive).
%     folds   number of folds k, 2 <= k <= n (default 5).
%     procs   processes that train the folds side by side, at most k
%             (default: one per core for a grid expected to take more than
%             a few seconds, else 1); in Octave more than one needs the
%             parallel package, without it the folds run one after the other.
%     'solver', name  the two-class trainer: 'dualtrain' (the default) or
%             'seqtrain'; with more than two classes kmtrain's 'solver'.
%             Classification only.
%     'type', name  'classification' (the default) or 'regression'.
%     'epsilons', E  regression: the half-widths of the tube to try (finite,
%             >= 0; default 0.1).
%
%   Results:
%     acc     numel(Cs) x numel(widths): acc(i,j) is the fraction of the n
%             examples classified correctly while held out, each by
%             dualtrain (or seqtrain)(X(:,train), labels(train), 'rbf',
%             widths(j), Cs(i)) trained on the other k - 1 folds (default eps
%             and tol); with more than two classes by kmpredict(kmtrain(
%             X(:,train), labels(train), 'rbf', widths(j), Cs(i), 'solver',
%             name), X(:,test)).
%     mse     regression: numel(Cs) x numel(widths) x numel(E): mse(i,j,l) is
%             the mean over the n examples of the squared error of the value
%             held out, predicted by regtrain(X(:,train), targets(train),
%             'rbf', widths(j), Cs(i), E(l)) trained on the other k - 1 folds
%             (default tol).
%     best    [C, width] of the highest accuracy; ties go to the smallest C,
%             then to the largest width (the smoothest machine).  For
%             regression [C, width, epsilon] of the smallest mse; ties go to
%             the smallest C, then the largest width, then the largest
%             epsilon (the fewest support vectors).
%
%   The folds are fixed: the examples of class 1, in order, are dealt to
%   folds 1, 2, ..., k in turn, then those of class 2, the count running on,
%   and so on for classes 3 to m, so each fold holds every class in
%   proportion; for regression all examples, in order, are dealt to folds
%   1, 2, ..., k in turn.  Every training call of fold f runs with the
%   environment variable SEQTRAIN_SEED set to f (the caller's value is
%   restored at the end), so each entry of the table depends only on the
%   data, its C, its width (and epsilon) and the folds: the same in every
%   process, whatever ran before.
%
%   Spreading the work: with the parallel package (Debian: octave-parallel)
%   the folds run in separate processes through parcellfun, otherwise one
%   after the other; in MATLAB they run in a parfor loop, on the workers of a
%   pool when there is one.  All give the identical table.  To use several machines,
%   give each a part of Cs, widths or epsilons and join the tables: the parts
%   equal the matching rows and columns of the whole table.
%
%   Messages:
%     kmgrid: usage: [acc, best] = kmgrid(X, labels, Cs, widths [, folds
%             [, procs]] [, 'solver', name] [, 'type', 'regression',
%             'epsilons', E])   (fewer than four arguments)
%     kmgrid: X must be a real double matrix with finite values.
%     kmgrid: labels must hold n values, each a class number 1, 2, ..., m.
%     kmgrid: targets must hold n (N) finite real values.   (regression)
%     kmgrid: the grid is empty: Cs and widths need at least one value each.
%     kmgrid: Cs and widths must hold positive finite values.
%     kmgrid: epsilons must hold at least one finite value >= 0.
%     kmgrid: folds must be an integer from 2 to the number of examples (N).
%     kmgrid: procs must be a positive integer.
%     kmgrid: options are name/value pairs: 'type' ('classification' or
%             'regression'), then for classification the only name is
%             'solver' ('dualtrain' or 'seqtrain'), for regression 'epsilons'.
%     kmgrid: 'solver' is an option of classification only, 'epsilons' of
%             regression only.
%     kmgrid: the training part of fold F has no example of class L.
%
%   Examples:
%     X = [randn(2,60)+1, randn(2,60)-1];  I = [ones(1,60), 2*ones(1,60)];
%     [acc, best] = kmgrid(X, I, [0.1 1 10 100], [0.5 1 2 4]);
%     [alpha, bias] = dualtrain(X, I, 'rbf', best(2), best(1));
%
%     x = linspace(0, 6, 120);  z = sin(x) + 0.1 * randn(1, 120);
%     [mse, best] = kmgrid(x, z, [1 10 100], [0.5 1 2], 5, 1, 'type', 'regression', 'epsilons', [0.05 0.1 0.2]);
%     model = kmtrain(x, z, 'rbf', best(2), best(1), 'type', 'regression', 'epsilon', best(3));
%
%   See also DUALTRAIN, SEQTRAIN, REGTRAIN, KMTRAIN, FEATMAP.

  named = find(cellfun(@ischar, varargin), 1);
  if isempty(named)
    named = numel(varargin) + 1;
  end
  if nargin < 4 || named > 3
    error(['kmgrid: usage: [acc, best] = kmgrid(X, labels, Cs, widths [, folds [, procs]] [, ''solver'', name] ' ...
           '[, ''type'', ''regression'', ''epsilons'', E])']);
  end
  [solver, regression, epsilons] = read_options(varargin(named:end));
  if ~isnumeric(X) || ~isa(X, 'double') || ~isreal(X) || isempty(X) || ~all(isfinite(nonzeros(X)))
    error('kmgrid: X must be a real double matrix with finite values.');
  end
  n = size(X, 2);
  if regression
    if ~isnumeric(labels) || ~isreal(labels) || numel(labels) ~= n || ~all(isfinite(labels(:)))
      error('kmgrid: targets must hold n (%d) finite real values.', n);
    end
  elseif ~isnumeric(labels) || ~isreal(labels) || numel(labels) ~= n ...
     || ~all(isfinite(labels(:)) & labels(:) >= 1 & labels(:) == fix(labels(:)))
    error('kmgrid: labels must hold n values, each a class number 1, 2, ..., m.');
  end
  if isempty(Cs) || isempty(widths)
    error('kmgrid: the grid is empty: Cs and widths need at least one value each.');
  end
  if ~positive_values(Cs) || ~positive_values(widths)
    error('kmgrid: Cs and widths must hold positive finite values.');
  end
  if named > 1
    folds = varargin{1};
  else
    folds = 5;
  end
  if ~is_count(folds) || folds < 2 || folds > n
    error('kmgrid: folds must be an integer from 2 to the number of examples (%d).', n);
  end
  % Regression solves for two variables per example.
  work_units = numel(Cs) * numel(widths) * numel(epsilons) * folds * ((1 + regression) * n)^2;
  if named > 2
    procs = varargin{2};
    if ~is_count(procs) || procs < 1
      error('kmgrid: procs must be a positive integer.');
    end
  elseif work_units * 3e-9 > 2
    % Worker processes take about a second to start: only for grids that
    % are expected to take longer than that many times over.
    procs = core_count();
  else
    procs = 1;
  end

  labels = double(labels(:)');
  Cs = double(Cs(:)');
  widths = double(widths(:)');
  epsilons = double(epsilons(:)');
  fold = zeros(1, n);
  if regression
    fold = mod(0:n - 1, folds) + 1;
  else
    [~, by_class] = sort(labels);   % stable: each class in the order of the examples
    fold(by_class) = mod(0:n - 1, folds) + 1;
    for f = 1:folds
      for class = 1:max(2, max(labels))
        if ~any(labels(fold ~= f) == class)
          error('kmgrid: the training part of fold %d has no example of class %d.', f, class);
        end
      end
    end
  end

  caller_seed = getenv('SEQTRAIN_SEED');
  restore = onCleanup(@() kmseed_restore(caller_seed));
  % A function file, not a subfunction: the worker processes look it up by name.
  work = @(f) kmgrid_fold(X, labels, fold == f, Cs, widths, f, solver, epsilons);
  procs = min(procs, folds);
  in_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  if procs > 1 && ~in_octave
    % Workers of a pool when there is one, else the loop runs here.
    counts = cell(1, folds);
    parfor (f = 1:folds, procs)
      counts{f} = work(f);
    end
  elseif procs > 1 && parallel_loaded()
    counts = parcellfun(procs, work, num2cell(1:folds), 'UniformOutput', false, 'VerboseLevel', 0);
  else
    counts = arrayfun(work, 1:folds, 'UniformOutput', false);
  end
  score = sum(cat(4, counts{:}), 4) / n;

  if regression
    % Ranked by C up, width down, epsilon down: the first of the smallest.
    [i, j, l] = ind2sub(size(score), find(score == min(score(:))));
    c = Cs(i);
    w = widths(j);
    e = epsilons(l);
    ranked = sortrows([c(:), w(:), e(:)], [1 -2 -3]);
  else
    [i, j] = find(score == max(score(:)));
    ranked = sortrows([Cs(i)', widths(j)'], [1 -2]);
  end
  best = ranked(1, :);
end

function [solver, regression, epsilons] = read_options(opts)
  solver = 'dualtrain';
  regression = false;
  epsilons = [];
  given = {};
  for k = 1:2:numel(opts)
    name = opts{k};
    ok = k < numel(opts) && ischar(name);
    if ok
      value = opts{k + 1};
      given{end + 1} = name;
    end
    if ~ok
      % a name without a value, or not a name: the message below
    elseif strcmp(name, 'solver')
      ok = ischar(value) && any(strcmp(value, {'dualtrain', 'seqtrain'}));
      solver = value;
    elseif strcmp(name, 'type')
      ok = ischar(value) && any(strcmp(value, {'classification', 'regression'}));
      regression = strcmp(value, 'regression');
    elseif strcmp(name, 'epsilons')
      if ~isnumeric(value) || ~isreal(value) || isempty(value) || ~all(isfinite(value(:))) || any(value(:) < 0)
        error('kmgrid: epsilons must hold at least one finite value >= 0.');
      end
      epsilons = value;
    else
      ok = false;
    end
    if ~ok
      error(['kmgrid: options are name/value pairs: ''type'' (''classification'' or ''regression''), then for ' ...
             'classification the only name is ''solver'' (''dualtrain'' or ''seqtrain''), for regression ' ...
             '''epsilons''.']);
    end
  end
  if (regression && any(strcmp(given, 'solver'))) || (~regression && any(strcmp(given, 'epsilons')))
    error('kmgrid: ''solver'' is an option of classification only, ''epsilons'' of regression only.');
  end
  if regression
    solver = 'regtrain';
    if isempty(epsilons)
      epsilons = 0.1;
    end
  else
    epsilons = 0;   % one layer: the classification table
  end
end

function n = core_count()
  if exist('OCTAVE_VERSION', 'builtin')
    n = nproc();
  else
    n = feature('numcores');
  end
end

function ok = parallel_loaded()
  % parcellfun comes with the parallel package: load it when it is installed.
  ok = exist('parcellfun') == 2;
  if ~ok
    try
      pkg('load', 'parallel');
      ok = true;
    catch
    end
  end
end

function ok = positive_values(v)
  ok = isnumeric(v) && isreal(v) && all(isfinite(v(:))) && all(v(:) > 0);
end

function ok = is_count(v)
  ok = isnumeric(v) && isreal(v) && isscalar(v) && isfinite(v) && v == fix(v);
end

%!shared X, I
%! randn('seed', 7);
%! I = [ones(1, 30), 2 * ones(1, 30)];
%! X = randn(2, 60) + 0.7 * [1; -1] * (3 - 2 * I);

%!test
%! % one table serially and in worker processes; a part of the grid equals
%! % the matching part of the whole; the caller's SEQTRAIN_SEED comes back
%! Cs = [0.5 5 50]; widths = [0.5 2];
%! old = getenv('SEQTRAIN_SEED');
%! unwind_protect
%!   setenv('SEQTRAIN_SEED', '99');
%!   [acc, best] = kmgrid(X, I, Cs, widths, 4, 1);
%!   assert(getenv('SEQTRAIN_SEED'), '99');
%!   unsetenv('SEQTRAIN_SEED');
%!   assert(kmgrid(X, I, Cs(2:3), widths(2), 4, 1), acc(2:3, 2));
%!   assert(getenv('SEQTRAIN_SEED'), '');
%!   have_parallel = true;
%!   try
%!     pkg load parallel
%!   catch
%!     have_parallel = false;
%!   end
%!   if have_parallel
%!     assert(kmgrid(X, I, Cs, widths, 4, 2), acc);
%!   end
%! unwind_protect_cleanup
%!   setenv('SEQTRAIN_SEED', old);
%! end_unwind_protect
%! assert(acc * 60, round(acc * 60), 1e-9);
%! assert(acc(Cs == best(1), widths == best(2)), max(acc(:)));

%!error <X must be a real double matrix> kmgrid(single(X), I, 1, 1)
%!error <X must be a real double matrix> kmgrid([X(:, 2:end), [NaN; 0]], I, 1, 1)
%!error <labels must hold n values> kmgrid(X, I(2:end), 1, 1)
%!error <labels must hold n values> kmgrid(X, I - 1, 1, 1)
%!error <the grid is empty> kmgrid(X, I, [], 1)
%!error <positive finite values> kmgrid(X, I, [1 -1], 1)
%!error <positive finite values> kmgrid(X, I, 1, Inf)
%!error <folds must be an integer from 2 to the number of examples \(60\)> kmgrid(X, I, 1, 1, 1)
%!error <folds must be an integer> kmgrid(X, I, 1, 1, 61)
%!error <folds must be an integer> kmgrid(X, I, 1, 1, 2.5)
%!error <procs must be a positive integer> kmgrid(X, I, 1, 1, 5, 0)
%!error <the only name is 'solver'> kmgrid(X, I, 1, 1, 'solver', 'smo')
%!error <training part of fold 2 has no example of class 2> kmgrid([1 2 3 4], [1 1 1 2], 1, 1, 2)
