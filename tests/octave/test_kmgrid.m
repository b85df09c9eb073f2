% kmgrid against LIBSVM's svm-train: leave-one-out accuracy (folds = n) does
% not depend on the fold assignment, so the tables must agree cell by cell.
% C is kept where the machines have free support vectors: with every
% multiplier at its bound the bias is an interval and the two pick differently.

%!test
%! randn('seed', 3); n = 40;
%! I = [ones(1, n / 2), 2 * ones(1, n / 2)];
%! X = randn(2, n) + 0.8 * [1; 1] * (3 - 2 * I);
%! Cs = [1 10 100]; widths = [0.3 1 3];
%! acc = kmgrid(X, I, Cs, widths, n, 1);
%! file = [tempname() '.txt'];
%! fid = fopen(file, 'w');
%! fprintf(fid, '%d 1:%.17g 2:%.17g\n', [I; X]);
%! fclose(fid);
%! for i = 1:numel(Cs)
%!   for j = 1:numel(widths)
%!     [status, out] = system(sprintf('svm-train -s 0 -t 2 -g %.17g -c %.17g -v %d %s', ...
%!                                    1 / (2 * widths(j)^2), Cs(i), n, file));
%!     assert(status == 0, '%s', out);
%!     tok = regexp(out, 'Cross Validation Accuracy = ([0-9.]+)%', 'tokens', 'once');
%!     assert(round(acc(i, j) * n), round(str2double(tok{1}) / 100 * n), sprintf('C = %g, width = %g', Cs(i), widths(j)));
%!   end
%! end
%! unlink(file);

%!test
%! % three classes through kmtrain/kmpredict, leave-one-out against svm-train's
%! % one-vs-one; a class missing from a fold's training part is named
%! addpath(fullfile(pwd, 'bench'));
%! randn('seed', 6); n = 36;
%! I = repelem(1:3, n / 3);
%! X = randn(2, n) + 1.2 * [cos(2 * I); sin(2 * I)];
%! Cs = [1 10]; widths = [0.5 2];
%! acc = kmgrid(X, I, Cs, widths, n, 1);
%! file = [tempname() '.txt'];
%! libsvm_data_file(file, X, I);
%! for i = 1:numel(Cs)
%!   for j = 1:numel(widths)
%!     [status, out] = system(sprintf('svm-train -s 0 -t 2 -g %.17g -c %.17g -v %d %s', ...
%!                                    1 / (2 * widths(j)^2), Cs(i), n, file));
%!     tok = regexp(out, 'Cross Validation Accuracy = ([0-9.]+)%', 'tokens', 'once');
%!     assert(round(acc(i, j) * n), round(str2double(tok{1}) / 100 * n), sprintf('C = %g, width = %g', Cs(i), widths(j)));
%!   end
%! end
%! unlink(file);
%!error <training part of fold 1 has no example of class 1> kmgrid([1 2 3 4 5], [1 3 3 3 3], 1, 1, 2)
%!error <training part of fold 1 has no example of class b> kmgrid([1 2 3 4 5], {'a'; 'b'; 'a'; 'a'; 'a'}, 1, 1, 2)
%!error <labels must hold numbers> kmgrid([1 2 3 4], [1 2 NaN 0.5], 1, 1, 2)

%!test
%! % progress lines: when asked for, by default only for work estimated at
%! % more than 5 s, never when refused; the results do not change with them
%! randn('seed', 4);
%! I = repelem(1:3, 12);
%! X = randn(2, 36) + 1.5 * [cos(2 * I); sin(2 * I)];
%! grid = {X, 1 + (I > 1), [1 10], [0.5 1 2], 3};
%! fresh = @(verbose) kmprogress('kmgrid', 'cells', 30, verbose);
%! cases = {
%!   @() kmgrid(grid{:}, 1, 'verbose', true), ...
%!       '^kmgrid: 0 of 6 cells done, about [0-9.]+ s left\n(kmgrid: .*\n)*kmgrid: 6 of 6 cells done in [0-9.]+ s\n$'
%!   @() kmgrid(grid{:}, 1), ''
%!   @() kmgrid(grid{:}, 2, 'verbose', false), ''
%!   @() kmtrain(X, I, 'rbf', 1, 10, 'verbose', true), ...
%!       '^kmtrain: 1 of 3 pairs done, about [0-9.]+ s left\n(kmtrain: .*\n)*kmtrain: 3 of 3 pairs done in'
%!   @() kmtrain(X, I, 'rbf', 1, 10), ''
%!   @() kmprogress(fresh([]), 12, 40), '^kmgrid: 12 of 30 cells done, about 40 s left\n$'
%!   @() kmprogress(fresh([]), 12, 4), ''
%!   @() kmprogress(fresh(false), 12, 40), ''
%!   @() kmprogress(fresh([]), 30, 0), ''
%! };
%! results = cell(size(cases, 1), 1);
%! for c = 1:size(cases, 1)
%!   f = cases{c, 1};
%!   text = evalc('results{c} = f();');
%!   if isempty(cases{c, 2})
%!     assert(text, '', sprintf('case %d', c));
%!   else
%!     assert(! isempty(regexp(text, cases{c, 2}, 'once')), 'case %d: %s', c, text);
%!   end
%! end
%! assert(isequal(results{1}, results{2}, results{3}) && isequal(results{4}, results{5}));
%!error <'verbose' is an option of classification only> kmtrain([1 2 3], [1 2 3], 'rbf', 1, 1, 'type', 'regression', 'verbose', true)
%!error <options are name/value pairs> kmgrid([1 2 3 4], [1 1 2 2], 1, 1, 2, 'verbose', 'yes')

