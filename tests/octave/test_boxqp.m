% boxqp in the real host against Octave's own qp on small random problems.

%!function [H, f] = random_problem(n, seed)
%! randn('state', seed);
%! A = randn(n + 5, n);
%! H = A' * A / n + 0.01 * eye(n);
%! f = 2 * randn(n, 1);
%!endfunction

%!test
%! for seed = 1:3
%!   n = 20 * seed;
%!   [H, f] = random_problem(n, seed);
%!   UB = 0.5 * seed;
%!   [xq, objq] = qp(zeros(n, 1), H, f, [], [], zeros(n, 1), UB * ones(n, 1));
%!   for s = {'sca', 'scas', 'scamv'}
%!     [x, flag, t, acc, hist, g] = boxqp(H, f, UB, s{1}, 200000, 0, 1e-10, 1e-8, 0, zeros(n, 1), f);
%!     obj = 0.5 * x' * H * x + f' * x;
%!     assert(obj, objq, 1e-8 * max(1, abs(objq)));
%!     assert(all(x >= 0 & x <= UB));
%!     assert(g, H * x + f, 1e-10);
%!     assert(mod(acc, n), 0);
%!     assert(size(hist), [2 t + 1]);
%!     assert(hist(1, end), obj, 1e-9 * max(1, abs(obj)));   % row 1 is Q_P
%!     if ~strcmp(s{1}, 'scamv')
%!       assert(all(hist(2, :) <= hist(1, :) + 1e-12));     % Q_D below Q_P
%!       assert(flag > 0 && t < 200000);
%!     else
%!       assert(flag, 1);
%!     end
%!   end
%! end

%!test
%! % Warm start from a solution of the first half of the iterations.
%! [H, f] = random_problem(30, 7);
%! [x1, ~, ~, ~, ~, g1] = boxqp(H, f, 1, 'sca', 3, 0, 0, 0, 0, zeros(30, 1), f);
%! [x2, flag] = boxqp(H, f, 1, 'sca', Inf, 0, 1e-12, 1e-9, 0, x1, g1);
%! xq = qp(zeros(30, 1), H, f, [], [], zeros(30, 1), ones(30, 1));
%! assert(0.5 * x2' * H * x2 + f' * x2, 0.5 * xq' * H * xq + f' * xq, 1e-8);

%!test
%! % Each requested count of results is honoured.
%! [H, f] = random_problem(5, 2);
%! for k = 1:6
%!   out = cell(1, k);
%!   [out{:}] = boxqp(H, f, 1, 'scas', 50, 0, 0, 0, 0, zeros(5, 1), f);
%!   assert(size(out{1}), [5 1]);
%! end
