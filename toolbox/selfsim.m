% SELFSIM  Diagonal of a kernel matrix: k(x_i, x_i) for every example.
%
%   Usage:
%     d = selfsim(data, ker, arg)
%
%   Arguments:
%     data   d x n real matrix, one example per column.
%     ker    kernel identifier: 'linear', 'poly', 'rbf' or 'sigmoid'.
%     arg    kernel argument, as for KERNEL.
%
%   Results:
%     d      n x 1 with d(i) = k(data(:,i), data(:,i)), the diagonal of
%            kernel(data, ker, arg) without the rest of the matrix:
%            ||x_i||^2 for 'linear', (||x_i||^2 + arg(2))^arg(1) for 'poly',
%            1 for 'rbf' (NaN when arg(1) = 0), tanh(arg(1)*||x_i||^2 + arg(2))
%            for 'sigmoid'.  Exactly one result is returned.
%
%   Data may be sparse: the result has the bits of selfsim(full(data), ...),
%   each example costing its non-zeros; the non-zeros must be finite.
%
%   The work of one call is shared over all cores (OpenMP); to limit it, set
%   OMP_NUM_THREADS before starting Octave (OMP_NUM_THREADS=1 when running many
%   calls side by side).  The result is the same, bit for bit, on any number of
%   cores and any processor.
%
%   Messages:
%     selfsim: Improper number of input arguments.
%     selfsim: Input data must be a real matrix.
%     selfsim: Improper kernel identifier.
%     selfsim: Kernel argument must be a real array of at least 1 value.   ('rbf')
%     selfsim: Kernel argument must be a real array of at least 2 values.  ('poly', 'sigmoid')
%     selfsim: Sparse input data must not contain NaN or Inf.
%     selfsim: Not enough memory.                    (no room for the result)
%     selfsim: Not enough memory: this call needs N MB at its peak and M MB are
%              available.   (the result, the host's copy of it and the
%              scratch would not fit in the memory the system reports)
%
%   Example:
%     X = randn(3, 6);
%     d = selfsim(X, 'poly', [2 1]);   % 6 x 1, equal to diag(kernel(X, 'poly', [2 1]))
%
%   See also KERNEL, FEATMAP.

%!shared X
%! X = [1 0 3 -2; 2 -1 0.5 4; 0 1 1 -1];

%!test
%! sq = sum(X.^2, 1)';
%! assert(selfsim(X, 'linear', 0), sq, 1e-12);
%! assert(selfsim(X, 'poly', [3 -1]), (sq - 1).^3, 1e-9);
%! assert(selfsim(X, 'sigmoid', [0.1 0.2]), tanh(0.1 * sq + 0.2), 1e-12);
%! assert(selfsim(X, 'rbf', 0.5), ones(4, 1));
%! assert(all(isnan(selfsim(X, 'rbf', 0))));
%! assert(selfsim(7, 'linear', []), 49);
%! for ker = {{'linear', 0}, {'poly', [2 1]}, {'rbf', 0.8}, {'sigmoid', [0.2 -0.1]}}
%!   assert(isequal(selfsim(X, ker{1}{:}), diag(kernel(X, ker{1}{:}))));
%! end

%!test
%! selfsim(X, 'linear', 0);
%! assert(size(ans), [4 1]);
%! try
%!   [P, Q] = selfsim(X, 'linear', 0);
%!   error('two results were returned');
%! catch err
%!   assert(isempty(strfind(err.message, 'two results')));
%! end

%!function check(msg, varargin)
%!  try
%!    selfsim(varargin{:});
%!    err.message = 'no error';
%!  catch err
%!  end
%!  assert(err.message, ['selfsim: ' msg]);
%!endfunction

%!test
%! check('Improper number of input arguments.', X, 'linear');
%! check('Improper number of input arguments.', X, X, 'linear', 0);
%! check('Input data must be a real matrix.', zeros(0, 3), 'bogus', 0);
%! check('Input data must be a real matrix.', true(2), 'linear', 0);
%! check('Improper kernel identifier.', X, 'Rbf', 1);
%! check('Improper kernel identifier.', X, {'rbf'}, 1);
%! check('Sparse input data must not contain NaN or Inf.', sparse(X) * Inf, 'linear', 0);
%! check('Kernel argument must be a real array of at least 2 values.', X, 'sigmoid', 1);
%! check('Kernel argument must be a real array of at least 1 value.', X, 'rbf', int32(1));

%!test
%! s = evalc('help selfsim');
%! assert(! isempty(strfind(s, 'd = selfsim(data, ker, arg)')));
