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
%!error <training part of fold 1 has no example of class 2> kmgrid([1 2 3 4 5], [1 3 3 1 3], 1, 1, 2)
%!error <labels must hold n values, each a class number> kmgrid([1 2 3 4], [1 2 3 0.5], 1, 1, 2)
