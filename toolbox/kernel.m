% KERNEL  Kernel matrix of one data set, or between two data sets.
%
%   Usage:
%     K = kernel(data, ker, arg)
%     K = kernel(dataA, dataB, ker, arg)
%
%   Arguments:
%     data    d x n real matrix, one example per column.
%     dataA   d x nA real matrix; dataB: d x nB real matrix (same row count).
%     ker     kernel identifier, exactly one of (case-sensitive, no blanks):
%               'linear'   k(x,y) = x'*y
%               'poly'     k(x,y) = (x'*y + arg(2))^arg(1)   (arg(1) = degree, arg(2) = offset)
%               'rbf'      k(x,y) = exp(-0.5*||x-y||^2/arg(1)^2)   (arg(1) = width sigma)
%               'sigmoid'  k(x,y) = tanh(arg(1)*(x'*y) + arg(2))   (arg(1) = gain, arg(2) = offset)
%     arg     kernel argument: 2 values for 'poly' and 'sigmoid', 1 for 'rbf';
%             any array (even []) for 'linear', which reads none.
%
%   Results:
%     K       n x n with K(i,j) = k(data(:,i), data(:,j)) (each pair is
%             computed once and mirrored), or nA x nB with
%             K(i,j) = k(dataA(:,i), dataB(:,j)).
%     Exactly one result is returned.
%
%   Every value is computed pair by pair, the coordinates summed in ascending
%   order; the squared distance of 'rbf' is never expanded, so a point's
%   distance to itself is exactly 0.  With arg(1) = 0, 'rbf' gives NaN for
%   identical examples and 0 for distinct ones.
%
%   Data may be sparse (a real sparse double matrix, examples as columns):
%   the result has the bits of the call on full(data), for every kernel and
%   any mix of sparse and full arguments, but one: 'rbf' between two sparse
%   sets of more than 16 rows takes ||x - y||^2 as ||x||^2 + ||y||^2 - 2 x'y
%   over the rows x and y share (clamped at 0), which is many times faster.
%   Its error is then at most (m + 2) units of rounding (2^-53) times
%   ||x||^2 + ||y||^2, m the larger count of non-zeros of the two, and its
%   bits do not depend on the thread count or the processor's vector unit.
%   A pair costs time in proportion to its non-zeros (rbf: to the rows it
%   shares), and no sparse argument is expanded.  Its non-zeros must be
%   finite.
%
%   The work of one call is shared over all cores (OpenMP); to limit it, set
%   OMP_NUM_THREADS before starting Octave (OMP_NUM_THREADS=1 when running many
%   calls side by side).  The result is the same, bit for bit, on any number of
%   cores and any processor.
%
%   Messages:
%     kernel: Wrong number of input arguments.      (not 3 or 4 arguments)
%     kernel: Input data must be a real matrix.     (3 arguments; also empty,
%                                                     complex or not double)
%     kernel: Input dataA must be a real matrix.    (4 arguments)
%     kernel: Input dataB must be a real matrix.    (4 arguments)
%     kernel: Improper kernel identifier.
%     kernel: Inputs dataA and dataB must have the same number of rows.
%     kernel: Kernel argument must be a real array of at least 1 value.   ('rbf')
%     kernel: Kernel argument must be a real array of at least 2 values.  ('poly', 'sigmoid')
%     kernel: Sparse input data must not contain NaN or Inf.
%     kernel: Not enough memory.                    (no room for the result)
%     kernel: Not enough memory: this call needs N MB at its peak and M MB are
%              available.   (the result, the host's copy of it and the
%              scratch would not fit in the memory the system reports)
%
%   Example:
%     X = randn(2, 5);
%     K = kernel(X, 'rbf', 1.5);              % 5 x 5, ones on the diagonal
%     Kc = kernel(X, X(:, 1:2), 'poly', [2 1]);  % 5 x 2, (x'*y + 1)^2
%
%   See also FEATMAP, SELFSIM.

%!shared X, Y, sq
%! X = [1 0 3 -2; 2 -1 0.5 4; 0 1 1 -1];
%! Y = [0.5 -1; 2 0; -3 1];
%! sq = sum(X.^2, 1);

%!test
%! assert(kernel(X, 'linear', 0), X' * X, 1e-12);
%! assert(kernel(X, X, 'linear', []), X' * X, 1e-12);
%! assert(kernel(X, Y, 'linear', 'anything'), X' * Y, 1e-12);
%! assert(kernel(X, 'poly', [1 0]), X' * X, 1e-12);
%! assert(kernel(X, 'poly', [2 1]), (X' * X + 1).^2, 1e-10);
%! assert(kernel(X, Y, 'poly', [3; -0.5]), (X' * Y - 0.5).^3, 1e-10);
%! assert(kernel(X, 'sigmoid', [0.1 -0.2]), tanh(0.1 * (X' * X) - 0.2), 1e-12);
%! s = 1.3;
%! assert(kernel(X, 'rbf', s), exp(-(sq + sq' - 2 * (X' * X)) / (2 * s^2)), 1e-12);
%! sqY = sum(Y.^2, 1);
%! assert(kernel(X, Y, 'rbf', s), exp(-(sq' + sqY - 2 * (X' * Y)) / (2 * s^2)), 1e-12);

%!test
%! % Exactly symmetric, exact ones on the 'rbf' diagonal, 1 x 1 for one example.
%! K = kernel(randn(7, 23), 'rbf', 2);
%! assert(isequal(K, K'));
%! assert(all(diag(K) == 1));
%! assert(kernel([1; 2; 3], 'rbf', 0.1), 1);
%! K0 = kernel(X, 'rbf', 0);
%! assert(all(isnan(diag(K0))));
%! assert(K0(1, 2), 0);

%!test
%! % The same bits from both forms and from any block size.
%! Z = randn(5, 19);
%! for ker = {{'linear', 0}, {'poly', [2 1]}, {'rbf', 0.7}, {'sigmoid', [0.3 0.1]}}
%!   K1 = kernel(Z, ker{1}{:});
%!   K2 = kernel(Z, Z, ker{1}{:});
%!   assert(isequal(K1, K2));
%!   assert(isequal(K1(:, 9:13), kernel(Z, Z(:, 9:13), ker{1}{:})));
%!   assert(isequal(K1(3, :), kernel(Z(:, 3), Z, ker{1}{:})));
%! end

%!test
%! % One result only; nargout 0 gives ans.
%! kernel(X, 'linear', 0);
%! assert(ans, X' * X, 1e-12);
%! try
%!   [A, B] = kernel(X, 'linear', 0);
%!   error('two results were returned');
%! catch err
%!   assert(isempty(strfind(err.message, 'two results')));
%! end

%!function check(msg, varargin)
%!  try
%!    kernel(varargin{:});
%!    err.message = 'no error';
%!  catch err
%!  end
%!  assert(err.message, ['kernel: ' msg]);
%!endfunction

%!test
%! % Exact messages, checks in their documented order.
%! check('Wrong number of input arguments.', X, 'linear');
%! check('Wrong number of input arguments.', X, X, X, 'linear', 0);
%! check('Input data must be a real matrix.', [], 'bogus', 0);
%! check('Input data must be a real matrix.', X + 1i, 'linear', 0);
%! check('Input data must be a real matrix.', single(X), 'linear', 0);
%! check('Input data must be a real matrix.', 'abc', 'linear', 0);
%! check('Input dataA must be a real matrix.', zeros(3, 0), Y, 'linear', 0);
%! check('Input dataB must be a real matrix.', X, int8(Y), 'linear', 0);
%! check('Improper kernel identifier.', X, 'Linear', 0);
%! check('Improper kernel identifier.', X, 'rbf ', 1);
%! check('Improper kernel identifier.', X, 2, 1);
%! check('Improper kernel identifier.', X, Y, 'gauss', 1);
%! check('Sparse input data must not contain NaN or Inf.', sparse([X(:, 1:3), [NaN; 0; 0]]), 'linear', 0);
%! check('Sparse input data must not contain NaN or Inf.', X, sparse([Inf; 0; 0]), 'linear', 0);
%! check('Inputs dataA and dataB must have the same number of rows.', X, Y(1:2, :), 'linear', 0);
%! check('Kernel argument must be a real array of at least 1 value.', X, 'rbf', []);
%! check('Kernel argument must be a real array of at least 1 value.', X, 'rbf', 'w');
%! check('Kernel argument must be a real array of at least 2 values.', X, 'poly', 2);
%! check('Kernel argument must be a real array of at least 2 values.', X, Y, 'sigmoid', 1);
%! check('Kernel argument must be a real array of at least 2 values.', X, 'poly', sparse([2 1]));
%! check('Kernel argument must be a real array of at least 2 values.', X, 'poly', [2 1i]);

%!test
%! s = evalc('help kernel');
%! assert(! isempty(strfind(s, 'Usage:')));
%! assert(! isempty(strfind(s, 'K = kernel(dataA, dataB, ker, arg)')));

%!test
%! % No argument list may crash the host: every plug-in of the family, every
%! % argument position, odd classes (a function handle once aborted Octave).
%! X = randn(3, 4);
%! weird = {[], {}, {1}, struct('a', 1), @sin, true(3, 4), 'abc', int8(X), single(X), X + 1i, ...
%!          sparse(X), zeros(3, 0), NaN(3, 4), Inf, 1e308 * ones(3, 4), 'linear', [2 1], uint16(1)};
%! calls = {{@kernel, {X, 'rbf', 1}}, {@kernel, {X, X, 'poly', [2 1]}}, ...
%!          {@featmap, {X, [1; 2], 0, X, 'sigmoid', [1 0]}}, {@selfsim, {X, 'linear', 1}}};
%! for c = 1:numel(calls)
%!   [f, a] = calls{c}{:};
%!   for pos = 1:numel(a)
%!     for w = 1:numel(weird)
%!       b = a;
%!       b{pos} = weird{w};
%!       try
%!         f(b{:});
%!       catch
%!       end
%!     end
%!   end
%!   for k = 0:7
%!     try
%!       f(a{1:min(k, end)});
%!     catch
%!     end
%!   end
%! end
%! assert(kernel(X, 'linear', @sin), X' * X, 1e-12);
