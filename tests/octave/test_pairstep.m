% pairstep in the real host: against Octave's own qp on random problems with
% one equality, and against LIBSVM's svm-train on the breast-cancer SVM dual.

%!test
%! for seed = 1:3
%!   randn('state', seed); rand('state', seed);
%!   n = 20 * seed;
%!   A = randn(n + 5, n);
%!   H = A' * A / n + 0.01 * eye(n);
%!   f = 2 * randn(n, 1);
%!   a = (0.3 + rand(n, 1)) .* sign(randn(n, 1));   % not powers of two
%!   LB = -rand(n, 1); UB = rand(n, 1);
%!   x0 = zeros(n, 1);
%!   [xq, objq] = qp(x0, H, f, a', 0, LB, UB);
%!   [x, flag, t, acc, g] = pairstep(H, f, a, 0, LB, UB, x0, f, Inf, 1e-9, 0);
%!   assert(flag, 1);
%!   assert(0.5 * x' * H * x + f' * x, objq, 1e-8 * max(1, abs(objq)));
%!   assert(all(x >= LB & x <= UB));
%!   assert(abs(a' * x) < 1e-10);
%!   assert(g, H * x + f, 1e-10);
%!   assert(acc, n * (1 + 2 * (t - 1)));
%! end

%!test
%! % The SVM dual with bias on the breast-cancer data, vs svm-train's "obj".
%! raw = dlmread(fullfile('data', 'breast_cancer.csv'), ',', 1, 0);
%! X = raw(:, 1:end-1)';
%! X = (X - mean(X, 2)) ./ std(X, 0, 2);
%! y = 2 * raw(:, end) - 1;
%! n = numel(y); C = 10; sigma = 3;
%! K = kernel(X, 'rbf', sigma);
%! H = (y * y') .* K;
%! [alpha, flag, t] = pairstep(H, -ones(n, 1), y, 0, zeros(n, 1), C * ones(n, 1), ...
%!                             zeros(n, 1), -ones(n, 1), Inf, 1e-5, 0);
%! assert(flag, 1);
%! obj = 0.5 * alpha' * H * alpha - sum(alpha);
%! file = [tempname() '.txt'];
%! fid = fopen(file, 'w');
%! for i = 1:n
%!   fprintf(fid, '%d', y(i));
%!   fprintf(fid, ' %d:%.17g', [1:rows(X); X(:, i)']);
%!   fprintf(fid, '\n');
%! end
%! fclose(fid);
%! [status, out] = system(sprintf('svm-train -s 0 -t 2 -g %.17g -c %g -e 1e-5 -h 0 %s %s.model', ...
%!                                1 / (2 * sigma^2), C, file, file));
%! delete(file); delete([file '.model']);
%! assert(status, 0);
%! tok = regexp(out, 'obj = (\S+),', 'tokens', 'once');
%! libsvm_obj = str2double(tok{1});
%! assert(obj, libsvm_obj, 1e-5 * abs(libsvm_obj));
%! assert(abs(y' * alpha) < 1e-9);
%! assert(all(alpha >= 0 & alpha <= C));

%!test
%! for k = 1:5
%!   out = cell(1, k);
%!   [out{:}] = pairstep(eye(2), [0; 0], [1; 1], 1, [0; 0], [1; 1], [1; 0], [1; 0], 10, 1e-3, 0);
%!   assert(out{1}, [0.5; 0.5]);
%! end
