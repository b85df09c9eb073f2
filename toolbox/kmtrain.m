function model = kmtrain(X, labels, ker, arg, C, varargin)
% KMTRAIN  Trains a kernel machine: an SVM of two or more classes (one machine per class pair), a regression or a novelty detector.
%
%   model = kmtrain(X, labels, ker, arg, C)
%   model = kmtrain(X, labels, ker, arg, C, eps, tol)
%   model = kmtrain(..., 'probability', true, 'solver', 'seqtrain')
%   model = kmtrain(..., 'verbose', true)
%   model = kmtrain(Xrows, labels, ..., 'ObservationsIn', 'rows', 'Standardize', true)
%   model = kmtrain(..., 'ClassWeights', 'balanced')
%   model = kmtrain(X, targets, ker, arg, C, [], tol, 'type', 'regression', 'epsilon', e)
%   model = kmtrain(X, [], ker, arg, [], [], tol, 'type', 'novelty', 'nu', v)
%
%   Arguments:
%     X       d x n training data, one example per column (n x d, one a row,
%             with 'ObservationsIn', 'rows'), finite values; full or sparse
%             (the model then keeps its support vectors sparse, and training
%             gives the bits of full(X), but for rbf on more than 16 rows:
%             see help kernel).
%     labels  n labels of any kind: finite real numbers, logical values, a
%             char matrix (one label a row), a cell array of strings, a string
%             array or a categorical array (MATLAB); the m distinct values are
%             the classes, numbered 1..m in their sorted order.
%     targets for 'regression': n finite real numbers, the values to fit.
%             For 'novelty' there are none: give [].
%     ker, arg  the kernel and its argument, as for seqtrain: 'linear',
%             'poly' [degree offset], 'rbf' width sigma (positive, finite),
%             'sigmoid' [gain offset] (finite); the name in any case.
%     C       box bound: a scalar; m values, one per class in ascending label
%             order (also when m = n); or n values, one per example.  For
%             'regression' a scalar or n values; for 'novelty' [] (nu bounds
%             the multipliers there).
%     eps, tol  the trainer's tolerances (default 0.001 each; [] for the
%             default), passed on as they are: for dualtrain tol is its stopping tolerance.  For
%             'regression' and 'novelty' the place of eps holds [] (the
%             tube's half-width is the option 'epsilon'), and tol is the
%             stopping tolerance of regtrain or novtrain.
%     'type', name  'classification' (the default), 'regression' (regtrain,
%             the epsilon-insensitive loss) or 'novelty' (novtrain, the
%             one-class machine).
%     'probability', true  also fits, for every class pair, Platt's sigmoid
%             that turns a decision value into the pair's probability, so that
%             kmpredict can return class probabilities (costs five more
%             trainings per pair).  Classification only.
%     'solver', name  the two-class trainer: 'dualtrain' (the default, fast
%             on large data) or 'seqtrain' (the documented step-by-step
%             algorithm); both take the same arguments.  Or 'linear': the
%             linear kernel trained in the primal by widetrain (dual
%             coordinate descent), one machine per class against the rest
%             (one for two classes); with 'probability', true the logistic
%             loss, whose sigmoid gives the probabilities.  For text and other
%             sparse data of many features: on 200,000 tf-idf documents it
%             trains in about a second where exact kernel machines take
%             minutes.  Classification only.
%     'approximation', name  'nystrom' (landmarks drawn from X) or 'fourier'
%             (random Fourier features): the rbf kernel of width arg
%             approximated by 'dimension' features (default 1000), on which
%             the linear trainer runs.  For more examples than an exact
%             machine can take (beyond some 50,000): cost and memory grow
%             with n times the dimension instead of n squared.
%   Which machine: measured here (two overlapping classes of 10 features,
%   rbf width 3, C = 1; seconds on a 2-core machine), the exact machine took
%   5 s and the Nystrom machine of 1,000 features 4 s on 50,000 examples, at
%   89.75 % and 89.72 % held-out accuracy; on 200,000 the Nystrom machine
%   took 14 s (89.9 %) where the exact one grows with n squared.  So: the exact machine up to some 50,000 examples; past that
%   'approximation' ('nystrom' is the more accurate for a dimension,
%   'fourier' needs no landmarks), whose features are kept in single
%   precision, 4 * n * dimension bytes (1,000,000 examples, 1,000 features:
%   4.0 GiB at the peak, 65 to 70 s, 89.8 %; the call refuses, with the
%   sizes, what will not fit); and
%   'solver', 'linear' where a hyperplane
%   separates the classes well, above all sparse text of many features,
%   where it takes about a second for 200,000 documents.
%     'verbose', tf  progress over the pairs (more than two classes): true
%             prints a line after the first pair, then at most one a second
%             and a last one; false prints none; by default lines (at most
%             one every 5 s) come while the time left is estimated at more
%             than 5 s, from the time so far and the pairs' sizes (squared).
%             They read "kmtrain: 12 of 45 pairs done, about 40 s left" and
%             "kmtrain: 45 of 45 pairs done in 52 s".  Classification only.
%             dualtrain's pairs of up to 2048 examples, and all of them with
%             'probability', train in one pairtrain call, which reports
%             nothing on the way; with true they train one call a pair (the
%             same model, more kernel values) and report.
%     'epsilon', e  regression: errors up to e cost nothing (default 0.1,
%             finite, >= 0), in the units of the targets.
%     'nu', v  novelty: in (0, 1] (default 0.5); at most a fraction v of the
%             training examples fall outside, at least a fraction v are
%             support vectors.
%     'ObservationsIn', o  'columns' (the default: X is d x n, as the
%             plug-ins take it) or 'rows' (X is n x d).
%     'Standardize', tf  true: each feature is shifted to mean 0 and divided
%             by its standard deviation (over n, as scikit-learn's
%             StandardScaler; a constant feature keeps scale 1) before
%             training; the model keeps both as model.shift and model.scale
%             (d x 1) and kmpredict applies them.  Sparse X is only scaled
%             (shift 0), never centred: centering would fill every entry.
%     'ClassWeights', w  classification: 'balanced' (class k's bound is
%             C*n/(m*n_k), n_k its examples, as if the classes were of equal
%             size) or m positive weights, one per class in sorted order,
%             multiplying the class's C (or each example's C).
%   Option names are in any case ('Probability' is 'probability'), values
%   may be string scalars where char is taken, and [] is the default.
%
%   Result, a struct:
%     type    'classification', 'regression' or 'novelty'.
%     labels  the m classes, sorted, in the type of the labels given: an
%             m x 1 array (numeric, logical, cell, string, categorical) or
%             an m-row char matrix; class c is labels(c) (labels(c, :)).
%             Before labels of any kind this was always m x 1 double.
%     ker, arg  the kernel and its argument.
%     sv      d x nsv support vectors: the training examples that are a
%             support vector of at least one pair machine, in training order.
%     coef    nsv x P coefficients alpha*y, P = m*(m-1)/2 pair machines in the
%             order (1,2), (1,3), ..., (1,m), (2,3), ..., (m-1,m); 0 where a
%             support vector does not belong to the pair.
%     bias    P x 1 biases.  Machine k of the pair (a,b) has the decision value
%             featmap(x, coef(:,k), bias(k), sv, ker, arg): class a where it
%             is not negative, class b where it is negative.  (kmpredict's
%             decision value is its negative: positive for class b.)
%     sigmoid P x 2 [A B]: the pair's probability of class a is
%             1/(1 + exp(A*f + B)) at decision value f; empty without
%             'probability'.
%     shift, scale  with 'Standardize', true: what the data was shifted by
%             and divided by; sv holds the standardized support vectors.
%   A model of 'regression' or 'novelty' has the fields type, ker, arg, sv
%   (the examples of nonzero coefficient, in training order), coef (nsv x 1)
%   and bias, with f(x) = featmap(x, coef, bias, sv, ker, arg), and epsilon
%   (regression) or nu (novelty).  Regression: coef = beta(beta ~= 0) and
%   bias of regtrain(X, targets, ker, arg, C, epsilon, tol), and f is the
%   predicted value.  Novelty: coef = alpha(alpha > 0) and bias = -rho of
%   novtrain(X, ker, arg, nu, tol), and x is an inlier where f(x) >= 0.
%
%   Machine (a,b) is dualtrain (or seqtrain)(X(:,i), 1 + (labels(i) == class
%   b), ker, arg, C, eps, tol) over the examples i of classes a and b, with
%   the bound of each example taken from C (per class or per example); with
%   seqtrain, multipliers of at most 1e-9 count as 0, as its nsv counts them.
%   For up to 2048 examples, and with 'probability', the dualtrain machines
%   of all pairs (and of their folds) come from one pairtrain call, which
%   computes each kernel column once for all the pairs that use it and gives
%   every pair's dualtrain result to the bit.
%   dualtrain's result depends only on its arguments; every seqtrain call
%   runs with the environment variable SEQTRAIN_SEED set to the caller's value
%   when it holds an integer, else to 1 (the caller's value is restored), so
%   a model depends only on its arguments.
%
%   The sigmoid of a pair is fitted on decision values of its examples held
%   out in 5-fold cross-validation (fewer folds for pairs of fewer than five
%   examples).  The folds are fixed: the pair's examples of class a, in order,
%   are dealt to folds 1, 2, ..., 5 in turn, then those of class b, the count
%   running on.  A fold whose training part holds one class only gives its
%   held-out examples the decision value +1 (class a) or -1 (class b).  The fit
%   is the Newton method with backtracking of Lin, Lin and Weng (2007, "A note
%   on Platt's probabilistic outputs for support vector machines"), with the
%   regularised targets (N+ + 1)/(N+ + 2) and 1/(N- + 2).
%
%   Messages:
%     kmtrain: usage: model = kmtrain(X, labels, ker, arg, C [, eps, tol]
%              [, 'probability', true] [, 'solver', name] [, 'verbose', tf]
%              [, 'type', name] [, 'epsilon', e] [, 'nu', v])   (fewer than
%              five arguments)
%     kmtrain: X must be a real double matrix with finite values.
%     kmtrain: the N labels do not match X's columns (D examples) but match
%              the transpose: transpose X, or pass 'ObservationsIn', 'rows'.
%              (and the same for targets, and for 'rows' with 'columns')
%     kmtrain: labels must hold n (N) labels, one per example of X.
%     kmtrain: labels must hold numbers, logical values, a char matrix (one
%              label a row), a cell array of strings, a string array or a
%              categorical array, with no missing or non-finite value.
%     kmtrain: labels hold one class only (L); at least two are needed.
%     kmtrain: the rbf width must be a positive finite number.
%     kmtrain: the sigmoid gain and offset must be finite numbers.
%     kmtrain: ObservationsIn must be 'columns' or 'rows'.
%     kmtrain: ClassWeights must be 'balanced' or hold m positive finite
%              weights, one per class in sorted order.  (also: hold m (M)
%              weights, when their count is not m)
%     kmtrain: C must hold 1, m (M, one per class) or n (N, one per example)
%              non-negative finite values.
%     kmtrain: eps and tol are the only positional arguments after C.
%     kmtrain: options are name/value pairs: 'type' ('classification',
%              'regression' or 'novelty'); 'probability' (true or false) and
%              'solver' ('dualtrain' or 'seqtrain') for classification, also
%              'verbose' (true or false); 'epsilon' for regression; 'nu' for
%              novelty; 'ObservationsIn' ('columns' or 'rows'), 'Standardize'
%              (true or false) and 'ClassWeights' ('balanced' or one weight
%              per class).
%     kmtrain: 'NAME' is an option of TYPE only, not of this model's type (T).
%     kmtrain: epsilon must be a finite scalar >= 0.
%     kmtrain: nu must be a scalar in (0, 1].
%     kmtrain: targets must hold n (N) real numbers, one per column of X.
%     kmtrain: targets must be finite; target K is V.
%     kmtrain: C must hold 1 or n (N, one per example) non-negative finite
%              values.   (regression)
%     kmtrain: novelty detection takes no targets: give [] in their place.
%     kmtrain: novelty detection takes no C: give [] in its place (nu bounds
%              the multipliers).
%     kmtrain: regression and novelty take no eps: give [] in its place
%              before tol (the tube's half-width is the option 'epsilon').
%   and the trainer's messages for the kernel, its argument, eps and tol.
%   Warning kernelbox:capped: "kmtrain: the trainer stopped at its iteration
%   cap (N iterations, gap G) before reaching the tolerance; ..." when
%   dualtrain, regtrain or novtrain report their iteration cap (stats.capped).
%
%   Example (observations in rows, string labels):
%     raw = dlmread('data/wine.csv', ',', 1, 0);
%     names = {'barolo'; 'grignolino'; 'barbera'};
%     model = kmtrain(raw(:, 1:13), names(raw(:, 14) + 1), 'RBF', 2, 10, 'ObservationsIn', 'rows', 'Standardize', true);
%     pred = kmpredict(model, raw(1:5, 1:13), 'ObservationsIn', 'rows')   % 5 x 1 cell
%
%   Examples (the wine data: three cultivars, 13 measurements; the diabetes
%   data: 10 measurements and the disease's progression a year later):
%     raw = dlmread('data/wine.csv', ',', 1, 0);
%     X = raw(:, 1:13)';  X = (X - mean(X, 2)) ./ std(X, 0, 2);
%     test = mod(1:178, 4) == 0;
%     model = kmtrain(X(:, ~test), raw(~test, 14), 'rbf', 2, 10, 'probability', true);
%     [pred, dec, prob] = kmpredict(model, X(:, test));
%     accuracy = mean(pred == raw(test, 14)')
%
%     raw = dlmread('data/diabetes.csv', ',', 1, 0);
%     X = raw(:, 1:10)';  X = (X - mean(X, 2)) ./ std(X, 0, 2);
%     test = mod(1:442, 4) == 0;
%     model = kmtrain(X(:, ~test), raw(~test, 11), 'rbf', 2, 10, 'type', 'regression', 'epsilon', 10);
%     rmse = sqrt(mean((kmpredict(model, X(:, test)) - raw(test, 11)') .^ 2))
%
%     model = kmtrain(randn(2, 300), [], 'rbf', 1, [], 'type', 'novelty', 'nu', 0.05);
%     outlier = kmpredict(model, [0 4; 0 4]) == -1      % [false true]
%
%   See also KMPREDICT, DUALTRAIN, PAIRTRAIN, SEQTRAIN, REGTRAIN, NOVTRAIN, FEATMAP, KMGRID.

  if nargin < 5
    error(['kmtrain: usage: model = kmtrain(X, labels, ker, arg, C [, eps, tol] [, ''probability'', true] ' ...
           '[, ''solver'', name] [, ''verbose'', tf] [, ''type'', name] [, ''epsilon'', e] [, ''nu'', v])']);
  end
  named = find(cellfun(@(v) ischar(v) || (isstring(v) && isscalar(v)), varargin), 1);
  if isempty(named)
    named = numel(varargin) + 1;
  end
  tolerances = varargin(1:named - 1);
  opt = read_options(varargin(named:end));
  if numel(tolerances) > 2
    error('kmtrain: eps and tol are the only positional arguments after C.');
  end
  if ~isnumeric(X) || ~isa(X, 'double') || ~isreal(X) || isempty(X) || ~all(isfinite(nonzeros(X)))
    error('kmtrain: X must be a real double matrix with finite values.');
  end
  if strcmp(opt.observationsin, 'rows')
    X = X.';
  end
  [ker, arg] = kernel_choice(ker, arg);
  if strcmp(opt.type, 'classification')
    [classes, y, count] = kmlabels(labels, 'kmtrain');
    check_count(X, count, 'labels', opt.observationsin);
    [X, shift, scale] = standardize(X, opt.standardize);
    % [] stands for the trainer's default tolerance.
    defaults = {0.001, 0.001};
    empty = cellfun(@isempty, tolerances);
    tolerances(empty) = defaults(empty);
    if strcmp(opt.solver, 'linear') || ~strcmp(opt.approximation, 'none')
      model = train_linear(X, classes, y, ker, arg, C, tolerances, opt);
    else
      model = train_classes(X, classes, y, ker, arg, C, tolerances, opt);
    end
  else
    % A number where eps stands was most likely meant as the tube's half-width:
    % refuse it rather than train another model than the one asked for.
    if ~isempty(tolerances) && ~isempty(tolerances{1})
      error(['kmtrain: regression and novelty take no eps: give [] in its place before tol (the tube''s ' ...
             'half-width is the option ''epsilon'').']);
    end
    tol = tolerances(2:end);
    tol = tol(~cellfun(@isempty, tol));
    if strcmp(opt.type, 'regression')
      check_count(X, numel(labels), 'targets', opt.observationsin);
      [X, shift, scale] = standardize(X, opt.standardize);
      model = train_regression(X, labels, ker, arg, C, opt.epsilon, tol);
    else
      [X, shift, scale] = standardize(X, opt.standardize);
      model = train_novelty(X, labels, ker, arg, C, opt.nu, tol);
    end
  end
  if opt.standardize
    model.shift = shift;
    model.scale = scale;
  end
end

function [ker, arg] = kernel_choice(ker, arg)
  % Kernel names in any case; widths that make every kernel value NaN or the
  % same constant train a meaningless machine, so they are refused here.
  if isstring(ker) && isscalar(ker)
    ker = char(ker);
  end
  if ischar(ker)
    ker = lower(ker);
  end
  if strcmp(ker, 'rbf') && ~(isnumeric(arg) && isreal(arg) && isscalar(arg) && isfinite(arg) && arg > 0)
    error('kmtrain: the rbf width must be a positive finite number.');
  end
  if strcmp(ker, 'sigmoid') && ~(isnumeric(arg) && isreal(arg) && all(isfinite(arg(:))))
    error('kmtrain: the sigmoid gain and offset must be finite numbers.');
  end
end

function check_count(X, count, what, observations)
  % The commonest mistake: observations in rows given as columns, or back.
  [d, n] = size(X);
  if count == n
    return;
  end
  if count == d
    if strcmp(observations, 'rows')
      hint = 'X''s rows';
    else
      hint = 'X''s columns';
    end
    error(['kmtrain: the %d %s do not match %s (%d examples) but match the transpose: transpose X, or pass ' ...
           '''ObservationsIn'', ''%s''.'], count, what, hint, n, other_orientation(observations));
  end
  if strcmp(what, 'targets')
    error('kmtrain: targets must hold n (%d) real numbers, one per column of X.', n);
  end
  error('kmtrain: labels must hold n (%d) labels, one per example of X.', n);
end

function o = other_orientation(observations)
  if strcmp(observations, 'rows')
    o = 'columns';
  else
    o = 'rows';
  end
end

function [X, shift, scale] = standardize(X, on)
  % Each feature to mean 0 and standard deviation 1 (over n, as
  % scikit-learn's StandardScaler); a constant feature keeps scale 1.  Sparse
  % data is only scaled (shift 0): centering would make every entry non-zero.
  d = size(X, 1);
  shift = zeros(d, 1);
  scale = ones(d, 1);
  if ~on
    return;
  end
  n = size(X, 2);
  mu = full(sum(X, 2)) / n;
  if issparse(X)
    sd = sqrt(max(full(sum(X .^ 2, 2)) / n - mu .^ 2, 0));
  else
    sd = std(X, 1, 2);
  end
  sd(~(sd > 1e-12 * max(1, abs(mu)))) = 1;
  scale = sd;
  if issparse(X)
    X = spdiags(1 ./ scale, 0, d, d) * X;
  else
    shift = mu;
    X = (X - shift) ./ scale;
  end
end

function model = train_classes(X, classes, y, ker, arg, C, tolerances, opt)
  n = size(X, 2);
  m = size(classes, 1);
  if m < 2
    error('kmtrain: labels hold one class only (%s); at least two are needed.', label_text(classes));
  end
  if ~isnumeric(C) || ~isreal(C) || ~any(numel(C) == [1 m n]) || ~all(isfinite(C(:))) || any(C(:) < 0)
    error('kmtrain: C must hold 1, m (%d, one per class) or n (%d, one per example) non-negative finite values.', ...
          m, n);
  end
  C = double(C(:));
  if ~isempty(opt.classweights)
    weights = class_weights(opt.classweights, accumarray(y, 1, [m 1]));
  else
    weights = ones(m, 1);
  end
  if any(weights ~= 1)
    if numel(C) == n && n ~= m   % m values are per class, also when m = n
      C = C .* weights(y);
    else
      C = C .* weights;   % a scalar C becomes one bound per class
    end
  end

  % The pairs (1,2), (1,3), ..., (1,m), (2,3), ..., (m-1,m).
  [second, first] = find(tril(true(m), -1));
  pairs = [first, second];
  P = size(pairs, 1);
  sigmoid = zeros(P, 2);
  % All pairs in one call over one store of kernel columns, each machine the
  % pair's own dualtrain machine to the bit.  It pays where the store stays
  % small (up to 2048 examples) or the folds of the probabilities reuse its
  % columns; larger problems train faster pair by pair, with progress lines.
  if strcmp(opt.solver, 'dualtrain') && ~(islogical(opt.verbose) && opt.verbose) && (opt.probability || n <= 2048)
    if numel(C) == m
      C = C(y);
    end
    try
      if opt.probability   % and the decision values of every pair's examples held out in 5 folds
        given = [tolerances, {0.001, 0.001}];
        [alpha, bias, ~, ~, ~, ~, stats, heldout] = pairtrain(X, y, ker, arg, C, given{1:2}, 5);
      else
        [alpha, bias, ~, ~, ~, ~, stats] = pairtrain(X, y, ker, arg, C, tolerances{:});
      end
    catch err
      % Its checks of the kernel, eps and tol are dualtrain's: under that
      % name, as kmtrain has always reported them.
      error('%s', regexprep(err.message, '^pairtrain: ', 'dualtrain: '));
    end
    warn_capped(stats);
    coef = alpha .* (1 - 2 * (y(:) == pairs(:, 2)'));
    coef(alpha == 0) = 0;   % +0 where an example has no multiplier
    for k = 1:P * opt.probability
      in_pair = y == pairs(k, 1) | y == pairs(k, 2);
      sigmoid(k, :) = fit_sigmoid(heldout(in_pair, k), y(in_pair) == pairs(k, 1));
    end
  else
    [coef, bias, sigmoid] = train_pairs(X, y, m, pairs, ker, arg, C, tolerances, opt);
  end
  sv = find(any(coef, 2));
  model.type = 'classification';
  model.labels = classes;
  model.ker = ker;
  model.arg = arg;
  model.sv = X(:, sv);
  model.coef = full(coef(sv, :));
  model.bias = bias;
  model.sigmoid = sigmoid(1:P * opt.probability, :);
end

function [coef, bias, sigmoid] = train_pairs(X, y, m, pairs, ker, arg, C, tolerances, opt)
  % One trainer call per pair, with progress lines over the pairs; seqtrain
  % runs with the caller's SEQTRAIN_SEED, or 1.
  if strcmp(opt.solver, 'seqtrain')
    caller_seed = getenv('SEQTRAIN_SEED');
    restore = onCleanup(@() kmseed_restore(caller_seed));
    if isempty(regexp(caller_seed, '^\s*[-+]?\d+$', 'once'))
      setenv('SEQTRAIN_SEED', '1');
    end
  end
  n = size(X, 2);
  P = size(pairs, 1);
  class_sizes = accumarray(y, 1, [m 1]);
  rows_of = cell(P, 1);
  values_of = cell(P, 1);
  bias = zeros(P, 1);
  sigmoid = zeros(P, 2);
  % The time left: the time so far over the work done, the work of a pair
  % taken as its size squared.
  work = cumsum(sum(class_sizes(pairs), 2) .^ 2);
  progress = kmprogress('kmtrain', 'pairs', P, opt.verbose);
  started = tic();
  for k = 1:P
    in_pair = find(y == pairs(k, 1) | y == pairs(k, 2));
    I = 1 + (y(in_pair) == pairs(k, 2));
    if numel(C) == m
      Cp = C(y(in_pair));
    else
      Cp = pair_bounds(C, in_pair);
    end
    Xp = X(:, in_pair);
    [alpha, bias(k)] = train_pair(opt.solver, Xp, I, ker, arg, Cp, tolerances);
    nz = find(alpha);
    rows_of{k} = in_pair(nz);
    values_of{k} = alpha(nz) .* (3 - 2 * I(nz));
    if opt.probability
      f = held_out_decisions(opt.solver, Xp, I, ker, arg, Cp, tolerances);
      sigmoid(k, :) = fit_sigmoid(f, I == 1);
    end
    progress = kmprogress(progress, k, toc(started) * (work(end) - work(k)) / work(k));
  end
  counts = cellfun(@numel, rows_of);
  coef = sparse(vertcat(rows_of{:}), repelem((1:P)', counts), vertcat(values_of{:}), n, P);
end

function Cp = pair_bounds(C, in_pair)
  % A scalar bound, or the bounds of the pair's examples.
  if isscalar(C)
    Cp = C;
  else
    Cp = C(in_pair);
  end
end

function t = label_text(classes)
  if ischar(classes)
    t = strtrim(classes(1, :));
  elseif iscell(classes)
    t = classes{1};
  elseif isnumeric(classes) || islogical(classes)
    t = num2str(double(classes(1)));
  else
    t = char(classes(1));
  end
end

function w = class_weights(given, class_sizes)
  m = numel(class_sizes);
  if ischar(given)   % 'balanced': C_k = C n / (m n_k), as the classes were of equal size
    w = sum(class_sizes) ./ (m * class_sizes);
  elseif isempty(given)
    w = ones(m, 1);
  elseif numel(given) == m
    w = double(given(:));
  else
    error('kmtrain: ClassWeights must be ''balanced'' or hold m (%d) weights, one per class in sorted order.', m);
  end
end


function model = train_regression(X, targets, ker, arg, C, epsilon, tol)
  n = size(X, 2);
  if ~(isnumeric(targets) || islogical(targets)) || ~isreal(targets) || numel(targets) ~= n
    error('kmtrain: targets must hold n (%d) real numbers, one per column of X.', n);
  end
  bad = find(~isfinite(targets), 1);
  if ~isempty(bad)
    error('kmtrain: targets must be finite; target %d is %g.', bad, targets(bad));
  end
  if ~isnumeric(C) || ~isreal(C) || ~any(numel(C) == [1 n]) || ~all(isfinite(C(:))) || any(C(:) < 0)
    error('kmtrain: C must hold 1 or n (%d, one per example) non-negative finite values.', n);
  end
  [beta, bias, ~, ~, stats] = regtrain(X, full(double(targets(:))), ker, arg, full(double(C(:))), epsilon, tol{:});
  warn_capped(stats);
  sv = find(beta);
  model.type = 'regression';
  model.ker = ker;
  model.arg = arg;
  model.sv = X(:, sv);
  model.coef = beta(sv);
  model.bias = bias;
  model.epsilon = epsilon;
end

function model = train_novelty(X, targets, ker, arg, C, nu, tol)
  if ~isempty(targets)
    error('kmtrain: novelty detection takes no targets: give [] in their place.');
  end
  if ~isempty(C)
    error('kmtrain: novelty detection takes no C: give [] in its place (nu bounds the multipliers).');
  end
  [alpha, rho, ~, ~, stats] = novtrain(X, ker, arg, nu, tol{:});
  warn_capped(stats);
  sv = find(alpha > 0);
  model.type = 'novelty';
  model.ker = ker;
  model.arg = arg;
  model.sv = X(:, sv);
  model.coef = alpha(sv);
  model.bias = -rho;
  model.nu = nu;
end

function model = train_linear(X, classes, y, ker, arg, C, tolerances, opt)
  % The linear trainer on X itself ('solver', 'linear'; linear kernel) or on
  % features that approximate the rbf kernel ('approximation').
  if strcmp(opt.approximation, 'none') && ~strcmpi(ker, 'linear')
    error('kmtrain: ''solver'', ''linear'' trains the linear kernel; for rbf use ''approximation''.');
  end
  if ~strcmp(opt.approximation, 'none') && ~strcmpi(ker, 'rbf')
    error('kmtrain: ''approximation'' approximates the rbf kernel only.');
  end
  if ~isempty(opt.classweights)
    C = C(:) .* class_weights(opt.classweights, accumarray(y(:), 1, [max(y), 1])');
  end
  loss = 'l2svm';
  if opt.probability
    loss = 'logistic';
  end
  model = kmtrain_linear(X, y, C, struct('loss', loss, 'eps', [], 'approximation', opt.approximation, ...
                                         'dimension', opt.dimension, 'sigma', arg, 'seed', 1));
  model.type = 'classification';
  model.labels = classes;
  model.ker = lower(ker);
  model.arg = arg;
  model.dim = size(X, 1);
end

function opt = read_options(opts)
  % Names in any case; string scalars for char; [] keeps the default.
  opt = struct('type', 'classification', 'probability', false, 'solver', 'dualtrain', 'verbose', [], ...
               'epsilon', 0.1, 'nu', 0.5, 'observationsin', 'columns', 'standardize', false, 'classweights', [], ...
               'approximation', 'none', 'dimension', 1000);
  given = {};
  for k = 1:2:numel(opts)
    name = text_of(opts{k});
    if k < numel(opts)
      value = text_of(opts{k + 1});
    end
    if k == numel(opts) || ~ischar(name)
      ok = false;
    else
      name = lower(name);
      ok = isfield(opt, name);
    end
    if ok && isnumeric(value) && isempty(value)
      given{end + 1} = name;
      continue;
    end
    if ~ok
      % an unknown name: the message below
    elseif strcmp(name, 'type')
      ok = ischar(value) && any(strcmpi(value, {'classification', 'regression', 'novelty'}));
      value = lower(value);
    elseif any(strcmp(name, {'probability', 'verbose', 'standardize'}))
      ok = isscalar(value) && (islogical(value) || (isnumeric(value) && any(value == [0 1])));
      if ok
        value = logical(value);
      end
    elseif strcmp(name, 'solver')
      ok = ischar(value) && any(strcmpi(value, {'dualtrain', 'seqtrain', 'linear'}));
      value = lower(value);
    elseif strcmp(name, 'approximation')
      if ~(ischar(value) && any(strcmpi(value, {'none', 'nystrom', 'fourier'})))
        error('kmtrain: Approximation must be ''none'', ''nystrom'' or ''fourier''.');
      end
      value = lower(value);
    elseif strcmp(name, 'dimension')
      if ~(isnumeric(value) && isscalar(value) && isreal(value) && value >= 1 && value == round(value))
        error('kmtrain: Dimension must be a whole number of features >= 1.');
      end
      value = double(value);
    elseif strcmp(name, 'observationsin')
      if ~(ischar(value) && any(strcmpi(value, {'columns', 'rows'})))
        error('kmtrain: ObservationsIn must be ''columns'' or ''rows''.');
      end
      value = lower(value);
    elseif strcmp(name, 'classweights')
      if ~((ischar(value) && strcmpi(value, 'balanced')) || ...
           (isnumeric(value) && isreal(value) && isvector(value) && all(isfinite(value)) && all(value > 0)))
        error('kmtrain: ClassWeights must be ''balanced'' or hold m positive finite weights, one per class in sorted order.');
      end
      if ischar(value)
        value = 'balanced';
      end
    elseif strcmp(name, 'epsilon')
      if ~isnumeric(value) || ~isreal(value) || ~isscalar(value) || ~isfinite(value) || value < 0
        error('kmtrain: epsilon must be a finite scalar >= 0.');
      end
      value = double(value);
    elseif strcmp(name, 'nu')
      if ~isnumeric(value) || ~isreal(value) || ~isscalar(value) || ~(value > 0 && value <= 1)
        error('kmtrain: nu must be a scalar in (0, 1].');
      end
      value = double(value);
    end
    if ~ok
      error(['kmtrain: options are name/value pairs: ''type'' (''classification'', ''regression'' or ' ...
             '''novelty''); ''probability'' (true or false), ''solver'' (''dualtrain'', ''seqtrain'' or ''linear''), ' ...
             '''approximation'' (''none'', ''nystrom'' or ''fourier'') and ''dimension'' ' ...
             'for classification, also ''verbose'' (true or false); ''epsilon'' for regression; ''nu'' for ' ...
             'novelty; ''ObservationsIn'' (''columns'' or ''rows''), ''Standardize'' (true or false) and ' ...
             '''ClassWeights'' (''balanced'' or one weight per class).']);
    end
    opt.(name) = value;
    given{end + 1} = name;
  end
  owners = struct('probability', 'classification', 'solver', 'classification', 'verbose', 'classification', ...
                  'approximation', 'classification', 'dimension', 'classification', ...
                  'classweights', 'classification', 'epsilon', 'regression', 'nu', 'novelty');
  for k = 1:numel(given)
    if isfield(owners, given{k}) && ~strcmp(owners.(given{k}), opt.type)
      error('kmtrain: ''%s'' is an option of %s only, not of this model''s type (%s).', given{k}, ...
            owners.(given{k}), opt.type);
    end
  end
end

function v = text_of(v)
  if isstring(v) && isscalar(v)
    v = char(v);
  end
end

function [alpha, bias] = train_pair(solver, X, I, ker, arg, Cp, tolerances)
  % Two per-example bounds would be read per class: give them in class order.
  if numel(Cp) == 2
    Cp = [Cp(I == 1); Cp(I == 2)];
  end
  % The one place where a two-class trainer is called: a new solver is one
  % more branch here.
  if strcmp(solver, 'dualtrain')
    [alpha, bias, ~, ~, ~, ~, stats] = dualtrain(X, I, ker, arg, Cp, tolerances{:});
    warn_capped(stats);
  else
    % Asking for nsv zeroes seqtrain's multipliers of at most 1e-9, as it counts them.
    [alpha, bias, ~] = seqtrain(X, I, ker, arg, Cp, tolerances{:});
  end
end

function warn_capped(stats)
  % One warning per capped run (pairtrain gives one run a pair).
  for k = find([stats.capped])
    warning('kernelbox:capped', ['kmtrain: the trainer stopped at its iteration cap (%d iterations, gap %g) ' ...
            'before reaching the tolerance; the machine may be poor (try another C or kernel argument, or ' ...
            'Standardize).'], stats(k).iterations, stats(k).gap);
  end
end

function f = held_out_decisions(solver, X, I, ker, arg, Cp, tolerances)
  n = numel(I);
  folds = min(5, n);
  fold = zeros(n, 1);
  fold([find(I == 1); find(I == 2)]) = mod(0:n - 1, folds) + 1;
  f = zeros(n, 1);
  for j = 1:folds
    test = fold == j;
    It = I(~test);
    if all(It == 1) || all(It == 2)
      f(test) = 3 - 2 * It(1);
      continue;
    end
    Ct = Cp;
    if ~isscalar(Cp)
      Ct = Cp(~test);
    end
    Xt = X(:, ~test);
    [alpha, bias] = train_pair(solver, Xt, It, ker, arg, Ct, tolerances);
    % featmap evaluates the kernel for zero coefficients too: support vectors only.
    sv = find(alpha);
    if isempty(sv)
      f(test) = bias;
    else
      f(test) = featmap(X(:, test), alpha(sv) .* (3 - 2 * It(sv)), bias, Xt(:, sv), ker, arg);
    end
  end
end

function AB = fit_sigmoid(f, positive)
  % Minimises the cross-entropy of p = 1/(1 + exp(A*f + B)) against
  % regularised targets; Newton steps on a slightly regularised Hessian with
  % a backtracking line search, as Lin, Lin and Weng (2007) give it.
  n1 = sum(positive);
  n0 = numel(f) - n1;
  t = repmat(1 / (n0 + 2), numel(f), 1);
  t(positive) = (n1 + 1) / (n1 + 2);
  AB = [0, log((n0 + 1) / (n1 + 1))];
  value = cross_entropy(f, t, AB);
  for iter = 1:100
    [p, q] = sigmoid_pq(f * AB(1) + AB(2));
    d2 = p .* q;
    H = [f' * (f .* d2) + 1e-12, f' * d2; f' * d2, sum(d2) + 1e-12];
    g = [f' * (t - p); sum(t - p)];
    if all(abs(g) < 1e-5)
      break;
    end
    step = -(H \ g)';
    slope = step * g;
    s = 1;
    while s >= 1e-10
      trial = AB + s * step;
      trial_value = cross_entropy(f, t, trial);
      if trial_value < value + 1e-4 * s * slope
        AB = trial;
        value = trial_value;
        break;
      end
      s = s / 2;
    end
    if s < 1e-10
      break;  % no descent left in floating point
    end
  end
end

function v = cross_entropy(f, t, AB)
  z = f * AB(1) + AB(2);
  v = sum((t - (z < 0)) .* z + log1p(exp(-abs(z))));
end

function [p, q] = sigmoid_pq(z)
  % p = 1/(1 + exp(z)) and q = 1 - p without overflow or cancellation.
  e = exp(-abs(z));
  p = e ./ (1 + e);
  q = 1 ./ (1 + e);
  flip = z < 0;
  [p(flip), q(flip)] = deal(q(flip), p(flip));
end
