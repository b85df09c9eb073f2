% FEATMAP  Projection of data onto kernel expansions (decision values).
%
%   Usage:
%     Y = featmap(data, Alpha, b, vectors, ker, arg)
%
%   Computes, for every example x_i = data(:,i) and every projection k,
%     Y(k,i) = b(k) + sum_j Alpha(j,k) * k(x_i, vectors(:,j)),
%   the terms added in the order j = 1, 2, ..., m; a zero coefficient skips
%   its term.  With one column Alpha(j) = alpha_j*y_j, the training data as
%   vectors and the bias of a trained machine as b, Y is the machine's decision
%   value for every example.
%
%   Arguments:
%     data     d x n real matrix, one example per column.
%     Alpha    m x p real matrix: row j belongs to expansion vector j,
%              column k to projection k.
%     b        p x 1 real vector (its row count must be p; of a p x c matrix
%              only the first column is read).
%     vectors  d x m (or wider) real matrix of expansion vectors; only its
%              first m columns are used.
%     ker, arg kernel identifier and argument, as for KERNEL.
%
%   Results:
%     Y        p x n; exactly one result is returned.
%
%   Data and vectors may be sparse (not Alpha): Y has the bits of the call on
%   full(data) and full(vectors) (but for 'rbf' between two sparse sets of
%   more than 16 rows, whose distances come from dot products within the
%   bound that help kernel states), a pair costing its non-zeros, and no
%   sparse argument is expanded; the non-zeros must be finite.
%
%   The work of one call is shared over all cores (OpenMP); to limit it, set
%   OMP_NUM_THREADS before starting Octave (OMP_NUM_THREADS=1 when running many
%   calls side by side).  The result is the same, bit for bit, on any number of
%   cores and any processor.
%
%   Messages:
%     featmap: Wrong number of input arguments.
%     featmap: Input data must be a real matrix.
%     featmap: Input Alpha must be a real matrix.
%     featmap: Input b must be a real vector.
%     featmap: Improper kernel identifier.
%     featmap: Number of rows of Alpha must equal to size of vector b.
%              (when rows(b) differs from columns(Alpha))
%     featmap: Sparse input Alpha is not supported.
%     featmap: Input b must be a full vector of as many values as Alpha has columns.
%     featmap: Input vectors must be a real double matrix with as many rows
%              as data and at least as many columns as Alpha has rows.
%     featmap: Sparse input data must not contain NaN or Inf.
%     featmap: Kernel argument must be a real array of at least 1 value.   ('rbf')
%     featmap: Kernel argument must be a real array of at least 2 values.  ('poly', 'sigmoid')
%     featmap: Not enough memory.                    (no room for the result)
%     featmap: Not enough memory: this call needs N MB at its peak and M MB are
%              available.   (the result, the host's copy of it and the
%              scratch would not fit in the memory the system reports)
%
%   Example:
%     S = randn(2, 10);  a = randn(10, 1);  X = randn(2, 4);
%     Y = featmap(X, a, 0.5, S, 'rbf', 1);   % 1 x 4
%     % the same as 0.5 + a' * kernel(S, X, 'rbf', 1), up to rounding
%
%   See also KERNEL, SELFSIM.

%!shared X, S, A, b
%! X = [1 0 3 -2 0.5; 2 -1 0.5 4 1];
%! S = [0.5 -1 2; 2 0 -1];
%! A = [1 0; -2 0; 0.5 0];
%! b = [0.25; -3];

%!test
%! for ker = {{'linear', 0}, {'poly', [2 1]}, {'rbf', 0.8}, {'sigmoid', [0.2 -0.1]}}
%!   Y = featmap(X, A, b, S, ker{1}{:});
%!   assert(size(Y), [2 5]);
%!   assert(Y, b + A' * kernel(S, X, ker{1}{:}), 1e-12);
%!   assert(Y(2, :), repmat(-3, 1, 5));   % a column of zeros leaves b
%! end
%! sq = sum(X.^2, 1);  sqS = sum(S.^2, 1);
%! assert(featmap(X, A, b, S, 'rbf', 2), b + A' * exp(-(sqS' + sq - 2 * S' * X) / 8), 1e-12);

%!test
%! % m = 1; extra vector columns and extra b columns are ignored.
%! Y = featmap(X, 3, 1, [S, S], 'linear', []);
%! assert(Y, 1 + 3 * (S(:, 1)' * X), 1e-12);
%! assert(featmap(X, A, [b, [7; 7]], S, 'linear', 0), featmap(X, A, b, S, 'linear', 0));

%!test
%! % Many vectors and projections at once: the same bits as one vector block at a time.
%! Z = randn(4, 11);  V = randn(4, 21);  W = randn(21, 3);  c = randn(3, 1);
%! Y = featmap(Z, W, c, V, 'rbf', 1.5);
%! assert(Y, c + W' * kernel(V, Z, 'rbf', 1.5), 1e-12);
%! % For one example, b can carry the sum of the first vectors into a second call.
%! z = Z(:, 4);
%! Y1 = featmap(z, W(1:5, :), c, V(:, 1:5), 'rbf', 1.5);
%! assert(isequal(Y(:, 4), featmap(z, W(6:21, :), Y1, V(:, 6:21), 'rbf', 1.5)));

%!test
%! featmap(X, A, b, S, 'linear', 0);
%! assert(size(ans), [2 5]);
%! try
%!   [P, Q] = featmap(X, A, b, S, 'linear', 0);
%!   error('two results were returned');
%! catch err
%!   assert(isempty(strfind(err.message, 'two results')));
%! end

%!function check(msg, varargin)
%!  try
%!    featmap(varargin{:});
%!    err.message = 'no error';
%!  catch err
%!  end
%!  assert(err.message, ['featmap: ' msg]);
%!endfunction

%!test
%! vmsg = 'Input vectors must be a real double matrix with as many rows as data and at least as many columns as Alpha has rows.';
%! check('Wrong number of input arguments.', X, A, b, S, 'linear');
%! check('Input data must be a real matrix.', [], [], [], [], [], []);
%! check('Input Alpha must be a real matrix.', X, A + 1i, [], [], [], []);
%! check('Input b must be a real vector.', X, A, 'b', [], 'bogus', []);
%! check('Improper kernel identifier.', X, A, b, [], 'RBF', []);
%! check('Number of rows of Alpha must equal to size of vector b.', X, A, b', S, 'linear', 0);
%! check('Number of rows of Alpha must equal to size of vector b.', X, A, [b; 1], [], 'linear', 0);
%! check('Sparse input data must not contain NaN or Inf.', sparse(X) * NaN, A, b, S, 'linear', 0);
%! check('Sparse input Alpha is not supported.', X, sparse(A), b, S, 'linear', 0);
%! check('Input b must be a full vector of as many values as Alpha has columns.', X, A, sparse(b), S, 'linear', 0);
%! check(vmsg, X, A, b, S(:, 1:2), 'linear', 0);
%! check(vmsg, X, A, b, [S; S], 'linear', 0);
%! check(vmsg, X, A, b, [], 'linear', 0);
%! check(vmsg, X, A, b, single(S), 'linear', 0);
%! check(vmsg, X, A, b, S + 1i, 'linear', 0);
%! check('Kernel argument must be a real array of at least 2 values.', X, A, b, S, 'poly', 2);
%! check('Kernel argument must be a real array of at least 1 value.', X, A, b, S, 'rbf', {1});

%!test
%! s = evalc('help featmap');
%! assert(! isempty(strfind(s, 'Y = featmap(data, Alpha, b, vectors, ker, arg)')));
