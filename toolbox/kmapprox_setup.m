function map = kmapprox_setup(X, type, m, sigma, seed, landmarks)
% KMAPPROX_SETUP  Draws an approximate rbf feature map (internal helper).
%
%   map = kmapprox_setup(X, type, m, sigma, seed, landmarks)
%
%   type 'nystrom': m landmarks drawn uniformly from the columns of X
%   (landmarks 'uniform', the default) or moved by five k-means steps from
%   there (landmarks 'kmeans'); W, their rbf kernel matrix, is decomposed once
%   and map.M = W^(-1/2) (eigenvalues below 1e-10 of the largest are left
%   out, so the map has at most m rows).  type 'fourier': m random
%   frequencies omega ~ N(0, I/sigma^2) and phases in [0, 2*pi).  The draws
%   use their own generator state from seed and leave the caller's as it was.
%   The features are made by kmapprox_map.

if nargin < 6 || isempty(landmarks)
  landmarks = 'uniform';
end
[d, n] = size(X);
old_rand = rand('state');
old_randn = randn('state');
rand('state', seed);
randn('state', seed);
map.type = type;
map.sigma = sigma;
if strcmp(type, 'nystrom')
  m = min(m, n);
  [ignore, order] = sort(rand(1, n));
  L = full(X(:, order(1:m)));
  if strcmp(landmarks, 'kmeans')
    for step = 1:5
      nearest = zeros(1, n);
      best = inf(1, n);
      for first = 1:65536:n
        cols = first:min(n, first + 65535);
        Xb = full(X(:, cols));
        D = bsxfun(@plus, sum(L .^ 2, 1)', sum(Xb .^ 2, 1)) - 2 * (L' * Xb);
        [best(cols), nearest(cols)] = min(D, [], 1);
      end
      counts = accumarray(nearest', 1, [m 1])';
      sums = zeros(d, m);
      for r = 1:d
        sums(r, :) = accumarray(nearest', full(X(r, :))', [m 1])';
      end
      moved = counts > 0;
      L(:, moved) = bsxfun(@rdivide, sums(:, moved), counts(moved));
    end
  end
  W = kernel(L, 'rbf', sigma);
  [V, E] = eig((W + W') / 2);
  e = diag(E);
  keep = e > 1e-10 * max(e);
  map.M = diag(1 ./ sqrt(e(keep))) * V(:, keep)';
  map.landmarks = L;
  map.dimension = sum(keep);
else
  map.omega = randn(d, m) / sigma;
  map.phase = 2 * pi * rand(m, 1);
  map.dimension = m;
end
rand('state', old_rand);
randn('state', old_randn);
end