%!test
%! % the linear machine's leave-one-out table against liblinear-train's (the
%! % same loss, C, tolerance and bias feature): with folds = n the fold
%! % assignment does not matter; the two permute differently, so a point on
%! % the margin may go either way
%! randn('seed', 8); n = 40;
%! I = [ones(1, n / 2), 2 * ones(1, n / 2)];
%! X = randn(3, n) + 0.6 * [1; -1; 0.5] * (3 - 2 * I);
%! Cs = [0.05 1 20];
%! [acc, best, model] = kmgrid(X, I, Cs, 0, n, 1, 'solver', 'linear');
%! assert(size(acc), [3 1]);
%! assert(model.kind, 'linear');
%! assert(best(1), min(Cs(acc == max(acc))));
%! file = [tempname() '.txt'];
%! fid = fopen(file, 'w');
%! fprintf(fid, '%d 1:%.17g 2:%.17g 3:%.17g\n', [I; X]);
%! fclose(fid);
%! for i = 1:numel(Cs)
%!   [status, out] = system(sprintf('liblinear-train -s 1 -c %.17g -e 0.1 -B 1 -v %d %s', Cs(i), n, file));
%!   assert(status == 0, '%s', out);
%!   tok = regexp(out, 'Cross Validation Accuracy = ([0-9.]+)%', 'tokens', 'once');
%!   assert(abs(acc(i) * n - str2double(tok{1}) / 100 * n) <= 1, sprintf('C = %g', Cs(i)));
%! end
%! unlink(file);

%!test
%! % approximate machines: a table over C and the width, the same serially and
%! % in worker processes; the held-out predictions score the best cell; the
%! % model is kmtrain's at the best setting
%! randn('seed', 9); rand('seed', 9);
%! X = randn(2, 120);  I = 1 + (sum(X .^ 2, 1) > 1.4);
%! Cs = [0.1 10];  widths = [0.3 1];
%! for t = {'nystrom', 'fourier'}
%!   opts = {'approximation', t{1}, 'dimension', 60};
%!   [acc, best, model, pred] = kmgrid(X, I, Cs, widths, 4, 1, opts{:});
%!   assert(size(acc), [2 2]);
%!   assert(mean(pred == I), max(acc(:)), 1e-12);
%!   assert(max(acc(:)) > 0.8, t{1});
%!   assert(isequal(model, kmtrain(X, I, 'rbf', best(2), best(1), opts{:})));
%!   if ~isempty(ver('parallel'))
%!     assert(kmgrid(X, I, Cs, widths, 4, 2, opts{:}, 'verbose', false), acc);
%!   end
%! end

%!test
%! % the options of the new machines and their refusals
%! X = [1 2 3 4 5 6];  I = [1 1 1 2 2 2];
%! cases = {
%!   {'solver', 'linear', 'Kernel', 'rbf'}, '''solver'', ''linear'' trains the linear kernel; for rbf use ''approximation'''
%!   {'approximation', 'nystrom', 'Kernel', 'poly'}, '''approximation'' approximates the rbf kernel only'
%!   {'solver', 'linear', 'approximation', 'fourier'}, '''approximation'' approximates the rbf kernel only'
%!   {'approximation', 'exact'}, 'Approximation must be ''nystrom'' or ''fourier'''
%!   {'approximation', 'fourier', 'dimension', 2.5}, 'Dimension must be a whole number of features >= 1'
%!   {'type', 'regression', 'approximation', 'fourier'}, '''solver'' is an option of classification only'
%!   {'type', 'novelty', 'solver', 'linear'}, '''solver'' is an option of classification only'
%! };
%! for c = 1:size(cases, 1)
%!   try
%!     kmgrid(X, I, 1, 1, 2, 1, cases{c, 1}{:});
%!     error('no error');
%!   catch err
%!     assert(~isempty(strfind(err.message, ['kmgrid: ' cases{c, 2}])), 'case %d: %s', c, err.message);
%!   end
%! end
