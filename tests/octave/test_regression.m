% Regression (regtrain) and novelty detection (novtrain) through kmtrain,
% kmpredict and kmgrid, against LIBSVM's svm-train (-s 3 and -s 2) and
% scikit-learn's SVR and OneClassSVM on the same data and kernels: the dual
% objectives, the predicted values and inlier labels, and feasibility of the
% multipliers; then bad input and its messages.

%!function [obj, values] = libsvm_peer(task, X, z, ker, arg, Q, param, tol)
%!  % svm-train's printed objective and svm-predict's output at Q.
%!  base = tempname();
%!  [data, model, query, out] = deal([base '.txt'], [base '.model'], [base '.q'], [base '.out']);
%!  if strcmp(task, 'svr')
%!    opts = sprintf('-s 3 -c %.17g -p %.17g', param);
%!  else
%!    opts = sprintf('-s 2 -n %.17g', param);
%!    z = zeros(1, columns(X));
%!  end
%!  libsvm_data_file(data, X, z);
%!  libsvm_data_file(query, Q, zeros(1, columns(Q)));
%!  [status, text] = system(sprintf('svm-train %s %s -e %.17g %s %s', opts, libsvm_kernel_option(ker, arg), ...
%!                                  tol, data, model));
%!  assert(status, 0, text);
%!  obj = str2double(regexp(text, 'obj = ([-+0-9.eE]+)', 'tokens', 'once'){1});
%!  [status, text] = system(sprintf('svm-predict %s %s %s', query, model, out));
%!  assert(status, 0, text);
%!  values = dlmread(out)';
%!  cellfun(@unlink, {data, model, query, out});
%!endfunction

