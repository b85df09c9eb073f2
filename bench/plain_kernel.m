function K = plain_kernel(A, B, ker, arg)
% PLAIN_KERNEL  Kernel matrix between the columns of A and of B in plain Octave,
% independent of the plug-ins: 'linear', 'poly' (u'v + arg(2))^arg(1), 'rbf'
% exp(-|u-v|^2/(2 arg(1)^2)) and 'sigmoid' tanh(arg(1) u'v + arg(2)).
% Sparse A and B give the full matrix too.
  G = full(A' * B);
  switch ker
    case 'linear'
      K = G;
    case 'poly'
      K = (G + arg(2)) .^ arg(1);
    case 'rbf'
      K = exp(-max(full(sum(A .^ 2, 1))' + full(sum(B .^ 2, 1)) - 2 * G, 0) / (2 * arg(1)^2));
    case 'sigmoid'
      K = tanh(arg(1) * G + arg(2));
    otherwise
      error('plain_kernel: unknown kernel %s', ker);
  end
end
