function [pred, dec, prob] = kmpredict(model, X, varargin)
% KMPREDICT  Applies a model of kmtrain: class votes, predicted values or inlier flags.
%
%   [pred, dec, prob] = kmpredict(model, X)
%   [pred, dec, prob] = kmpredict(model, Xrows, 'ObservationsIn', 'rows')
%
%   Arguments:
%     model  the struct kmtrain returns (a struct without the field type is
%            a classification model).
%     X      d x n data, full or sparse, one example per column, finite
%            values, with as many rows as the training data; n x d, one
%            example a row, with 'ObservationsIn', 'rows' (option name in
%            any case, value a char or string scalar; [] is 'columns').
%            With 'rows' every result is transposed: pred n x 1 (a char
%            matrix stays n rows), dec n x P, prob n x m.  A model trained
%            with 'Standardize' has its shift and scale applied first.
%
%   Results of a classification model:
%     pred   1 x n predicted labels, of model.labels' type (an n-row char
%            matrix for char labels).  Each pair
%            machine (a,b) votes for class a where its decision value is not
%            negative and for class b elsewhere; the class with the most votes
%            wins, and a tie goes to the lowest label among the tied classes.
%            With two classes this is seqtrain's rule: the class of label 1
%            (the lower label) where the decision value is not negative.
%     dec    P x n decision values, one row per pair machine in the order of
%            model.coef, all computed in one featmap call over the support
%            vectors, POSITIVE FOR THE PAIR'S SECOND CLASS b: with two
%            classes, positive for model.labels(2), as MATLAB's scores and
%            scikit-learn's decision_function.  The value of pair (a,b) is
%            minus featmap(x, model.coef(:,k), model.bias(k), ...), whose
%            sign the model's fields keep (positive for a).  (Before labels
%            of any kind, dec was that featmap value itself.)
%     prob   m x n class probabilities (row c for model.labels(c)); each
%            column sums to 1.  Only for models trained with
%            'probability', true.  The pair probabilities of the sigmoids,
%            kept within [1e-7, 1 - 1e-7], are coupled into class
%            probabilities by the second method of Wu, Lin and Weng (2004,
%            "Probability estimates for multi-class classification by
%            pairwise coupling"): p minimises the sum over pairs (i,j) of
%            (r_ji*p_i - r_ij*p_j)^2 subject to sum(p) = 1, solved exactly.
%            The class of highest probability can differ from pred.
%
%   Results of a regression model: pred and dec are both the 1 x n
%   predicted values f(x) = featmap(x, model.coef, model.bias, model.sv,
%   model.ker, model.arg).  Of a novelty model: dec is that f(x), 1 x n, and
%   pred is 1 where f(x) >= 0 (an inlier) and -1 elsewhere (an outlier).
%   Neither has prob.
%
%   Messages:
%     kmpredict: usage: [pred, dec, prob] = kmpredict(model, X)   (fewer than
%                two arguments)
%     kmpredict: model must be the struct kmtrain returns.
%     kmpredict: model.type must be 'classification', 'regression' or
%                'novelty'.
%     kmpredict: model has no field NAME.   (the fields of its type)
%     kmpredict: model.labels must hold at least two distinct finite values
%                in ascending order.   (or two labels of another kind)
%     kmpredict: the rbf width must be a positive finite number.
%     kmpredict: options are name/value pairs: 'ObservationsIn' ('columns'
%                or 'rows').
%     kmpredict: ObservationsIn must be 'columns' or 'rows'.
%     kmpredict: model.ker must be 'linear', 'poly', 'rbf' or 'sigmoid'.
%     kmpredict: model.arg must hold finite real values.
%     kmpredict: model.sv must be a real double matrix with finite values.
%     kmpredict: model.coef must be NSV x P (support vectors x class pairs)
%                with finite values.
%     kmpredict: model.bias must hold P finite values.
%     kmpredict: model.sigmoid must be empty or P x 2 with finite values.
%     kmpredict: model.coef must be NSV x 1 (one per support vector) with
%                finite values.   (regression, novelty)
%     kmpredict: model.bias must be a finite scalar.   (regression, novelty)
%     kmpredict: model.epsilon must be a finite scalar >= 0.
%     kmpredict: model.nu must be a scalar in (0, 1].
%     kmpredict: X must be a real double matrix with finite values.
%     kmpredict: X must have D rows, as the training data.
%     kmpredict: X must have D rows, as the training data; its transpose
%                has: transpose X, or pass 'ObservationsIn', 'rows'.
%     kmpredict: the model has no sigmoids for probabilities: train it with
%                kmtrain(..., 'probability', true).
%     kmpredict: probabilities are for classification models; this one is
%                of type T.
%
%   Examples (the wine data: three cultivars, 13 measurements):
%     raw = dlmread('data/wine.csv', ',', 1, 0);
%     X = raw(:, 1:13)';  X = (X - mean(X, 2)) ./ std(X, 0, 2);
%     test = mod(1:178, 4) == 0;
%     model = kmtrain(X(:, ~test), raw(~test, 14), 'rbf', 2, 10, 'probability', true);
%     [pred, dec, prob] = kmpredict(model, X(:, test));
%     accuracy = mean(pred == raw(test, 14)')
%     confusion = accumarray([raw(test, 14) + 1, pred' + 1], 1)
%
%     x = linspace(0, 6, 200);  model = kmtrain(x, sin(x), 'rbf', 1, 10, 'type', 'regression');
%     max(abs(kmpredict(model, x) - sin(x)))          % about epsilon, 0.1
%
%   See also KMTRAIN, FEATMAP, SEQTRAIN, REGTRAIN, NOVTRAIN.

  if nargin < 2
    error('kmpredict: usage: [pred, dec, prob] = kmpredict(model, X)');
  end
  by_rows = read_orientation(varargin);
  if isstruct(model) && isscalar(model) && isfield(model, 'kind') && strcmp(model.kind, 'linear')
    [pred, dec, prob] = predict_linear(model, X, by_rows, nargout);
    return;
  end
  [type, m] = check_model(model);
  X = data_of(X, by_rows);
  d = size(model.sv, 1);
  if size(X, 1) ~= d
    if size(X, 2) == d && ~by_rows
      error(['kmpredict: X must have %d rows, as the training data; its transpose has: transpose X, or pass ' ...
             '''ObservationsIn'', ''rows''.'], d);
    end
    error('kmpredict: X must have %d rows, as the training data.', d);
  end
  if nargout > 2 && ~strcmp(type, 'classification')
    error('kmpredict: probabilities are for classification models; this one is of type %s.', type);
  end
  if nargout > 2 && isempty(model.sigmoid)
    error('kmpredict: the model has no sigmoids for probabilities: train it with kmtrain(..., ''probability'', true).');
  end
  X = standardized(model, X);

  n = size(X, 2);
  if isempty(model.coef)
    f = repmat(model.bias, 1, n);   % no support vector: featmap needs one
  else
    f = featmap(X, model.coef, model.bias, model.sv, lower(model.ker), model.arg);
  end
  if strcmp(type, 'regression')
    pred = f;
    dec = f;
  elseif strcmp(type, 'novelty')
    pred = 2 * (f >= 0) - 1;
    dec = f;
  else
    [second, first] = find(tril(true(m), -1));   % the pairs (1,2), (1,3), ..., (m-1,m)
    pairs = [first, second];
    winner = pairs(:, 1) .* (f >= 0) + pairs(:, 2) .* (f < 0);
    votes = zeros(m, n);
    for c = 1:m
      votes(c, :) = sum(winner == c, 1);
    end
    [~, best] = max(votes, [], 1);   % the first maximum: the lowest label
    pred = labels_of(model, best);
    % model.coef and model.bias give f positive for the pair's first class;
    % the decision value is positive for its second.
    dec = -f;
    if nargout > 2
      prob = couple(pair_probabilities(f, model.sigmoid), pairs, m);
    end
  end
  if nargout < 3
    prob = [];
  end
  [pred, dec, prob] = oriented(pred, dec, prob, by_rows);
end

function [pred, dec, prob] = predict_linear(model, X, by_rows, count)
  % A model of kmtrain's linear trainer: decision values w'x + bias, one row
  % per class against the rest (one row for two classes, positive for the
  % first); the class of the largest value.
  prob = [];
  X = data_of(X, by_rows);
  if size(X, 1) ~= model.dim
    error('kmpredict: X must have %d rows, as the training data.', model.dim);
  end
  X = standardized(model, X);
  if count > 2
    if ~strcmp(model.loss, 'logistic')
      error('kmpredict: the model has no probabilities: train it with kmtrain(..., ''probability'', true).');
    end
    [best, dec, prob] = kmpredict_linear(model, X);
  else
    [best, dec] = kmpredict_linear(model, X);
  end
  if size(dec, 1) == 1
    dec = -dec;   % positive for the second class, as the pair machines'
  end
  [pred, dec, prob] = oriented(labels_of(model, best), dec, prob, by_rows);
end

function X = data_of(X, by_rows)
  % X checked, with one example a column.
  if ~isnumeric(X) || ~isa(X, 'double') || ~isreal(X) || isempty(X) || ~all(isfinite(nonzeros(X)))
    error('kmpredict: X must be a real double matrix with finite values.');
  end
  if by_rows
    X = X.';
  end
end

function X = standardized(model, X)
  % kmtrain's 'Standardize': the training data's shift and scale (sparse
  % data: scaled only, as it was trained).
  if isfield(model, 'scale')
    d = size(X, 1);
    if issparse(X) && ~any(model.shift)
      X = spdiags(1 ./ model.scale(:), 0, d, d) * X;
    else
      X = (X - model.shift(:)) ./ model.scale(:);
    end
  end
end

function pred = labels_of(model, best)
  % The model's labels of class numbers, a row (char labels: one a row).
  if ischar(model.labels)
    pred = model.labels(best, :);
  else
    pred = reshape(model.labels(best), 1, numel(best));
  end
end

function [pred, dec, prob] = oriented(pred, dec, prob, by_rows)
  % Observations in rows: the results as columns (char labels stay rows).
  if by_rows
    if ~ischar(pred)
      pred = pred.';
    end
    dec = dec.';
    prob = prob.';
  end
end

function by_rows = read_orientation(opts)
  by_rows = false;
  for k = 1:2:numel(opts)
    name = opts{k};
    if isstring(name) && isscalar(name)
      name = char(name);
    end
    if ~ischar(name) || ~strcmpi(name, 'ObservationsIn') || k == numel(opts)
      error('kmpredict: options are name/value pairs: ''ObservationsIn'' (''columns'' or ''rows'').');
    end
    value = opts{k + 1};
    if isstring(value) && isscalar(value)
      value = char(value);
    end
    if isnumeric(value) && isempty(value)
      continue;
    end
    if ~ischar(value) || ~any(strcmpi(value, {'columns', 'rows'}))
      error('kmpredict: ObservationsIn must be ''columns'' or ''rows''.');
    end
    by_rows = strcmpi(value, 'rows');
  end
end

function [type, m] = check_model(model)
  if ~isstruct(model) || ~isscalar(model)
    error('kmpredict: model must be the struct kmtrain returns.');
  end
  type = 'classification';   % models made before there were other types
  if isfield(model, 'type')
    type = model.type;
    if ~ischar(type) || ~any(strcmp(type, {'classification', 'regression', 'novelty'}))
      error('kmpredict: model.type must be ''classification'', ''regression'' or ''novelty''.');
    end
  end
  if strcmp(type, 'classification')
    fields = {'labels', 'ker', 'arg', 'sv', 'coef', 'bias', 'sigmoid'};
  elseif strcmp(type, 'regression')
    fields = {'ker', 'arg', 'sv', 'coef', 'bias', 'epsilon'};
  else
    fields = {'ker', 'arg', 'sv', 'coef', 'bias', 'nu'};
  end
  missing = fields(~isfield(model, fields));
  if ~isempty(missing)
    error('kmpredict: model has no field %s.', missing{1});
  end
  if strcmp(type, 'classification')
    labels = model.labels;
    if ischar(labels)
      ok = size(labels, 1) >= 2;
    elseif isnumeric(labels) || islogical(labels)
      ok = finite_real(double(labels)) && isvector(labels) && numel(labels) >= 2 && all(diff(double(labels(:))) > 0);
    else
      ok = (iscellstr(labels) || isstring(labels) || isa(labels, 'categorical')) && numel(labels) >= 2;
    end
    if ~ok
      error('kmpredict: model.labels must hold at least two distinct finite values in ascending order.');
    end
  end
  if ~ischar(model.ker) || ~any(strcmpi(model.ker, {'linear', 'poly', 'rbf', 'sigmoid'}))
    error('kmpredict: model.ker must be ''linear'', ''poly'', ''rbf'' or ''sigmoid''.');
  end
  if ~finite_real(model.arg)
    error('kmpredict: model.arg must hold finite real values.');
  end
  if strcmpi(model.ker, 'rbf') && ~(isscalar(model.arg) && model.arg > 0)
    error('kmpredict: the rbf width must be a positive finite number.');
  end
  if ~finite_real(model.sv) || ~isa(model.sv, 'double') || ndims(model.sv) > 2
    error('kmpredict: model.sv must be a real double matrix with finite values.');
  end
  nsv = size(model.sv, 2);
  if ~strcmp(type, 'classification')
    m = 0;
    if ~finite_real(model.coef) || ~isequal(size(model.coef), [nsv 1])
      error('kmpredict: model.coef must be %d x 1 (one per support vector) with finite values.', nsv);
    end
    if ~finite_real(model.bias) || ~isscalar(model.bias)
      error('kmpredict: model.bias must be a finite scalar.');
    end
    if strcmp(type, 'regression') && ~(finite_real(model.epsilon) && isscalar(model.epsilon) && model.epsilon >= 0)
      error('kmpredict: model.epsilon must be a finite scalar >= 0.');
    end
    if strcmp(type, 'novelty') && ~(finite_real(model.nu) && isscalar(model.nu) && model.nu > 0 && model.nu <= 1)
      error('kmpredict: model.nu must be a scalar in (0, 1].');
    end
    return;
  end
  m = size(labels, 1);
  if ~ischar(labels)
    m = numel(labels);
  end
  P = m * (m - 1) / 2;
  if ~finite_real(model.coef) || ~isequal(size(model.coef), [nsv P])
    error('kmpredict: model.coef must be %d x %d (support vectors x class pairs) with finite values.', nsv, P);
  end
  if ~finite_real(model.bias) || ~isvector(model.bias) || numel(model.bias) ~= P
    error('kmpredict: model.bias must hold %d finite values.', P);
  end
  s = model.sigmoid;
  if ~(isempty(s) && isnumeric(s)) && ~(finite_real(s) && isequal(size(s), [P 2]))
    error('kmpredict: model.sigmoid must be empty or %d x 2 with finite values.', P);
  end
end

function ok = finite_real(v)
  ok = isnumeric(v) && isreal(v) && all(isfinite(nonzeros(v)));
end

function r = pair_probabilities(dec, sigmoid)
  % Probability of the pair's first class, 1/(1 + exp(A*f + B)), without overflow.
  z = sigmoid(:, 1) .* dec + sigmoid(:, 2);
  e = exp(-abs(z));
  r = 1 ./ (1 + e);
  r(z > 0) = e(z > 0) ./ (1 + e(z > 0));
  r = min(max(r, 1e-7), 1 - 1e-7);
end

function p = couple(r, pairs, m)
  % For each example, p minimises p'*Q*p subject to sum(p) = 1, with
  % Q(i,i) = sum over j ~= i of r_ji^2 and Q(i,j) = -r_ji*r_ij: Q*p = lambda*e.
  % Q is only semi-definite (singular when the pairs agree exactly), but
  % Q + e*e' is positive definite and (Q + e*e')*q = e gives q = p/(1 + lambda),
  % so elimination without pivoting is stable; it runs on all examples at once.
  n = size(r, 2);
  a = pairs(:, 1);
  b = pairs(:, 2);
  A = ones(m * m, n);
  off = 1 - r .* (1 - r);
  A(sub2ind([m m], a, b), :) = off;
  A(sub2ind([m m], b, a), :) = off;
  first = sparse(a, 1:size(pairs, 1), 1, m, size(pairs, 1));
  second = sparse(b, 1:size(pairs, 1), 1, m, size(pairs, 1));
  A(sub2ind([m m], 1:m, 1:m), :) = 1 + first * (1 - r) .^ 2 + second * r .^ 2;
  A = reshape(A, m, m, n);
  q = ones(m, 1, n);
  for k = 1:m - 1
    below = k + 1:m;
    factor = A(below, k, :) ./ A(k, k, :);
    A(below, below, :) = A(below, below, :) - factor .* A(k, below, :);
    q(below, 1, :) = q(below, 1, :) - factor .* q(k, 1, :);
  end
  for k = m:-1:1
    q(k, 1, :) = (q(k, 1, :) - sum(A(k, k + 1:m, :) .* permute(q(k + 1:m, 1, :), [2 1 3]), 2)) ./ A(k, k, :);
  end
  p = reshape(q, m, n);
  p = p ./ sum(p, 1);
end
