% lintrain against LIBSVM's svm-train with a linear kernel on one-dimensional data.

%!test
%! addpath(fullfile(pwd, 'bench'));
%! rand('seed', 4); randn('seed', 4);
%! for t = 1:12
%!   n = 20 + 7 * t;
%!   I = 1 + (rand(1, n) > 0.5);
%!   x = randn(1, n) + 0.8 * (3 - 2 * I);
%!   C = [0.1 1 10](1 + mod(t, 3));
%!   [a, b, nsv, kc, te, mg] = lintrain(x, I, C, 1e-8, 1e-6);
%!   y = 3 - 2 * I;
%!   assert(all(a >= 0 & a <= C));
%!   assert(abs(y * a) < 1e-8);
%!   w = sum(a' .* y .* x);
%!   assert(mg, 1 / abs(w), 1e-12);
%!   assert(te, mean(y .* (w * x + b) < 0));
%!   assert(nsv, sum(a > 0));
%!   assert(mod(kc, 3), 0);
%!   D = sum(a) - 0.5 * w^2;
%!   Dl = svm_libsvm_train(x, I, 'linear', 0, C, 1e-6);
%!   assert((Dl - D) / abs(Dl) < 1e-4, sprintf('n=%d C=%g: %.10g vs %.10g', n, C, D, Dl));
%! end
