% simplexqp in the real host against Octave's own qp on small random problems.

%!test
%! for seed = 1:3
%!   randn('state', seed); rand('state', seed);
%!   n = 15 * seed; m = 2 + seed;
%!   A = randn(n + 5, n);
%!   H = A' * A / n + 0.01 * eye(n);
%!   f = 2 * randn(n, 1);
%!   I = uint16(mod(0:n - 1, m) + 1);
%!   b = 0.4 * seed;
%!   G = zeros(m, n);
%!   for k = 1:m
%!     G(k, I == k) = 1;
%!   end
%!   [xq, objq] = qp(zeros(n, 1), H, f, [], [], zeros(n, 1), [], [], G, b * ones(m, 1));
%!   [x, flag, t, acc, hist] = simplexqp(H, f, b, I, zeros(n, 1), 100000, 1e-10, 0, 0);
%!   obj = 0.5 * x' * H * x + f' * x;
%!   assert(flag, 1);
%!   assert(obj, objq, 1e-8 * max(1, abs(objq)));
%!   assert(all(x >= 0));
%!   assert(all(G * x <= b + 1e-12));
%!   assert(size(hist), [2 t + 1]);
%!   assert(hist(2, end), obj, 1e-9 * max(1, abs(obj)));    % row 2 is the upper bound
%!   assert(all(hist(1, :) <= hist(2, :) + 1e-12));
%!   assert(mod(acc, n), 0);
%! end

%!test
%! % Labels beyond n and unused labels: empty groups are skipped.
%! H = [2 0.5 0; 0.5 2 0; 0 0 1]; f = [-1; -2; -3];
%! [x, flag] = simplexqp(H, f, 1, uint16([65535 7 7]), [0; 0; 0], Inf, 1e-12, 0, 0);
%! xq = qp(zeros(3, 1), H, f, [], [], zeros(3, 1), [], [], [1 0 0; 0 1 1], [1; 1]);
%! assert(x, xq, 1e-6);
%! assert(flag, 1);

%!test
%! H = eye(2); f = [-1; -1];
%! for k = 1:5
%!   out = cell(1, k);
%!   [out{:}] = simplexqp(H, f, 1, uint16([1 1]), [0; 0], 10, 0, 0, 0);
%!   assert(out{1}, [0.5; 0.5], 1e-12);
%! end
