function files = kmdemo_kernels(d)
% KMDEMO_KERNELS  Demo section: kernel matrices, diagonals and a projection.
%
%   kmdemo_kernels(D) takes the struct of KMDEMO (D.X: standardised features,
%   one example per column) and computes the kernel matrices of the four
%   kernels with KERNEL, their diagonals with SELFSIM and a kernel projection
%   with FEATMAP, checking each against Octave's own vectorised formulas
%   (differences are judged relative to the size of the values).  It draws
%   no picture: FILES is empty.

  files = {};
  X = d.X;
  [dim, n] = size(X);
  G = X' * X;
  sq = sum(X.^2, 1);
  width = sqrt(dim);   % the typical distance of standardised data
  kernels = {
    'linear',  0,              @(G, D) G;
    'poly',    [2 1],          @(G, D) (G + 1).^2;
    'rbf',     width,          @(G, D) exp(-D / (2 * width^2));
    'sigmoid', [1 / dim, -1],  @(G, D) tanh(G / dim - 1)};
  D = sq' + sq - 2 * G;

  fprintf('Kernel evaluation on %d examples of dimension %d\n', n, dim);
  fprintf('  %-8s %-12s %10s %10s %12s %12s\n', 'kernel', 'argument', 'min K', 'max K', '|K - ref|', '|diag - ref|');
  worst = 0;
  for k = 1:size(kernels, 1)
    [name, arg, formula] = kernels{k, :};
    K = kernel(X, name, arg);
    ref = formula(G, D);
    dK = max(abs(K(:) - ref(:)));
    dd = max(abs(selfsim(X, name, arg) - diag(ref)));
    scale = max(1, max(abs(ref(:))));
    worst = max([worst, dK / scale, dd / scale]);
    fprintf('  %-8s %-12s %10.4g %10.4g %12.2e %12.2e\n', name, mat2str(arg, 3), min(K(:)), max(K(:)), dK, dd);
  end

  % A projection onto two kernel expansions over the first 20 examples.
  S = X(:, 1:20);
  A = [ones(20, 1) / 20, (-1).^(1:20)'];
  b = [0; 0.5];
  Y = featmap(X, A, b, S, 'rbf', width);
  ref = b + A' * exp(-(sum(S.^2, 1)' + sq - 2 * S' * X) / (2 * width^2));
  dY = max(abs(Y(:) - ref(:)));
  worst = max(worst, dY);
  fprintf('  featmap: %d x %d projection onto 20 expansion vectors, |Y - ref| = %.2e\n', size(Y, 1), size(Y, 2), dY);
  if worst < 1e-10
    fprintf('  All kernel results agree with the vectorised formulas.\n');
  else
    fprintf('  WARNING: a kernel result differs from its vectorised formula by %.2e.\n', worst);
  end
end
