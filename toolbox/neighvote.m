% NEIGHVOTE  Classifies query vectors by the K-nearest-neighbour rule.
%
%   labels = neighvote(Q, T, L, K)
%
%   Arguments:
%     Q  d x m query vectors, one per column.
%     T  d x n training vectors, one per column (same d).
%     L  n training labels; truncated toward zero before the vote (2.9 -> 2).
%     K  number of neighbours, 1 <= K <= n (truncated toward zero).
%
%   Result:
%     labels  1 x m, for each query the label most frequent among its K
%             nearest training vectors (Euclidean distance; equal distances go
%             to the lower training index); among equally frequent labels the
%             one whose first neighbour is nearest wins.  A training vector at
%             distance 2147483647 or more, or at a NaN distance, is never
%             chosen; a query with no neighbour at all gets NaN.
%
%   Query and training data may be sparse, each or both: the labels are those
%   of the call on full data, a distance costing the pair's non-zeros.  Both
%   sparse with more than 16 rows: the squared distance is ||q||^2 + ||t||^2 -
%   2 q't over the shared rows, within the bound that help kernel states, so
%   a near tie may go another way than on full data; the
%   non-zeros must be finite ("Sparse query data must not contain NaN or
%   Inf.", "Sparse training data must not contain NaN or Inf.").
%
%   The queries of one call are shared over all cores (OpenMP); to limit it, set
%   OMP_NUM_THREADS before starting Octave (OMP_NUM_THREADS=1 when running many
%   calls side by side).  The result is the same, bit for bit, on any number of
%   cores and any processor.
%
%   Messages: "Dimension of training and testing data differs.",
%   "Incorrect number of input arguments.", "Not enough memory for error
%   cache."; then non-double data, fewer than n labels, labels that
%   are not finite, and K outside 1..n are refused; last "Training labels
%   must hold exactly one label per training vector." (more labels than
%   training vectors mostly means the data was given as rows).
%
%   Example:
%     T = [randn(2,50)+1, randn(2,50)-1];  L = [ones(1,50), 2*ones(1,50)];
%     predicted = neighvote([1 -1; 1 -1], T, L, 5)

%!test
%! T = [0 1 1 3 4]; L = [2.9 1 5 -0.5 2];
%! assert(neighvote([0.1 1.2 3.4], T, L, 1), [2 1 0]);
%! assert(neighvote(0.9, T, L, 2), 1);
%! assert(neighvote(0, T, L, 5), 2);
%! assert(size(neighvote(zeros(1, 0), T, L, 1)), [1 0]);
%!test
%! % K is read as a number whatever its numeric class.
%! T = [0 1 1 3 4]; L = [2.9 1 5 -0.5 2];
%! assert(neighvote(0.9, T, L, int32(2)), 1);
%! assert(neighvote(0, T, L, single(5)), 2);
%! assert(neighvote(0, T, L, uint8(5)), 2);
%!error <Dimension of training and testing data differs.> neighvote([1; 2], [1 2], [1 2], 1)
%!error <Incorrect number of input arguments.> neighvote([1 2], [1 2])
%!error <Incorrect number of input arguments.> neighvote([1 2], [1 2], [1 2])
%!error <K must be between 1> neighvote([1 2], [1 2], [1 2], 3)
%!error <K must be between 1> neighvote([1 2], [1 2], [1 2], 0)
%!error <one label per training vector> neighvote([1 2], [1 2 3], [1 2], 1)
