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
