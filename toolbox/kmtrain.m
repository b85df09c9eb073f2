function model = kmtrain(X, labels, ker, arg, C, varargin)
% KMTRAIN  Trains a kernel SVM of two or more classes, one machine per class pair.
%
%   model = kmtrain(X, labels, ker, arg, C)
%   model = kmtrain(X, labels, ker, arg, C, eps, tol)
%   model = kmtrain(..., 'probability', true, 'solver', 'seqtrain')
%
%   Arguments:
%     X       d x n training data, one example per column, finite values.
%     labels  n labels: any finite real numbers (or logical values); the m
%             distinct values are the classes, numbered 1..m in ascending
%             order of their values.
%     ker, arg  the kernel and its argument, as for seqtrain: 'linear',
%             'poly' [degree offset], 'rbf' width sigma, 'sigmoid' [gain offset].
%     C       box bound: a scalar; m values, one per class in ascending label
%             order (also when m = n); or n values, one per example.
%     eps, tol  the trainer's tolerances (default 0.001 each), passed on as
%             they are: for dualtrain tol is its stopping tolerance.
%     'probability', true  also fits, for every class pair, Platt's sigmoid
%             that turns a decision value into the pair's probability, so that
%             kmpredict can return class probabilities (costs five more
%             trainings per pair).
%     'solver', name  the two-class trainer: 'dualtrain' (the default, fast
%             on large data) or 'seqtrain' (the documented step-by-step
%             algorithm); both take the same arguments.
%
%   Result, a struct:
%     labels  m x 1 class values, ascending: class c is labels(c).
%     ker, arg  the kernel and its argument.
%     sv      d x nsv support vectors: the training examples that are a
%             support vector of at least one pair machine, in training order.
%     coef    nsv x P coefficients alpha*y, P = m*(m-1)/2 pair machines in the
%             order (1,2), (1,3), ..., (1,m), (2,3), ..., (m-1,m); 0 where a
%             support vector does not belong to the pair.
%     bias    P x 1 biases.  Machine k of the pair (a,b) has the decision value
%             featmap(x, coef(:,k), bias(k), sv, ker, arg): class a where it
%             is not negative, class b where it is negative.
%     sigmoid P x 2 [A B]: the pair's probability of class a is
%             1/(1 + exp(A*f + B)) at decision value f; empty without
%             'probability'.
%
%   Machine (a,b) is dualtrain (or seqtrain)(X(:,i), 1 + (labels(i) == class
%   b), ker, arg, C, eps, tol) over the examples i of classes a and b, with
%   the bound of each example taken from C (per class or per example); with
%   seqtrain, multipliers of at most 1e-9 count as 0, as its nsv counts them.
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
%              [, 'probability', true] [, 'solver', name])   (fewer than
%              five arguments)
%     kmtrain: X must be a real double matrix with finite values.
%     kmtrain: labels must hold n (N) finite real numbers.
%     kmtrain: labels hold one class only (L); at least two are needed.
%     kmtrain: C must hold 1, m (M, one per class) or n (N, one per example)
%              non-negative finite values.
%     kmtrain: eps and tol are the only positional arguments after C.
%     kmtrain: options are name/value pairs: 'probability' (true or false)
%              and 'solver' ('dualtrain' or 'seqtrain').
%   and the trainer's messages for the kernel, its argument, eps and tol.
%
%   Example (the wine data: three cultivars, 13 measurements):
%     raw = dlmread('data/wine.csv', ',', 1, 0);
%     X = raw(:, 1:13)';  X = (X - mean(X, 2)) ./ std(X, 0, 2);
%     test = mod(1:178, 4) == 0;
%     model = kmtrain(X(:, ~test), raw(~test, 14), 'rbf', 2, 10, 'probability', true);
%     [pred, dec, prob] = kmpredict(model, X(:, test));
%     accuracy = mean(pred == raw(test, 14)')
%
%   See also KMPREDICT, DUALTRAIN, SEQTRAIN, FEATMAP, KMGRID.

  if nargin < 5
    error(['kmtrain: usage: model = kmtrain(X, labels, ker, arg, C [, eps, tol] [, ''probability'', true] ' ...
           '[, ''solver'', name])']);
  end
  named = find(cellfun(@ischar, varargin), 1);
  if isempty(named)
    named = numel(varargin) + 1;
  end
  tolerances = varargin(1:named - 1);
  [probability, solver] = read_options(varargin(named:end));
  if numel(tolerances) > 2
    error('kmtrain: eps and tol are the only positional arguments after C.');
  end
  if ~isnumeric(X) || ~isa(X, 'double') || ~isreal(X) || issparse(X) || isempty(X) ...
     || ~all(isfinite(X(:)))
    error('kmtrain: X must be a real double matrix with finite values.');
  end
  n = size(X, 2);
  if ~(isnumeric(labels) || islogical(labels)) || ~isreal(labels) || numel(labels) ~= n || ~all(isfinite(labels(:)))
    error('kmtrain: labels must hold n (%d) finite real numbers.', n);
  end
  [classes, ~, y] = unique(double(labels(:)));
  m = numel(classes);
  if m < 2
    error('kmtrain: labels hold one class only (%g); at least two are needed.', classes);
  end
  if ~isnumeric(C) || ~isreal(C) || ~any(numel(C) == [1 m n]) || ~all(isfinite(C(:))) || any(C(:) < 0)
    error('kmtrain: C must hold 1, m (%d, one per class) or n (%d, one per example) non-negative finite values.', ...
          m, n);
  end
  C = double(C(:));

  caller_seed = getenv('SEQTRAIN_SEED');
  restore = onCleanup(@() kmseed_restore(caller_seed));
  if isempty(regexp(caller_seed, '^\s*[-+]?\d+$', 'once'))
    setenv('SEQTRAIN_SEED', '1');
  end

  pairs = nchoosek(1:m, 2);
  P = size(pairs, 1);
  rows_of = cell(P, 1);
  values_of = cell(P, 1);
  bias = zeros(P, 1);
  sigmoid = zeros(P, 2);
  for k = 1:P
    in_pair = find(y == pairs(k, 1) | y == pairs(k, 2));
    I = 1 + (y(in_pair) == pairs(k, 2));
    if isscalar(C)
      Cp = C;
    elseif numel(C) == m
      Cp = C(y(in_pair));
    else
      Cp = C(in_pair);
    end
    Xp = X(:, in_pair);
    [alpha, bias(k)] = train_pair(solver, Xp, I, ker, arg, Cp, tolerances);
    nz = find(alpha);
    rows_of{k} = in_pair(nz);
    values_of{k} = alpha(nz) .* (3 - 2 * I(nz));
    if probability
      f = held_out_decisions(solver, Xp, I, ker, arg, Cp, tolerances);
      sigmoid(k, :) = fit_sigmoid(f, I == 1);
    end
  end

  counts = cellfun(@numel, rows_of);
  coef = sparse(vertcat(rows_of{:}), repelem((1:P)', counts), vertcat(values_of{:}), n, P);
  sv = find(any(coef, 2));
  model.labels = classes;
  model.ker = ker;
  model.arg = arg;
  model.sv = X(:, sv);
  model.coef = full(coef(sv, :));
  model.bias = bias;
  model.sigmoid = sigmoid(1:P * probability, :);
end

function [probability, solver] = read_options(opts)
  probability = false;
  solver = 'dualtrain';
  for k = 1:2:numel(opts)
    name = opts{k};
    if k < numel(opts)
      value = opts{k + 1};
    end
    if k == numel(opts) || ~ischar(name)
      ok = false;
    elseif strcmp(name, 'probability')
      ok = isscalar(value) && (islogical(value) || (isnumeric(value) && any(value == [0 1])));
      if ok
        probability = logical(value);
      end
    elseif strcmp(name, 'solver')
      ok = ischar(value) && any(strcmp(value, {'dualtrain', 'seqtrain'}));
      if ok
        solver = value;
      end
    else
      ok = false;
    end
    if ~ok
      error(['kmtrain: options are name/value pairs: ''probability'' (true or false) and ''solver'' ' ...
             '(''dualtrain'' or ''seqtrain'').']);
    end
  end
end

function [alpha, bias] = train_pair(solver, X, I, ker, arg, Cp, tolerances)
  % Two per-example bounds would be read per class: give them in class order.
  if numel(Cp) == 2
    Cp = [Cp(I == 1); Cp(I == 2)];
  end
  % Asking for nsv zeroes seqtrain's multipliers of at most 1e-9, as it counts them.
  [alpha, bias, ~] = feval(solver, X, I, ker, arg, Cp, tolerances{:});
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