%!function peers = sklearn_peers(task, cases, Qs, tol)
%!  % scikit-learn's dual coefficients (n values) and decision values at Q,
%!  % one row {coef, values} per case, all fitted in one process; empty
%!  % (with the reason printed) when scikit-learn is missing.
%!  jobs = [tempname() '.jobs'];
%!  files = cell(rows(cases), 1);
%!  fid = fopen(jobs, 'w');
%!  for c = 1:rows(cases)
%!    [X, z, ker, arg, param] = cases{c, :};
%!    files{c} = [tempname() '.bin'];
%!    out = fopen(files{c}, 'w');
%!    fwrite(out, [size(X)'; X(:); z(:); columns(Qs{c}); Qs{c}(:)], 'double');
%!    fclose(out);
%!    arg = [arg(:)', 0, 0];
%!    fprintf(fid, '%s %s %s %.17g %.17g %s %.17g\n', task, files{c}, ker, arg(1:2), sprintf('%.17g ', param), tol);
%!  end
%!  fclose(fid);
%!  [status, text] = system(sprintf('/usr/bin/python3 %s %s 2>&1', fullfile('tests', 'octave', 'sklearn_svm_peer.py'), jobs));
%!  cellfun(@unlink, [files; {jobs}]);
%!  peers = {};
%!  if status != 0 && ! isempty(strfind(text, 'No module named'))
%!    printf('scikit-learn is missing for /usr/bin/python3: its comparisons are skipped\n');
%!    return;
%!  end
%!  assert(status, 0, text);
%!  lines = strsplit(strtrim(text), "\n");
%!  for c = 1:rows(cases)
%!    peers(c, :) = {str2num(lines{3 * c - 2})', str2num(lines{3 * c})};
%!  end
%!endfunction

%!function D = diabetes()
%!  % The first 250 patients, features and target standardised.
%!  raw = dlmread(fullfile('data', 'diabetes.csv'), ',', 1, 0);
%!  D = zscore(raw(1:250, :))';
%!endfunction

%!test
%! % regression: a, a* feasible; objective and predicted values as the peers'
%! addpath(fullfile(pwd, 'bench'));
%! D = diabetes();
%! randn('seed', 21); rand('seed', 21);
%! X3 = 2 * rand(3, 150) - 1;
%! z3 = X3(1, :) .* X3(2, :) + X3(3, :) .^ 2 + 0.05 * randn(1, 150);
%! x1 = linspace(0, 4, 120);
%! cases = {D(1:10, :), D(11, :), 'rbf', 3, [10 0.1]
%!          X3, z3, 'poly', [2 1], [1 0.05]
%!          x1, 0.5 * x1 + 0.2 * randn(1, 120), 'linear', 0, [0.5 0]};
%! Qs = cellfun(@(X) [X, (X(:, 1:end - 1) + X(:, 2:end)) / 2], cases(:, 1), 'UniformOutput', false);
%! sklearn = sklearn_peers('svr', cases, Qs, 1e-6);
%! for c = 1:rows(cases)
%!   [X, z, ker, arg, Ce] = cases{c, :};
%!   [C, e] = deal(Ce(1), Ce(2));
%!   [beta, ~, ~, ~, stats] = regtrain(X, z, ker, arg, C, e, 1e-6);
%!   assert(abs(sum(beta)) <= 1e-12 * C * numel(z) && all(abs(beta) <= C), sprintf('case %d: infeasible', c));
%!   [pred, dec] = kmpredict(kmtrain(X, z, ker, arg, C, [], 1e-6, 'type', 'regression', 'epsilon', e), Qs{c});
%!   assert(isequal(pred, dec));
%!   [obj, values] = libsvm_peer('svr', X, z, ker, arg, Qs{c}, Ce, 1e-6);
%!   peers = {'svm-train', obj, values};
%!   if ! isempty(sklearn)
%!     [coef, values] = sklearn{c, :};
%!     peers(2, :) = {'SVR', coef' * kernel(X, ker, arg) * coef / 2 + e * sum(abs(coef)) - z * coef, values};
%!   end
%!   for p = 1:rows(peers)
%!     [name, obj, values] = peers{p, :};
%!     dobj = abs(stats.objective - obj) / abs(obj);
%!     dval = max(abs(pred - values)) / std(z);
%!     printf('regression case %d vs %s: objective %.2g relative, values %.2g of the target spread\n', c, name, dobj, dval);
%!     assert(dobj < 1e-5 && dval < 1e-4, sprintf('case %d vs %s', c, name));
%!   end
%! end

%!test
%! % novelty: alpha feasible; the scaled objective as the peers', inlier labels
%! % on fresh points and the training points off the boundary (the free
%! % multipliers' points have f = 0 up to the tolerance, either side)
%! addpath(fullfile(pwd, 'bench'));
%! randn('seed', 22); rand('seed', 22);
%! X2 = [0.5 * randn(2, 150) + [-1; -1], 0.6 * randn(2, 150) + [1.5; 1], 8 * rand(2, 20) - 4];
%! cases = {X2, [], 'rbf', 1, 0.1
%!          diabetes()(1:10, :), [], 'rbf', 3, 0.3
%!          X2(:, 1:150), [], 'poly', [2 1], 0.5};
%! Qs = cellfun(@(X) [X, 1.5 * (2 * rand(rows(X), 300) - 1) .* max(abs(X), [], 2)], cases(:, 1), 'UniformOutput', false);
%! sklearn = sklearn_peers('oneclass', cases, Qs, 1e-6);
%! for c = 1:rows(cases)
%!   [X, ~, ker, arg, nu] = cases{c, :};
%!   n = columns(X);
%!   [alpha, rho, ~, ~, stats] = novtrain(X, ker, arg, nu, 1e-6);
%!   assert(abs(sum(alpha) - 1) < 1e-12 && all(alpha >= 0 & alpha <= (1 + 1e-12) / (nu * n)), sprintf('case %d', c));
%!   off_boundary = [alpha' == 0 | alpha' == 1 / (nu * n), true(1, 300)];
%!   model = kmtrain(X, [], ker, arg, [], [], 1e-6, 'type', 'novelty', 'nu', nu);
%!   [pred, dec] = kmpredict(model, Qs{c});
%!   assert(isequal(pred, 2 * (dec >= 0) - 1) && model.bias == -rho);
%!   [obj, values] = libsvm_peer('oneclass', X, [], ker, arg, Qs{c}, nu, 1e-6);
%!   peers = {'svm-train', obj, values};
%!   if ! isempty(sklearn)
%!     [coef, values] = sklearn{c, :};
%!     assert(sum(coef), nu * n, 1e-9 * n);
%!     assert(max(abs(dec * nu * n - values)) < 1e-4 * max(abs(values)), sprintf('case %d: decision values', c));
%!     peers(2, :) = {'OneClassSVM', coef' * kernel(X, ker, arg) * coef / 2, values};
%!   end
%!   for p = 1:rows(peers)
%!     [name, obj, values] = peers{p, :};
%!     dobj = abs(stats.objective - obj) / abs(obj);
%!     agree = mean((pred(off_boundary) > 0) == (values(off_boundary) >= 0));
%!     printf('novelty case %d vs %s: objective %.2g relative, labels agree on %.4f\n', c, name, dobj, agree);
%!     assert(dobj < 1e-5 && agree >= 0.995, sprintf('case %d vs %s', c, name));
%!   end
%! end

%!test
%! % kmgrid's regression table, leave-one-out (no fold assignment to differ),
%! % against svm-train -v n; ties to the smallest C, then the largest width
%! randn('seed', 23); n = 40;
%! x = linspace(0, 5, n); z = sin(x) + 0.1 * randn(1, n);
%! Cs = [1 10]; widths = [0.5 2]; E = [0.05 0.2];
%! mse = kmgrid(x, z, Cs, widths, n, 1, 'type', 'regression', 'epsilons', E);
%! assert(size(mse), [2 2 2]);
%! file = [tempname() '.txt'];
%! libsvm_data_file(file, x, z);
%! for k = 1:numel(mse)
%!   [i, j, l] = ind2sub(size(mse), k);
%!   [status, out] = system(sprintf('svm-train -s 3 -t 2 -g %.17g -c %.17g -p %.17g -v %d %s', ...
%!                                  1 / (2 * widths(j)^2), Cs(i), E(l), n, file));
%!   lib = str2double(regexp(out, 'Mean squared error = ([-+0-9.eE]+)', 'tokens', 'once'){1});
%!   assert(abs(mse(k) - lib) / lib < 5e-3, sprintf('C = %g, width = %g, epsilon = %g: %g vs %g', Cs(i), widths(j), E(l), mse(k), lib));
%! end
%! unlink(file);
%! [mse, best] = kmgrid(x, z, [10 1], [0.5 2], 4, 1, 'type', 'regression', 'epsilons', 5);
%! assert(all(mse(:) == mse(1)) && isequal(best, [1 2 5]));   % epsilon above the range: f = bias everywhere
%! model = kmtrain(x, z, 'rbf', 1, 1, 'type', 'regression', 'epsilon', 5);
%! assert(size(model.sv), [1 0]);
%! assert(kmpredict(model, x), repmat(model.bias, 1, n));

%!test
%! % bad input: each a message naming the problem
%! X = [0 1 2 3; 0 1 0 1]; z = [0.5 1 -1 2];
%! reg = kmtrain(X, z, 'linear', 0, 1, 'type', 'regression');
%! nov = kmtrain(X, [], 'rbf', 1, [], 'type', 'novelty');
%! assert(reg.epsilon == 0.1 && nov.nu == 0.5);
%! R = @(varargin) kmtrain(X, z, 'linear', 0, 1, varargin{:}, 'type', 'regression');
%! N = @(varargin) kmtrain(X, [], 'rbf', 1, [], varargin{:}, 'type', 'novelty');
%! G = @(varargin) kmgrid(X, z, 1, 1, 2, 1, 'type', 'regression', varargin{:});
%! cases = {@() kmtrain(X, z(1:3), 'linear', 0, 1, 'type', 'regression'), 'targets must hold n \(4\) real numbers'
%!          @() kmtrain(X, [0 NaN 1 2], 'linear', 0, 1, 'type', 'regression'), 'targets must be finite; target 2 is NaN'
%!          @() kmtrain(X, [0 1 2 -Inf], 'linear', 0, 1, 'type', 'regression'), 'target 4 is -Inf'
%!          @() kmtrain(X, z, 'linear', 0, [1 2], 'type', 'regression'), 'C must hold 1 or n \(4, one per example\)'
%!          @() R('epsilon', -0.1), 'epsilon must be a finite scalar >= 0'
%!          @() R('epsilon', Inf), 'epsilon must be a finite'
%!          @() R('probability', true), '''probability'' is an option of classification only, not of this model''s type \(regression\)'
%!          @() R('nu', 0.5), '''nu'' is an option of novelty only'
%!          @() N('solver', 'seqtrain'), '''solver'' is an option of classification only, not of this model''s type \(novelty\)'
%!          @() kmtrain(X, [1 1 2 2], 'linear', 0, 1, 'epsilon', 0.1), '''epsilon'' is an option of regression only'
%!          @() N('nu', 0), 'nu must be a scalar in \(0, 1\]'
%!          @() N('nu', NaN), 'nu must be a scalar'
%!          @() R('type', 'ranking'), 'options are name/value pairs: ''type'' \(''classification'', ''regression'''
%!          @() kmtrain(X, z, 'rbf', 1, [], 'type', 'novelty'), 'novelty detection takes no targets'
%!          @() kmtrain(X, [], 'rbf', 1, 1, 'type', 'novelty'), 'novelty detection takes no C'
%!          @() R(0.5), 'regression and novelty take no eps: give \[\] in its place'
%!          @() R([], NaN), 'Input tol must be a finite scalar'
%!          @() kmpredict(rmfield(reg, 'epsilon'), X), 'model has no field epsilon'
%!          @() kmpredict(setfield(reg, 'coef', [reg.coef, reg.coef]), X), 'model.coef must be \d+ x 1'
%!          @() kmpredict(setfield(reg, 'bias', [0; 0]), X), 'model.bias must be a finite scalar'
%!          @() kmpredict(setfield(reg, 'epsilon', -1), X), 'model.epsilon must be a finite scalar >= 0'
%!          @() kmpredict(setfield(nov, 'nu', 2), X), 'model.nu must be a scalar in \(0, 1\]'
%!          @() kmpredict(setfield(nov, 'type', 'svm'), X), 'model.type must be ''classification'', ''regression'' or ''novelty'''
%!          @() kmpredict(nov, X(1, :)), 'X must have 2 rows'
%!          'reg', 'probabilities are for classification models; this one is of type regression'
%!          @() G('epsilons', [0.1 -1]), 'epsilons must hold at least one finite value >= 0'
%!          @() G('solver', 'seqtrain'), '''solver'' is an option of classification only, ''epsilons'' of regression only'
%!          @() kmgrid(X, [1 1 2 2], 1, 1, 2, 1, 'epsilons', 0.1), '''epsilons'' of regression only'
%!          @() kmgrid(X, [0 NaN 1 2], 1, 1, 2, 1, 'type', 'regression'), 'targets must hold n \(4\) finite real values'
%!          @() kmgrid(X, z, 1, 1, 2, 1, 'type', 'ranking'), 'options are name/value pairs: ''type'' \(''classification'', ''regression'' or ''novelty''\)'
%!          @() kmgrid(X, z, 1, 1, 2, 1, 'type', 'novelty'), 'novelty labels must flag each example'};
%! for c = 1:rows(cases)
%!   try
%!     if ischar(cases{c, 1})
%!       [~, ~, p] = kmpredict(reg, X);
%!     else
%!       cases{c, 1}();
%!     end
%!     error('case %d: no error', c);
%!   catch err
%!     assert(! isempty(regexp(err.message, ['^(kmtrain|kmpredict|kmgrid|regtrain|novtrain): .*' cases{c, 2}], 'once')), ...
%!            sprintf('case %d: %s', c, err.message));
%!   end
%! end
