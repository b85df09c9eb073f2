% The linear and approximate-kernel models of kmtrain_linear and
% kmpredict_linear: the rbf approximation improves with the dimension, the
% approximate machine matches the exact one, one-vs-rest and probabilities.

%!test
%! % the error of F'*F against the rbf kernel falls over three dimensions
%! randn('seed', 1);  rand('seed', 1);
%! X = randn(10, 600);  K = kernel(X, 'rbf', 3);
%! for t = {'nystrom', 'fourier'}
%!   err = zeros(1, 3);  dims = [50 200 800];
%!   for k = 1:3
%!     F = kmapprox_map(kmapprox_setup(X, t{1}, dims(k), 3, 1), X);
%!     err(k) = norm(F' * F - K, 'fro') / norm(K, 'fro');
%!   end
%!   assert(all(diff(err) < 0) && err(3) < 0.1, t{1});
%! end
%! % landmarks at cluster centres do no worse than uniform ones here
%! Fu = kmapprox_map(kmapprox_setup(X, 'nystrom', 100, 3, 1), X);
%! Fk = kmapprox_map(kmapprox_setup(X, 'nystrom', 100, 3, 1, 'kmeans'), X);
%! assert(norm(Fk' * Fk - K, 'fro') <= 1.05 * norm(Fu' * Fu - K, 'fro'));

%!test
%! % two overlapping classes: the approximate machines within a point (Nystrom) or two
%! % (random features, slower to converge in the dimension) of the exact rbf machine
%! randn('seed', 2);  rand('seed', 2);
%! n = 4000;  X = randn(10, n);  I = 1 + (sum(X(1:3, :) .^ 2, 1) + 0.8 * randn(1, n) > 3);
%! tr = 1:3000;  te = 3001:n;
%! [a, b] = dualtrain(X(:, tr), I(tr), 'rbf', 3, 1);
%! exact = mean((featmap(X(:, te), a .* (3 - 2 * I(tr)'), b, X(:, tr), 'rbf', 3) >= 0) == (I(te) == 1));
%! types = {'nystrom', 'fourier'};  slack = [0.01 0.02];
%! for k = 1:2
%!   model = kmtrain_linear(X(:, tr), I(tr), 1, struct('approximation', types{k}, 'dimension', 500, 'sigma', 3));
%!   acc = mean(kmpredict_linear(model, X(:, te)) == I(te));
%!   assert(acc >= exact - slack(k), sprintf('%s %g %g', types{k}, acc, exact));
%! end

%!test
%! % three classes one-vs-rest with the logistic loss: a machine per class,
%! % probabilities that sum to 1 and agree with the predicted class
%! randn('seed', 3);
%! centres = [0 4 0; 0 0 4];  lab = repmat([5 7 9], 1, 200);
%! X = centres(:, (lab - 3) / 2) + randn(2, 600);
%! model = kmtrain_linear(X, lab, 1, struct('loss', 'logistic', 'eps', 1e-3));
%! [pred, dec, prob] = kmpredict_linear(model, X);
%! assert(size(model.w), [2 3]);
%! assert(mean(pred == lab) > 0.9);
%! assert(sum(prob, 1), ones(1, 600), 1e-12);
%! [ignore, best] = max(prob, [], 1);
%! assert(model.classes(best)', pred);
%! % two classes: one machine, classes(1) on the positive side
%! keep = lab ~= 9;
%! two = kmtrain_linear(X(:, keep), lab(keep), [1 2]);
%! assert(size(two.w, 2), 1);
%! assert(mean(kmpredict_linear(two, X(:, keep)) == lab(keep)) > 0.9);
%!error <logistic> [p, d, q] = kmpredict_linear(kmtrain_linear([1 2 3 4], [1 1 2 2], 1), [1 2]);

%!test
%! % through kmtrain and kmpredict: the user's labels and orientation, the
%! % machines of kmtrain_linear on the class numbers, and the two-class value
%! % positive for the second class
%! randn('seed', 4);
%! X = [randn(3, 100) - 1, randn(3, 100) + 1];  names = [repmat({'no'}, 1, 100), repmat({'yes'}, 1, 100)];
%! model = kmtrain(X', names, 'linear', 0, 1, 'Solver', 'linear', 'ObservationsIn', 'rows');
%! direct = kmtrain_linear(X, 1 + (1:200 > 100), 1);
%! assert(model.w, direct.w);
%! [pred, dec] = kmpredict(model, X', 'ObservationsIn', 'rows');
%! assert(iscell(pred) && size(pred, 2) == 1 && all(strcmp(pred(dec > 0), 'yes')) && all(strcmp(pred(dec < 0), 'no')));
%! approx = kmtrain(X, names, 'RBF', 2, 1, 'Approximation', 'Fourier', 'Dimension', 100);
%! assert(mean(strcmp(kmpredict(approx, X), names)) > 0.85);
%!error <linear kernel> kmtrain(randn(2, 4), [1 1 2 2], 'rbf', 1, 1, 'Solver', 'linear');
%!error <rbf kernel only> kmtrain(randn(2, 4), [1 1 2 2], 'poly', [2 1], 1, 'Approximation', 'nystrom');
%!error <Approximation must be> kmtrain(randn(2, 4), [1 1 2 2], 'rbf', 1, 1, 'Approximation', 'exact');

%!test
%! % features made in blocks (here nine) have the bits of one rbfmap call, sparse or
%! % full, and rounded to single precision block by block those of the whole
%! randn('seed', 5);  rand('seed', 5);
%! X = randn(3, 8500);  X(rand(3, 8500) < 0.4) = 0;
%! map = kmapprox_setup(X, 'fourier', 4000, 2, 1);
%! F = kmapprox_map(map, X);
%! assert(isequal(F, rbfmap(X, 'fourier', map.omega, map.phase)));
%! assert(isequal(kmapprox_map(map, sparse(X)), F));
%! assert(isequal(kmapprox_map(map, X, 'single'), single(F)));
