function F = kmapprox_map(map, X)
% KMAPPROX_MAP  Features of X that approximate the rbf kernel (internal helper).
%
%   F = kmapprox_map(map, X)
%
%   F is m x n with F(:,i)'*F(:,j) close to exp(-||x_i - x_j||^2/(2*sigma^2)),
%   made in blocks of columns so that no more than one block of kernel values
%   is held beside F.  map comes from kmapprox_setup:
%     map.type 'nystrom': F = map.M * kernel(map.landmarks, X, 'rbf', sigma)
%       with M = W^(-1/2) of the landmarks' kernel matrix W (Williams and
%       Seeger, 2001); the kernel block runs on the kernel plug-in.
%     map.type 'fourier': F = sqrt(2/m) * cos(map.omega'*X + map.phase)
%       (Rahimi and Recht, 2007).
%   X may be sparse; each block is made full, so only the features are large.

n = size(X, 2);
m = map.dimension;
F = zeros(m, n);
block = max(1, floor(2^22 / max(m, 1)));
for first = 1:block:n
  last = min(n, first + block - 1);
  Xb = full(X(:, first:last));
  if strcmp(map.type, 'nystrom')
    F(:, first:last) = map.M * kernel(map.landmarks, Xb, 'rbf', map.sigma);
  else
    F(:, first:last) = sqrt(2 / m) * cos(bsxfun(@plus, map.omega' * Xb, map.phase));
  end
end
end
