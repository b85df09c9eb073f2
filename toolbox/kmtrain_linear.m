function model = kmtrain_linear(X, labels, C, opts)
% KMTRAIN_LINEAR  Linear or approximate-kernel classifier for kmtrain (internal helper).
%
%   model = kmtrain_linear(X, labels, C, opts)
%
%   Trains widetrain one-vs-rest (one machine per class, that class against
%   all others; one machine for two classes) on X itself or on approximate
%   rbf features of X (kept in single precision, half the memory of
%   doubles).  labels: any finite numbers; C: a scalar, or one value
%   per class (the class's own examples take its C in its machine, the rest
%   the mean C of the others).  opts fields (all optional):
%     loss         'l2svm' (default), 'l1svm' or 'logistic'
%     eps          stopping tolerance of widetrain (default 0.1)
%     B            bias feature (default 1)
%     seed         seed of widetrain and of the feature map (default 1)
%     approximation  'none' (default), 'nystrom' or 'fourier'
%     dimension    features of the approximation (default 1000)
%     sigma        rbf width of the approximation (default 1)
%     landmarks    'uniform' (default) or 'kmeans' for 'nystrom'
%
%   The model: kind 'linear', classes (k x 1), loss, w (m x c: one column
%   per machine, c = 1 for two classes, where the column separates classes(1)
%   (positive) from classes(2)), bias (1 x c), map ([] without an
%   approximation, else the struct of kmapprox_setup), stats (1 x c struct
%   array of widetrain's statistics).  kmpredict_linear predicts from it.

if nargin < 4
  opts = struct();
end
loss = option(opts, 'loss', 'l2svm');
seed = option(opts, 'seed', 1);
approximation = option(opts, 'approximation', 'none');
labels = labels(:)';
classes = unique(labels);
k = numel(classes);
if k < 2
  error('kmtrain_linear: the labels must name at least two classes.');
end
if numel(C) == 1
  C = C * ones(1, k);
end
model.kind = 'linear';
model.classes = classes(:);
model.loss = loss;
model.map = [];
F = X;
if ~strcmp(approximation, 'none')
  model.map = kmapprox_setup(X, approximation, option(opts, 'dimension', 1000), option(opts, 'sigma', 1), seed, ...
                             option(opts, 'landmarks', 'uniform'));
  F = kmapprox_map(model.map, X, 'single');
end
machines = k;
if k == 2
  machines = 1;
end
model.w = zeros(size(F, 1), machines);
model.bias = zeros(1, machines);
for c = 1:machines
  I = 2 - (labels == classes(c));
  others = C([1:c - 1, c + 1:k]);
  [model.w(:, c), model.bias(c), st] = widetrain(F, I, loss, [C(c) mean(others)], option(opts, 'eps', 0.1), ...
                                                  option(opts, 'B', 1), seed);
  model.stats(c) = st;
end
end

function v = option(opts, name, default)
v = default;
if isfield(opts, name) && ~isempty(opts.(name))
  v = opts.(name);
end
end
