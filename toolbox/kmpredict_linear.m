function [pred, dec, prob] = kmpredict_linear(model, X)
% KMPREDICT_LINEAR  Predictions of a kmtrain_linear model (internal helper).
%
%   [pred, dec, prob] = kmpredict_linear(model, X)
%
%   dec: the machines' values (c x n, w'*x + bias, on the approximate
%   features when the model has a map); pred (1 x n): the class of the
%   largest value (two classes: classes(1) where dec >= 0); prob (k x n,
%   each column summing to 1) from the logistic loss: 1/(1 + exp(-dec)) per
%   machine, normalised over the classes (two classes: p and 1 - p); only for
%   models trained with loss 'logistic'.

if isempty(model.map)
  dec = model.w' * X;
else
  % The features of about 32 MB of examples at a time, never all of them.
  n = size(X, 2);
  dec = zeros(size(model.w, 2), n);
  block = kmapprox_block(model.map);
  for first = 1:block:n
    last = min(n, first + block - 1);
    dec(:, first:last) = model.w' * kmapprox_map(model.map, X(:, first:last));
  end
end
dec = bsxfun(@plus, full(dec), model.bias(:));
if size(dec, 1) == 1
  pred = model.classes(2 - (dec >= 0))';
else
  [ignore, best] = max(dec, [], 1);
  pred = model.classes(best)';
end
if nargout > 2
  if ~strcmp(model.loss, 'logistic')
    error('kmpredict_linear: probabilities need a model trained with the logistic loss.');
  end
  p = 1 ./ (1 + exp(-dec));
  if size(p, 1) == 1
    prob = [p; 1 - p];
  else
    prob = bsxfun(@rdivide, p, sum(p, 1));
  end
end
end
