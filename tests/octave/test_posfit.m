% posfit in the real host against Octave's lsqnonneg, with H = A'A, f = -A'b.

%!function [A, b] = random_problem(m, n, seed)
%! randn('state', seed);
%! A = randn(m, n);
%! b = randn(m, 1);
%!endfunction

%!test
%! for seed = 1:4
%!   [A, b] = random_problem(30 + 5 * seed, 8 * seed, seed);
%!   n = columns(A);
%!   xl = lsqnonneg(A, b);
%!   ref = 0.5 * sum((A * xl - b).^2);
%!   H = A' * A; f = -A' * b;
%!   for s = {'sca', 'scas'}
%!     [x, flag, t, acc, hist] = posfit(H, f, s{1}, 1e6, -Inf, -Inf, 1e-9, 0);
%!     assert(all(x >= 0));
%!     assert(0.5 * sum((A * x - b).^2), ref, 1e-8 * max(1, ref));
%!     assert(x, xl, 1e-6);
%!     if strcmp(s{1}, 'sca')
%!       assert(flag, 3);
%!     else
%!       assert(flag == 3 || flag == 0);   % 'scas' may stop when it cannot move
%!     end
%!     assert(size(hist), [2 t + 1]); assert(hist(:, 1), [0; 0]);
%!     assert(hist(2, end), 0.5 * x' * H * x + f' * x, 1e-9 * max(1, abs(hist(2, end))));
%!     assert(mod(acc, n), 0);
%!   end
%! end

%!function x = qp_nonneg(H, f)
%! x = qp(zeros(2, 1), H, f', [], [], zeros(2, 1), []);
%!endfunction

%!test
%! % with a row f, and the gap stop where LB is valid (solution sums below S)
%! H = [2 0.5; 0.5 1]; f = [-1 -0.2];
%! [x, flag, t] = posfit(H, f, 'scas', Inf, 1e-12, 0, 0, 0);
%! assert(flag, 1);
%! assert(x, qp_nonneg(H, f), 1e-5);

%!test
%! % verb > 0 prints the settings block and progress lines
%! out = evalc("posfit(eye(2), [-1 1], 'sca', 10, 0.001, 0, 0, 3);");
%! assert(strncmp(out, "Settings of QP solver\nsolver : sca\ntmax   : 10\n", 44));
%! assert(! isempty(strfind(out, "verb   : 3\n1: UB=-0.500000, LB=-0.500000")));
