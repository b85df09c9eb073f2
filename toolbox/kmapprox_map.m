function F = kmapprox_map(map, X)
% KMAPPROX_MAP  Features of X that approximate the rbf kernel (internal helper).
%
%   F = kmapprox_map(map, X)
%
%   F is m x n with F(:,i)'*F(:,j) close to exp(-||x_i - x_j||^2/(2*sigma^2)),
%   made by the rbfmap plug-in in blocks of examples, on all cores, the same
%   bits on any of them.  map comes from kmapprox_setup:
%     map.type 'nystrom': F = map.M * kernel(map.landmarks, X, 'rbf', sigma)
%       with M = W^(-1/2) of the landmarks' kernel matrix W (Williams and
%       Seeger, 2001).
%     map.type 'fourier': F = sqrt(2/m) * cos(map.omega'*X + map.phase)
%       (Rahimi and Recht, 2007).
%   X may be sparse; it is read in place.  The call ends with rbfmap's
%   message, the sizes in it, when F will not fit in memory.

if strcmp(map.type, 'nystrom')
  F = rbfmap(X, 'nystrom', map.landmarks, map.sigma, map.M);
else
  F = rbfmap(X, 'fourier', map.omega, map.phase);
end
end
