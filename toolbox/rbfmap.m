% RBFMAP  Features whose dot products approximate the rbf kernel: Nystrom or random Fourier features.
%
%   F = rbfmap(X, 'nystrom', L, sigma, M)
%   F = rbfmap(X, 'fourier', Omega, phase)
%
%   Maps every example of X to a few hundred or thousand features, so that a
%   linear machine trained on F (widetrain) approximates the rbf kernel
%   machine at a cost linear in the number of examples.
%
%   'nystrom': F = M * kernel(L, X, 'rbf', sigma), the kernel values of each
%     example against the landmarks L times the normalisation M (Williams
%     and Seeger, 2001).  With M = W^(-1/2), W = kernel(L, 'rbf', sigma),
%     F(:,i)'*F(:,j) is the Nystrom approximation of the kernel.  Each entry
%     is the sum of M(q,j) * K(j,i) over j = 1, 2, ..., m in this order.
%   'fourier': F = sqrt(2/m) * cos(Omega' * X + phase), m = columns of
%     Omega (Rahimi and Recht, 2007).  With Omega drawn from N(0, I/sigma^2)
%     and phase uniform in [0, 2*pi), F(:,i)'*F(:,j) approximates
%     exp(-||x_i - x_j||^2 / (2*sigma^2)).  Each inner product is summed over
%     the rows of X in ascending order (the zeros of a sparse X skipped).
%
%   Arguments:
%     X      d x n real matrix, one example per column, full or sparse (read
%            in place, never made full); finite values.
%     L      d x m landmarks (full, finite).
%     sigma  the rbf width (finite, positive).
%     M      r x m normalisation (full, finite): F has r rows.
%     Omega  d x m frequencies (full, finite): F has m rows.
%     phase  m phases, a row or a column (full, finite).
%
%   Result:
%     F      r x n (m x n for 'fourier').
%
%   The examples are mapped in blocks (about 32 MB of kernel values at a
%   time for 'nystrom'), so beside X and F the call holds little.  The work
%   is shared over all cores (OpenMP; OMP_NUM_THREADS limits it) and vector
%   units; the result is the same, bit for bit, on any number of cores and
%   any processor (KERNELBOX_VECTOR=off or avx2 chooses a narrower unit).
%
%   Messages:
%     rbfmap: Wrong number of input arguments.
%     rbfmap: Input X must be a real double matrix.
%     rbfmap: Unknown map: use 'nystrom' or 'fourier'.
%     rbfmap: Input L must be a real full double matrix with as many rows as X.
%     rbfmap: Input sigma must be a finite positive scalar.
%     rbfmap: Input M must be a real full double matrix with a column per
%             column of L.
%     rbfmap: Input Omega must be a real full double matrix with as many rows
%             as X.
%     rbfmap: Input phase must be a real full double vector with one value per
%             column of Omega.
%     rbfmap: Inputs L, M, Omega and phase must not contain NaN or Inf.
%     rbfmap: Input X must not contain NaN or Inf.
%     rbfmap: Not enough memory.                (no room for the result)
%     rbfmap: Not enough memory: this call needs N MB at its peak and M MB are
%             available.   (the result, the host's copy of it and the
%             kernel block would not fit in the memory the system reports;
%             nothing is computed)
%
%   Example:
%     X = randn(2, 500);  L = X(:, 1:50);  sigma = 1;
%     [V, E] = eig(kernel(L, 'rbf', sigma));
%     M = diag(1 ./ sqrt(diag(E))) * V';
%     F = rbfmap(X, 'nystrom', L, sigma, M);
%     err = norm(F' * F - kernel(X, 'rbf', sigma), 'fro') / norm(kernel(X, 'rbf', sigma), 'fro')
%
%     Omega = randn(2, 400) / sigma;  phase = 2 * pi * rand(400, 1);
%     G = rbfmap(X, 'fourier', Omega, phase);    % G' * G is near the kernel
%
%   See also KERNEL, WIDETRAIN, KMTRAIN.
