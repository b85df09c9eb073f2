% hullgap in the real host against Octave's own qp on small random problems.

%!function [H, c, y] = random_problem(n, seed)
%! randn('state', seed); rand('state', seed);
%! B = randn(n + 3, n);
%! H = B' * B / n + 0.05 * eye(n);
%! c = randn(1, n);
%! y = 1 + (rand(1, n) > 0.4);
%! y(1) = 2; y(end) = 1;   % both classes for sure
%!endfunction

%!test
%! for seed = 1:4
%!   n = 10 * seed;
%!   [H, c, y] = random_problem(n, seed);
%!   Aeq = [y == 1; y == 2];
%!   [aq, objq] = qp(ones(n, 1) / n, H, c', Aeq, [1; 1], zeros(n, 1), []);
%!   for s = {'mdm', 'imdm'}
%!     [a, flag, t, acc, hist] = hullgap(H, c, y, s{1}, 1e6, 1e-10, 0, Inf, 0);
%!     obj = 0.5 * a' * H * a + c * a;
%!     assert(flag, 1);
%!     assert(obj, objq, 1e-8 * max(1, abs(objq)));
%!     assert(all(a >= 0));
%!     assert([sum(a(y == 1)) sum(a(y == 2))], [1 1], 1e-12);
%!     assert(size(hist), [2 t + 1]);
%!     assert(hist(2, end), obj, 1e-9 * max(1, abs(obj)));    % UB is F(alpha)
%!     assert(all(hist(1, :) <= objq + 1e-9));                 % LB below the optimum
%!     assert(acc, n * ((3 + strcmp(s{1}, 'imdm')) + 2 * t));
%!   end
%! end

%!test
%! % kernel nearest-point problem: twice the optimum is the squared hull distance
%! randn('state', 7);
%! X = [randn(2, 15) + 2, randn(2, 12) - 2];
%! labels = [ones(1, 15), 2 * ones(1, 12)];
%! s = 3 - 2 * labels';
%! H = (s * s') .* (X' * X);
%! n = numel(labels);
%! [a, flag] = hullgap(H, zeros(1, n), labels, 'imdm', Inf, 1e-12, 0, Inf, 0);
%! assert(flag, 1);
%! p = X(:, labels == 1) * a(labels == 1); q = X(:, labels == 2) * a(labels == 2);
%! [aq, objq] = qp(ones(n, 1) / n, H, zeros(n, 1), [labels == 1; labels == 2], [1; 1], zeros(n, 1), []);
%! assert(sum((p - q).^2), 2 * objq, 1e-8);

%!test
%! % requested-result counts are honoured
%! [H, c, y] = random_problem(8, 1);
%! a = hullgap(H, c, y, 'mdm', 50, 0, 0, Inf, 0);
%! [a2, f2] = hullgap(H, c, y, 'mdm', 50, 0, 0, Inf, 0);
%! assert(a, a2);
%! hullgap(H, c, y, 'mdm', 50, 0, 0, Inf, 0);
