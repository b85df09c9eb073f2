function [score, best, model, predictions] = kmgrid(X, labels, Cs, widths, varargin)
% KMGRID  Chooses C and the kernel argument of an SVM (and epsilon of a regression) by k-fold cross-validation.
%
%   [acc, best] = kmgrid(X, labels, Cs, widths)
%   [acc, best, model, predictions] = kmgrid(..., 'Seed', s, 'ObservationsIn', 'rows')
%   [acc, best] = kmgrid(X, labels, Cs, args, folds, procs, 'Kernel', 'poly')
%   [acc, best] = kmgrid(X, labels, Cs, widths, folds, procs)
%   [acc, best] = kmgrid(..., 'solver', 'seqtrain')
%   [acc, best] = kmgrid(X, labels, Cs, 0, folds, procs, 'solver', 'linear')
%   [acc, best] = kmgrid(X, labels, Cs, widths, folds, procs, 'approximation', 'nystrom', 'dimension', m)
%   [acc, best] = kmgrid(..., 'cluster', connections, 'verbose', true)
%   [mse, best] = kmgrid(X, targets, Cs, widths, folds, procs, 'type', 'regression', 'epsilons', E)
%
%   Arguments:
%     X       d x n real matrix, one example per column, full or sparse (n x d,
%             one example a row, with 'ObservationsIn', 'rows').
%     labels  n labels of any kind kmtrain takes (numbers, logical, char
%             rows, cell array of strings, string, categorical); m classes
%             in sorted order.  Two classes are trained with dualtrain (or
%             seqtrain) directly, more with kmtrain.
%     targets for 'regression': n finite real values.
%     Cs      the box bounds C to try (positive).
%     widths  the rbf widths sigma to try (positive); with 'Kernel' the
%             kernel arguments to try: for 'linear' values (any, unused),
%             for 'poly' and 'sigmoid' one argument [a b] a row.
%     folds   number of folds k, 2 <= k <= n (default 5; [] is the default).
%     procs   processes that train side by side (default: one per core
%             for a grid expected to take more than a few seconds, else 1);
%             in Octave more than one needs the parallel package, without
%             it the trainings run one after the other.  [] is the default.
%     'solver', name  the two-class trainer: 'dualtrain' (the default) or
%             'seqtrain'; with more than two classes kmtrain's 'solver'.
%             Or 'linear': kmtrain's linear machine (widetrain, one machine
%             per class against the rest) of the linear kernel, the grid
%             over C alone (widths holds one value, unused; the kernel is
%             'linear' unless 'Kernel' names another, which is refused).
%             Classification only.
%     'approximation', name  'nystrom' or 'fourier': kmtrain's approximate
%             rbf machine of 'dimension' features (default 1000), the grid
%             over C and the rbf width.  Classification only.
%     'type', name  'classification' (the default) or 'regression'.
%     'Kernel', name  'rbf' (the default), 'linear', 'poly' or 'sigmoid'.
%     'Seed', s  an integer >= 0 (default 1): the shuffle of the folds.  The
%             same seed gives the same folds and the same table, in every
%             process and in MATLAB and Octave.
%     'Refit', tf  false: no model is trained on all data (model is []).
%     'ObservationsIn', o  'columns' (the default) or 'rows'.
%     'type', 'novelty'  labels flag each example as an inlier (1 or true)
%             or an outlier (-1 or false), both present, and Cs holds the
%             values of nu to try (in (0, 1]).  Each fold trains novtrain
%             on the inliers of its training part; the table is the
%             fraction of held-out flags the machines get right (outliers
%             outside, inliers inside), best is [nu, width] with ties to the
%             smallest nu, model is trained on all inliers, predictions are
%             flags of the labels' type.  The folds are stratified by flag.
%   Option names are in any case, values may be string scalars where char
%   is taken.
%     'epsilons', E  regression: the half-widths of the tube to try (finite,
%             >= 0; default 0.1).
%     'cluster', connections  Octave: what pconnect of the parallel package
%             returned; the trainings run on its servers, each on all its
%             cores (or on as many processes as network_set's 'nlocaljobs'
%             gives it), and procs is not used.  Every server needs the
%             parallel package of the client's version and this toolbox in
%             the same folders as on the client (a build at the same path,
%             or the package installed the same way).  MATLAB: ignored, the
%             trainings run on the open pool (a pool of a cluster profile
%             spreads them over its machines).
%     'verbose', tf  true: a progress line after the first trainings, then
%             at most one a second and a last one; false: none; by default
%             lines (at most one every 5 s) while the time left is estimated
%             at more than 5 s.  They read "kmgrid: 12 of 30 cells done, about
%             40 s left" and "kmgrid: 30 of 30 cells done in 52 s".
%
%   Results:
%     acc     numel(Cs) x numel(widths): acc(i,j) is the fraction of the n
%             examples classified correctly while held out, each by
%             dualtrain (or seqtrain)(X(:,train), labels(train), 'rbf',
%             widths(j), Cs(i)) trained on the other k - 1 folds (default eps
%             and tol); with more than two classes by kmpredict(kmtrain(
%             X(:,train), labels(train), 'rbf', widths(j), Cs(i), 'solver',
%             name), X(:,test)).  The linear and approximate machines always
%             by kmpredict(kmtrain(..., 'solver', 'linear') or kmtrain(...,
%             'approximation', name, 'dimension', m)): their draws depend only
%             on the data and the setting, so the table is the same in every
%             process.
%     mse     regression: numel(Cs) x numel(widths) x numel(E): mse(i,j,l) is
%             the mean over the n examples of the squared error of the value
%             held out, predicted by regtrain(X(:,train), targets(train),
%             'rbf', widths(j), Cs(i), E(l)) trained on the other k - 1 folds
%             (default tol).
%     best    [C, width] of the highest accuracy ([C, arg] with 'Kernel':
%             the argument's values after C); ties go to the smallest C,
%             then to the largest width (the smoothest machine; for
%             arguments of two values the largest first value, then second).  For
%             regression [C, width, epsilon] of the smallest mse; ties go to
%             the smallest C, then the largest width, then the largest
%             epsilon (the fewest support vectors).
%     model   kmtrain's model on all the data at the best setting (with
%             the 'solver' given; regression with the best epsilon), labels
%             in their own type; [] with 'Refit', false.
%     predictions  the held-out predictions at the best setting: each
%             example predicted by the machine of the fold that held it out,
%             the same trainings as the table's best cell, so their accuracy
%             (mean squared error) is that cell's.  Labels of the given type,
%             1 x n (n x 1 with 'rows'; an n-row char matrix for char labels).
%
%   The folds are stratified and shuffled by the seed: the examples of
%   class 1, in an order drawn from the seed (a Park-Miller sequence, the
%   caller's random state untouched), are dealt to folds 1, 2, ..., k in
%   turn, then those of class 2, the count running on, and so on for
%   classes 3 to m, so each fold holds every class in proportion and a class
%   of at least k examples is in every fold; for regression all examples, in
%   the seed's order, are dealt to folds 1, 2, ..., k in turn.  (Before the
%   seed the order was the data's.)  Every training call of fold f runs with the
%   environment variable SEQTRAIN_SEED set to f (the caller's value is
%   restored at the end), so each entry of the table depends only on the
%   data, its C, its width (and epsilon) and the folds: the same in every
%   process, whatever ran before.
%
%   Spreading the work: each (fold, cell) training is a task.  With the
%   parallel package (Debian: octave-parallel) the tasks run in separate
%   processes through parcellfun, or with 'cluster' on the servers through
%   netcellfun, otherwise one after the other; in MATLAB they run in a parfor
%   loop, on the workers of a pool when there is one.  All give the identical
%   table, bit for bit.  On a server each task first adds this toolbox's
%   folders to the path.  The time left is estimated from the seconds
%   the tasks so far took; the first step gives one task to each process, the
%   later ones about 5 s of work each (all in one step when 'verbose' is
%   false).
%
%   Messages:
%     kmgrid: usage: [acc, best] = kmgrid(X, labels, Cs, widths [, folds
%             [, procs]] [, 'solver', name] [, 'type', 'regression',
%             'epsilons', E] [, 'cluster', connections] [, 'verbose', tf])
%             (fewer than four arguments)
%     kmgrid: X must be a real double matrix with finite values.
%     kmgrid: labels must hold n (N) labels, one per example of X.
%     kmgrid: labels must hold numbers, logical values, ... (as kmtrain)
%     kmgrid: the N labels do not match the D examples of X but match its
%             transpose: transpose X, or pass 'ObservationsIn', 'rows'.
%     kmgrid: targets must hold n (N) finite real values.   (regression)
%     kmgrid: the grid is empty: Cs and widths need at least one value each.
%     kmgrid: Cs must hold positive finite values, and widths the kernel
%             arguments to try: positive finite rbf widths, finite values
%             for linear (one a value), two finite columns for poly and
%             sigmoid (one argument a row).
%     kmgrid: ObservationsIn must be 'columns' or 'rows'.
%     kmgrid: Seed must be an integer >= 0.
%     kmgrid: novelty labels must flag each example as an inlier (1 or true)
%             or an outlier (-1 or false), both present.
%     kmgrid: for novelty Cs holds the values of nu to try, in (0, 1].
%     kmgrid: Kernel must be 'linear', 'poly', 'rbf' or 'sigmoid'.
%     kmgrid: epsilons must hold at least one finite value >= 0.
%     kmgrid: folds must be an integer from 2 to the number of examples (N).
%     kmgrid: procs must be a positive integer.
%     kmgrid: options are name/value pairs: 'type' ('classification',
%             'regression' or 'novelty'), 'verbose' (true or false) and 'cluster'
%             (connections of pconnect); then for classification the only
%             name is 'solver' ('dualtrain', 'seqtrain' or 'linear'), beside
%             'approximation' and 'dimension', for regression 'epsilons'; for
%             both 'Kernel', 'Seed', 'Refit' and 'ObservationsIn'.
%     kmgrid: cluster must be the connections pconnect returned, with at
%             least one open server.   (Octave)
%     kmgrid: the trainings on the servers failed (each needs this toolbox
%             in FOLDER): MESSAGE
%     kmgrid: 'solver' is an option of classification only, 'epsilons' of
%             regression only.
%     kmgrid: 'solver', 'linear' trains the linear kernel; for rbf use
%             'approximation'.
%     kmgrid: 'approximation' approximates the rbf kernel only.
%     kmgrid: Approximation must be 'nystrom' or 'fourier'.
%     kmgrid: Dimension must be a whole number of features >= 1.
%     kmgrid: the training part of fold F has no example of class L.   (L
%             the class's label)
%
%   Examples:
%     X = [randn(2,60)+1, randn(2,60)-1];  I = [ones(1,60), 2*ones(1,60)];
%     [acc, best, model] = kmgrid(X, I, [0.1 1 10 100], [0.5 1 2 4]);
%     pred = kmpredict(model, X);           % any number of classes
%     % two classes, the trainer itself (labels 1 and 2); its decision values
%     [alpha, bias] = dualtrain(X, I, 'rbf', best(2), best(1));
%     f = featmap(X, alpha .* (3 - 2 * I'), bias, X, 'rbf', best(2));   % >= 0: label 1
%
%     pkg load parallel      % servers started with octave-pserver on node1, node2
%     conns = pconnect({'node1', 'node2'});
%     [acc, best] = kmgrid(X, I, [0.1 1 10 100], [0.5 1 2 4], 5, 'cluster', conns);
%     sclose(conns);
%
%     x = linspace(0, 6, 120);  z = sin(x) + 0.1 * randn(1, 120);
%     [mse, best] = kmgrid(x, z, [1 10 100], [0.5 1 2], 5, 1, 'type', 'regression', 'epsilons', [0.05 0.1 0.2]);
%     model = kmtrain(x, z, 'rbf', best(2), best(1), 'type', 'regression', 'epsilon', best(3));
%
%   See also DUALTRAIN, SEQTRAIN, REGTRAIN, KMTRAIN, FEATMAP.

  named = find(cellfun(@(v) ischar(v) || (isstring(v) && isscalar(v)), varargin), 1);
  if isempty(named)
    named = numel(varargin) + 1;
  end
  if nargin < 4 || named > 3
    error(['kmgrid: usage: [acc, best] = kmgrid(X, labels, Cs, widths [, folds [, procs]] [, ''solver'', name] ' ...
           '[, ''type'', ''regression'', ''epsilons'', E] [, ''cluster'', connections] [, ''verbose'', tf])']);
  end
  opt = read_options(varargin(named:end));
  [solver, regression, epsilons, cluster, verbose, ker] = deal(opt.solver, opt.regression, opt.epsilons, ...
                                                               opt.cluster, opt.verbose, opt.ker);
  train = opt.train;
  if ~isnumeric(X) || ~isa(X, 'double') || ~isreal(X) || isempty(X) || ~all(isfinite(nonzeros(X)))
    error('kmgrid: X must be a real double matrix with finite values.');
  end
  if opt.rows
    X = X.';
  end
  n = size(X, 2);
  given_labels = labels;
  if regression
    count = numel(labels);
  else
    [classes, y, count] = kmlabels(labels, 'kmgrid');
  end
  if count ~= n && count == size(X, 1)
    error(['kmgrid: the %d labels do not match the %d examples of X but match its transpose: transpose X, ' ...
           'or pass ''ObservationsIn'', ''%s''.'], count, n, opt.other);
  end
  if regression
    if ~isnumeric(labels) || ~isreal(labels) || numel(labels) ~= n || ~all(isfinite(labels(:)))
      error('kmgrid: targets must hold n (%d) finite real values.', n);
    end
  elseif count ~= n
    error('kmgrid: labels must hold n (%d) labels, one per example of X.', n);
  else
    labels = y;
  end
  if opt.novelty && ~(size(classes, 1) == 2 && (islogical(classes) || (isnumeric(classes) && isequal(double(classes), [-1; 1]))))
    error('kmgrid: novelty labels must flag each example as an inlier (1 or true) or an outlier (-1 or false), both present.');
  end
  if opt.novelty && ~all(Cs(:) <= 1)
    error('kmgrid: for novelty Cs holds the values of nu to try, in (0, 1].');
  end
  if isempty(Cs) || isempty(widths)
    error('kmgrid: the grid is empty: Cs and widths need at least one value each.');
  end
  args = argument_grid(ker, widths);
  if ~positive_values(Cs) || isempty(args)
    error(['kmgrid: Cs must hold positive finite values, and widths the kernel arguments to try: positive ' ...
           'finite rbf widths, finite values for linear (one a value), two finite columns for poly and sigmoid ' ...
           '(one argument a row).']);
  end
  folds = 5;
  if named > 1 && ~isempty(varargin{1})
    folds = varargin{1};
  end
  if ~is_count(folds) || folds < 2 || folds > n
    error('kmgrid: folds must be an integer from 2 to the number of examples (%d).', n);
  end
  % Regression solves for two variables per example; the linear and
  % approximate machines cost some passes over the data or its features.
  work_units = numel(Cs) * size(args, 1) * numel(epsilons) * folds * ((1 + regression) * n)^2;
  if ~isempty(train)
    work_units = numel(Cs) * size(args, 1) * folds * n * 30 * max([size(X, 1), 2 * opt.dimension]);
  end
  if named > 2 && ~isempty(varargin{2})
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
  epsilons = double(epsilons(:)');
  fold = fold_of(labels, regression, folds, opt.seed);
  if ~regression
    for f = 1:folds
      for class = 1:max(labels)
        if ~any(labels(fold ~= f) == class)
          error('kmgrid: the training part of fold %d has no example of class %s.', f, label_text(classes, class));
        end
      end
    end
  end

  caller_seed = getenv('SEQTRAIN_SEED');
  restore = onCleanup(@() kmseed_restore(caller_seed));
  % One task per fold and cell, the folds of a cell next to each other, so
  % that the cells done are the tasks done over the folds.  Cell c is
  % (i, j, l) of the table in column order.
  shape = [numel(Cs), size(args, 1), numel(epsilons)];
  cells = prod(shape);
  tasks = cells * folds;
  task_fold = mod(0:tasks - 1, folds) + 1;
  [ci, cj, cl] = ind2sub(shape, ceil((1:tasks) / folds));
  % A function file, not a subfunction: worker processes and servers look it up by name.
  work = @(t) kmgrid_fold(X, labels, fold == task_fold(t), Cs(ci(t)), args(cj(t), :), task_fold(t), solver, ...
                          epsilons(cl(t)), ker, train);
  [mode, slots] = choose_runner(min(procs, tasks), cluster);

  % The time left is the mean time of a task so far (as the processes
  % measured it) times the tasks left, shared over the processes.
  progress = kmprogress('kmgrid', 'cells', cells, verbose);
  results = zeros(1, tasks);
  seconds = zeros(1, tasks);
  done = 0;
  step = slots;   % first one task per process, for the estimate
  if isequal(verbose, false) && ~strcmp(mode, 'serial')
    step = tasks;   % no estimate wanted: one start of the processes
  end
  while done < tasks
    next = done + 1:min(tasks, done + step);
    [results(next), seconds(next)] = run_tasks(mode, work, next, slots, cluster);
    done = next(end);
    per_task = sum(seconds(1:done)) / done;
    progress = kmprogress(progress, floor(done / folds), per_task * (tasks - done) / slots);
    if strcmp(mode, 'serial')
      step = 1;
    elseif isequal(verbose, false)
      step = tasks;
    else
      % Each start of the processes costs a fraction of a second: steps of
      % about 5 s, a line of progress each.
      step = slots * max(1, floor(5 / max(per_task, 1e-3)));
    end
  end
  score = reshape(sum(reshape(results, [folds, shape]), 1), shape) / n;

  if regression
    % Ranked by C up, width down, epsilon down: the first of the smallest.
    [i, j, l] = ind2sub(size(score), find(score == min(score(:))));
    a = size(args, 2);
    ranked = sortrows([reshape(Cs(i), [], 1), args(j, :), reshape(epsilons(l), [], 1)], [1, -(2:a + 2)]);
    best = ranked(1, :);
    setting = {best(2:a + 1), best(1), [], [], 'type', 'regression', 'epsilon', best(end)};
  else
    [i, j] = find(score == max(score(:)));
    ranked = sortrows([reshape(Cs(i), [], 1), args(j, :)], [1, -(2:size(args, 2) + 1)]);
    best = ranked(1, :);
    setting = {best(2:end), best(1), 'solver', solver, 'verbose', false};
    if ~isempty(train)
      setting = [{best(2:end), best(1), 'verbose', false}, train];
    end
    if opt.novelty
      setting = {best(2:end), [], [], [], 'type', 'novelty', 'nu', best(1)};
    end
  end
  % The model on all data and the held-out predictions, at the best setting:
  % the same trainings as the table's cell, so the predictions score best.
  if nargout > 2
    model = [];
    if opt.refit
      kmseed_restore(caller_seed);   % as the caller's own kmtrain call
      if opt.novelty   % on the inliers only
        model = kmtrain(X(:, labels == 2), [], ker, setting{:});
      else
        model = kmtrain(X, given_labels, ker, setting{:});
      end
    end
  end
  if nargout > 3
    predictions = zeros(1, n);
    for f = 1:folds
      test = fold == f;
      setenv('SEQTRAIN_SEED', sprintf('%d', f));
      if opt.novelty   % flags +1 / -1 as class numbers 2 / 1
        flag = kmpredict(kmtrain(X(:, ~test & labels == 2), [], ker, setting{:}), X(:, test));
        predictions(test) = 1.5 + flag / 2;
      else
        predictions(test) = kmpredict(kmtrain(X(:, ~test), labels(~test), ker, setting{:}), X(:, test));
      end
    end
    if ~regression
      if ischar(classes)
        predictions = classes(predictions, :);
      else
        predictions = reshape(classes(predictions), 1, n);
      end
    end
    if opt.rows && ~ischar(predictions)
      predictions = predictions.';
    end
  end
end

function args = argument_grid(ker, widths)
  % One kernel argument a row; empty when the values do not fit the kernel.
  args = [];
  if ~isnumeric(widths) || ~isreal(widths) || ~all(isfinite(widths(:)))
    return;
  end
  widths = double(widths);
  if strcmp(ker, 'poly') || strcmp(ker, 'sigmoid')
    if size(widths, 2) == 2
      args = widths;
    end
  elseif ~strcmp(ker, 'rbf') || all(widths(:) > 0)
    args = widths(:);
  end
end

function fold = fold_of(labels, regression, folds, seed)
  % Each class shuffled by the seed, then dealt to folds 1, 2, ..., k in
  % turn, the count running on from class to class: every fold holds every
  % class in proportion.  The shuffle is a Park-Miller sequence, the same in
  % MATLAB and Octave, which leaves the caller's random state alone.
  n = numel(labels);
  key = zeros(1, n);
  x = mod(seed, 2147483646) + 1;
  for i = 1:n
    x = mod(16807 * x, 2147483647);
    key(i) = x;
  end
  if regression
    [~, order] = sort(key);
  else
    [~, order] = sortrows([labels(:), key(:)]);
  end
  fold = zeros(1, n);
  fold(order) = mod(0:n - 1, folds) + 1;
end

function t = label_text(classes, c)
  if ischar(classes)
    t = strtrim(classes(c, :));
  elseif iscell(classes)
    t = classes{c};
  elseif isnumeric(classes) || islogical(classes)
    t = num2str(double(classes(c)));
  else
    t = char(classes(c));
  end
end

function opt = read_options(opts)
  % Names in any case; string scalars for char; [] keeps the default.
  opt = struct('solver', 'dualtrain', 'regression', false, 'novelty', false, 'epsilons', [], 'cluster', [], 'verbose', [], ...
               'rows', false, 'other', 'rows', 'seed', 1, 'ker', 'rbf', 'refit', true, 'approximation', '', ...
               'dimension', []);
  given = {};
  for k = 1:2:numel(opts)
    name = text_of(opts{k});
    ok = k < numel(opts) && ischar(name);
    if ok
      name = lower(name);
      value = text_of(opts{k + 1});
      given{end + 1} = name;
      if isnumeric(value) && isempty(value) && ~strcmp(name, 'epsilons')
        continue;
      end
    end
    if ~ok
      % a name without a value, or not a name: the message below
    elseif strcmp(name, 'solver')
      ok = ischar(value) && any(strcmpi(value, {'dualtrain', 'seqtrain', 'linear'}));
      opt.solver = lower(value);
    elseif strcmp(name, 'approximation')
      if ~(ischar(value) && any(strcmpi(value, {'nystrom', 'fourier'})))
        error('kmgrid: Approximation must be ''nystrom'' or ''fourier''.');
      end
      opt.approximation = lower(value);
    elseif strcmp(name, 'dimension')
      if ~(isnumeric(value) && isscalar(value) && isreal(value) && value >= 1 && value == round(value))
        error('kmgrid: Dimension must be a whole number of features >= 1.');
      end
      opt.dimension = double(value);
    elseif strcmp(name, 'type')
      ok = ischar(value) && any(strcmpi(value, {'classification', 'regression', 'novelty'}));
      opt.regression = strcmpi(value, 'regression');
      opt.novelty = strcmpi(value, 'novelty');
    elseif strcmp(name, 'epsilons')
      if ~isnumeric(value) || ~isreal(value) || isempty(value) || ~all(isfinite(value(:))) || any(value(:) < 0)
        error('kmgrid: epsilons must hold at least one finite value >= 0.');
      end
      opt.epsilons = value;
    elseif strcmp(name, 'verbose') || strcmp(name, 'refit')
      ok = isscalar(value) && (islogical(value) || (isnumeric(value) && any(value == [0 1])));
      opt.(name) = ok && logical(value);
    elseif strcmp(name, 'observationsin')
      if ~(ischar(value) && any(strcmpi(value, {'columns', 'rows'})))
        error('kmgrid: ObservationsIn must be ''columns'' or ''rows''.');
      end
      opt.rows = strcmpi(value, 'rows');
      opt.other = 'columns';
      if ~opt.rows
        opt.other = 'rows';
      end
    elseif strcmp(name, 'seed')
      if ~is_count(value) || value < 0
        error('kmgrid: Seed must be an integer >= 0.');
      end
      opt.seed = double(value);
    elseif strcmp(name, 'kernel')
      if ~(ischar(value) && any(strcmpi(value, {'linear', 'poly', 'rbf', 'sigmoid'})))
        error('kmgrid: Kernel must be ''linear'', ''poly'', ''rbf'' or ''sigmoid''.');
      end
      opt.ker = lower(value);
    elseif strcmp(name, 'cluster')
      % MATLAB: the trainings run on the open pool, whatever is given here.
      if exist('OCTAVE_VERSION', 'builtin')
        if ~has_servers(value)
          error('kmgrid: cluster must be the connections pconnect returned, with at least one open server.');
        end
        opt.cluster = value;
      end
    else
      ok = false;
    end
    if ~ok
      error(['kmgrid: options are name/value pairs: ''type'' (''classification'', ''regression'' or ''novelty''), ' ...
             '''verbose'' (true or false) and ''cluster'' (connections of pconnect); then for ' ...
             'classification the only name is ''solver'' (''dualtrain'', ''seqtrain'' or ''linear''), beside ' ...
             '''approximation'' and ''dimension'', for regression ''epsilons''; for both ''Kernel'', ''Seed'', ' ...
             '''Refit'' and ''ObservationsIn''.']);
    end
  end
  if (~strcmp(opt.solver, 'dualtrain') && opt.novelty) || ...
     (opt.regression && any(strcmp(given, 'solver'))) || ...
     ((opt.regression || opt.novelty) && any(ismember(given, {'approximation', 'dimension'}))) || ...
     (~opt.regression && any(strcmp(given, 'epsilons')))
    error('kmgrid: ''solver'' is an option of classification only, ''epsilons'' of regression only.');
  end
  % The linear and approximate machines are kmtrain's: its options, passed on.
  opt.train = {};
  if strcmp(opt.solver, 'linear')
    if ~any(strcmp(given, 'kernel'))
      opt.ker = 'linear';
    elseif ~strcmp(opt.ker, 'linear')
      error('kmgrid: ''solver'', ''linear'' trains the linear kernel; for rbf use ''approximation''.');
    end
    opt.train = {'solver', 'linear'};
  end
  % 'dimension' without 'approximation' changes nothing, as in kmtrain.
  if ~isempty(opt.approximation)
    if ~strcmp(opt.ker, 'rbf')
      error('kmgrid: ''approximation'' approximates the rbf kernel only.');
    end
    if isempty(opt.dimension)
      opt.dimension = 1000;
    end
    opt.train = {'approximation', opt.approximation, 'dimension', opt.dimension};
  end
  if opt.regression
    opt.solver = 'regtrain';
    if isempty(opt.epsilons)
      opt.epsilons = 0.1;
    end
  else
    opt.epsilons = 0;   % one layer: the classification table
  end
  if opt.novelty
    opt.solver = 'novtrain';
  end
end

function v = text_of(v)
  if isstring(v) && isscalar(v)
    v = char(v);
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

function ok = has_servers(value)
  ok = isa(value, 'pconnections');
  if ok
    info = network_get_info(value);
    ok = any(~[info.local_machine] & [info.open]);
  end
end

function [mode, slots] = choose_runner(procs, cluster)
  % 'serial', 'parfor' (MATLAB), 'parcellfun' (local processes) or
  % 'cluster' (the servers of pconnect's connections), and the number of
  % tasks that run at the same time.
  mode = 'serial';
  slots = 1;
  if exist('OCTAVE_VERSION', 'builtin')
    if ~isempty(cluster)
      info = network_get_info(cluster);
      info = info(~[info.local_machine]);
      jobs = [info.nlocaljobs];
      cores = [info.nproc];
      jobs(jobs == 0) = cores(jobs == 0);
      mode = 'cluster';
      slots = sum(jobs);
    elseif procs > 1 && parallel_loaded()
      mode = 'parcellfun';
      slots = procs;
    end
  elseif procs > 1
    mode = 'parfor';
    slots = procs;
  end
end

function [r, s] = run_tasks(mode, work, tasks, slots, cluster)
  % The results of the tasks and the seconds each took.
  r = zeros(1, numel(tasks));
  s = r;
  if strcmp(mode, 'parfor')
    % Workers of a pool when there is one, else the loop runs here.
    parfor (k = 1:numel(tasks), slots)
      [r(k), s(k)] = work(tasks(k));
    end
  elseif strcmp(mode, 'parcellfun')
    [r, s] = parcellfun(slots, work, num2cell(tasks), 'VerboseLevel', 0);
  elseif strcmp(mode, 'cluster')
    [r, s] = run_on_servers(work, tasks, slots, cluster);
  else
    for k = 1:numel(tasks)
      [r(k), s(k)] = work(tasks(k));
    end
  end
end

function [r, s] = run_on_servers(work, tasks, slots, cluster)
  % A server starts without the toolbox on its path.  Each task adds this
  % toolbox's folders (the same path on every machine) before feval calls
  % work: feval's arguments are evaluated first, and kmgrid_fold is looked
  % up only when work runs.  Each server takes its share of the tasks in one
  % message and runs them on its own cores.
  folders = unique({fileparts(mfilename('fullpath')), fileparts(which('featmap'))});
  second = @(a, b) b;
  remote = @(t) feval(second(addpath(folders{:}), work), t);
  try
    [r, s] = netcellfun(cluster, remote, num2cell(tasks), 'ChunkSize', ceil(numel(tasks) / slots));
  catch err
    error('kmgrid: the trainings on the servers failed (each needs this toolbox in %s): %s', ...
          strjoin(folders, ' and '), err.message);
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
%!error <labels must hold n \(60\) labels> kmgrid(X, I(2:end), 1, 1)
%!error <labels must hold numbers> kmgrid(X, [I(2:end), NaN], 1, 1)
%!error <the grid is empty> kmgrid(X, I, [], 1)
%!error <positive finite values> kmgrid(X, I, [1 -1], 1)
%!error <positive finite values> kmgrid(X, I, 1, Inf)
%!error <folds must be an integer from 2 to the number of examples \(60\)> kmgrid(X, I, 1, 1, 1)
%!error <folds must be an integer> kmgrid(X, I, 1, 1, 61)
%!error <folds must be an integer> kmgrid(X, I, 1, 1, 2.5)
%!error <procs must be a positive integer> kmgrid(X, I, 1, 1, 5, 0)
%!error <the only name is 'solver'> kmgrid(X, I, 1, 1, 'solver', 'smo')
%!error <training part of fold 2 has no example of class 2> kmgrid([1 2 3 4], [1 1 1 2], 1, 1, 2)
