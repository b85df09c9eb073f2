function F = kmapprox_map(map, X)
% KMAPPROX_MAP  Features of X that approximate the rbf kernel (internal helper).
%
%   F = kmapprox_map(map, X)
%
%   F is m x n with F(:,i)'*F(:,j) close to exp(-||x_i - x_j||^2/(2*sigma^2)),
%   made by the rbfmap plug-in on all cores, the same bits on any of them.
%   map comes from kmapprox_setup:
%     map.type 'nystrom': F = map.M * kernel(map.landmarks, X, 'rbf', sigma)
%       with M = W^(-1/2) of the landmarks' kernel matrix W (Williams and
%       Seeger, 2001).
%     map.type 'fourier': F = sqrt(2/m) * cos(map.omega'*X + map.phase)
%       (Rahimi and Recht, 2007).
%   X may be sparse; it is read in place.  Large F is filled in blocks of
%   about 256 MB, so that the host's copy of a plug-in result is one block,
%   not all of F.  Ends with "kmapprox_map: Not enough memory: the features
%   take N MB (M x n doubles)." when F cannot be had.

n = size(X, 2);
m = map.dimension;
block = max(1, floor(2^25 / max(m, 1)));
if n <= block
  F = features(map, X);
  return;
end
try
  F = zeros(m, n);
catch
  error('kmapprox_map: Not enough memory: the features take %.0f MB (%d x %d doubles).', 8 * m * n / 2^20, m, n);
end
for first = 1:block:n
  last = min(n, first + block - 1);
  F(:, first:last) = features(map, X(:, first:last));
end
end

function F = features(map, X)
if strcmp(map.type, 'nystrom')
  F = rbfmap(X, 'nystrom', map.landmarks, map.sigma, map.M);
else
  F = rbfmap(X, 'fourier', map.omega, map.phase);
end
end
