function F = kmapprox_map(map, X, precision)
% KMAPPROX_MAP  Features of X that approximate the rbf kernel (internal helper).
%
%   F = kmapprox_map(map, X)
%   F = kmapprox_map(map, X, 'single')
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
%   about 32 MB, so that the host's copy of a plug-in result is one block,
%   not all of F.  With 'single', F holds the features rounded to single
%   precision, in half the memory (the trainer keeps them so; a million
%   examples with 1000 features take 4 GB instead of 8).  Ends with
%   "kmapprox_map: Not enough memory: the features take N MB (M x n
%   doubles)." (or singles) when F cannot be had.

if nargin < 3
  precision = 'double';
end
n = size(X, 2);
m = map.dimension;
block = kmapprox_block(map);
if n <= block
  F = features(map, X);
  if strcmp(precision, 'single')
    F = single(F);
  end
  return;
end
try
  F = zeros(m, n, precision);
catch
  bytes = 8;
  if strcmp(precision, 'single')
    bytes = 4;
  end
  error('kmapprox_map: Not enough memory: the features take %.0f MB (%d x %d %ss).', bytes * m * n / 2^20, m, n, ...
        precision);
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
