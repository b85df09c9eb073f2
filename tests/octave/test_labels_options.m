% kmtrain, kmpredict and kmgrid the way users call them: labels of every kind
% Octave has, observations in rows or columns, options in any case, class
% weights and standardizing, each against scikit-learn's SVC on the same
% problem (tests/octave/sklearn_svc_peer.py); kmgrid's seeded stratified folds
% in one process and in worker processes.

%!function out = svc_peer(jobs)
%! % jobs: rows {X (d x n), class numbers 0..m-1, Q, width, C, weights, scale}
%! list = [tempname() '.txt'];
%! fid = fopen(list, 'w');
%! files = cell(1, rows(jobs));
%! for k = 1:rows(jobs)
%!   [X, y, Q] = jobs{k, 1:3};
%!   files{k} = [tempname() '.bin'];
%!   f = fopen(files{k}, 'w');
%!   fwrite(f, [size(X)'; X(:); y(:); columns(Q); Q(:)], 'double');
%!   fclose(f);
%!   fprintf(fid, '%s %.17g %.17g 1e-7 %s %s\n', files{k}, jobs{k, 4:7});
%! end
%! fclose(fid);
%! [status, text] = system(sprintf('/usr/bin/python3 %s %s 2>&1', fullfile('tests', 'octave', 'sklearn_svc_peer.py'), list));
%! cellfun(@unlink, [files, {list}]);
%! assert(status, 0, text);
%! lines = strsplit(strtrim(text), "\n");
%! out = cellfun(@str2num, lines, 'UniformOutput', false);

%!test
%! randn('seed', 11);
%! n = 80; Xr = [randn(n / 2, 3) + 0.8; randn(n / 2, 3) - 0.8];   % rows = observations
%! Xr(:, 2) = 50 * Xr(:, 2) + 7;                                      % one feature on another scale
%! y = [zeros(1, n / 4), ones(1, n / 4), zeros(1, n / 2)];            % unbalanced: 60 of class 0
%! y(n / 2 + (1:5)) = 1;
%! Q = randn(3, 25) .* [1; 50; 1] + [0; 7; 0];                        % query points, columns
%! names = {'no'; 'yes'};
%! kinds = {y * 5 + 3, [3 8]                               % numeric, any values
%!          logical(y), logical(y)
%!          char(names(y + 1)), names
%!          names(y + 1), names};
%! % {options, SVC weights, scaling}
%! settings = {{}, 'none', 'none'
%!             {'ClassWeights', 'balanced'}, 'balanced', 'none'
%!             {'classweights', [1 3]}, '1,3', 'none'
%!             {'STANDARDIZE', true}, 'none', 'standard'
%!             {'Standardize', true, 'ClassWeights', "balanced"}, 'balanced', 'standard'};
%! jobs = cell(rows(settings), 7);
%! for s = 1:rows(settings)
%!   jobs(s, :) = {Xr', y, Q, 1.5, 4, settings{s, 2:3}};
%! end
%! peer = svc_peer(jobs);
%! for s = 1:rows(settings)
%!   dec_peer = peer{2 * s - 1};
%!   for k = 1:rows(kinds)
%!     labels = kinds{k, 1};
%!     for by_rows = [false true]
%!       if by_rows
%!         model = kmtrain(Xr, labels, "RBF", 1.5, 4, [], 1e-7, 'ObservationsIn', 'rows', settings{s, 1}{:});
%!         [pred, dec] = kmpredict(model, Q', 'observationsin', "rows");
%!         dec = dec';
%!         assert(columns(pred) == 1 || ischar(pred));
%!       else
%!         model = kmtrain(Xr', labels, 'rbf', 1.5, 4, [], 1e-7, settings{s, 1}{:});
%!         [pred, dec] = kmpredict(model, Q);
%!         assert(rows(pred) == 1 || ischar(pred));
%!       end
%!       what = sprintf('setting %d, labels %d, rows %d', s, k, by_rows);
%!       assert(class(model.labels), class(labels), what);
%!       % positive for the second of the sorted classes, as SVC's decision_function
%!       err = max(abs(dec - dec_peer));
%!       assert(err <= 2e-4 * max(1, max(abs(dec_peer))), '%s: %g', what, err);
%!       second = dec > 0;
%!       classes = kinds{k, 2};
%!       if ischar(pred)
%!         assert(cellstr(pred), classes(second + 1)(:), what);
%!       elseif iscell(pred)
%!         assert(pred(:), classes(second + 1)(:), what);
%!       else
%!         assert(pred(:), double(classes(second + 1))(:), what);
%!       end
%!     end
%!   end
%! end
%! % sparse data is scaled, not centred: SVC after StandardScaler(with_mean=False)
%! Xs = sparse(Xr' .* (rand(3, n) > 0.3));
%! peer = svc_peer({full(Xs), y, Q, 1.5, 4, 'none', 'scale'});
%! model = kmtrain(Xs, y, 'rbf', 1.5, 4, [], 1e-7, 'Standardize', true);
%! assert(model.shift, zeros(3, 1));
%! [~, dec] = kmpredict(model, sparse(Q));
%! assert(dec, peer{1}, 2e-4 * max(1, max(abs(peer{1}))));
%! % a constant feature keeps scale 1 and changes nothing
%! model = kmtrain([Xr, 5 * ones(n, 1)], y, 'rbf', 1.5, 4, 'ObservationsIn', 'rows', 'Standardize', true);
%! assert(model.scale(4), 1);
%! assert(all(isfinite(model.coef)));

%!test
%! % three classes of cellstr labels: SVC's predictions and one-vs-one values
%! randn('seed', 12);
%! c = repelem(1:3, 20);
%! X = randn(2, 60) + 1.4 * [cos(2 * c); sin(2 * c)];
%! names = {'cherry', 'apple', 'banana'};    % sorted: apple, banana, cherry
%! labels = names(c);
%! [~, ~, y] = unique(labels);
%! Q = 2 * randn(2, 30);
%! peer = svc_peer({X, y - 1, Q, 1, 10, 'none', 'none'});
%! model = kmtrain(X, labels, 'rbf', 1, 10, [], 1e-7);
%! assert(model.labels, {'apple'; 'banana'; 'cherry'});
%! [pred, dec] = kmpredict(model, Q);
%! sorted = sort(names);
%! assert(pred, sorted(peer{2} + 1));
%! % each pair (a,b) positive for b, SVC's one-vs-one values positive for a
%! assert(dec, -reshape(peer{1}, 3, []), 1e-3);

%!test
%! % kmgrid: labels of any kind, the same table serially and in workers with a
%! % seed, another seed another table, the refitted model and the held-out
%! % predictions that score the best cell
%! randn('seed', 13);
%! c = repelem(1:3, [30 20 10]);
%! X = randn(2, 60) + 1.2 * [cos(2 * c); sin(2 * c)];
%! names = char('blue', 'green', 'red');   % sorted as c: the same folds
%! Cs = [0.5 5]; widths = [0.5 2];
%! [acc, best, model, pred] = kmgrid(X', names(c, :), Cs, widths, 3, [], 'ObservationsIn', 'rows', 'Seed', 4);
%! assert(acc, kmgrid(X, c + 10, Cs, widths, 3, 1, 'seed', 4));
%! assert(ischar(pred) && rows(pred) == 60);
%! assert(mean(strcmp(cellstr(pred), cellstr(names(c, :)))), max(acc(:)), 1e-12);
%! assert(model, kmtrain(X', names(c, :), 'rbf', best(2), best(1), 'ObservationsIn', 'rows', 'verbose', false));
%! [~, ~, none] = kmgrid(X, c, Cs, widths, 3, 1, 'Refit', false);
%! assert(isempty(none));
%! have_parallel = true;
%! try
%!   pkg load parallel
%! catch
%!   have_parallel = false;
%! end
%! if have_parallel
%!   assert(kmgrid(X, c, Cs, widths, 3, 2, 'Seed', 4), acc);
%! end
%! % stratified: a class of exactly k examples still has one in every fold
%! few = [ones(1, 57), 2 * ones(1, 3)];
%! for seed = 0:4
%!   assert(size(kmgrid(X, few, 1, 1, 3, 1, 'Seed', seed)), [1 1]);
%! end
%! % any kernel: the poly grid, one argument a row
%! [acc, best] = kmgrid(X, c, [1 10], [2 1; 3 1], 3, 1, 'Kernel', 'POLY');
%! assert(size(acc), [2 2]);
%! assert(numel(best), 3);
%! % regression predictions are values, held out
%! x = linspace(0, 6, 40); z = sin(x);
%! [mse, best, ~, zhat] = kmgrid(x, z, [1 10], [1 2], 4, 1, 'type', 'regression', 'Epsilons', 0.05);
%! assert(mean((zhat - z) .^ 2), min(mse(:)), 1e-12);

%!error <Seed must be an integer> kmgrid([1 2 3 4], [1 1 2 2], 1, 1, 2, 'Seed', -1)
%!error <Kernel must be 'linear'> kmgrid([1 2 3 4], [1 1 2 2], 1, 1, 2, 'Kernel', 'gauss')
%!error <match its transpose: transpose X, or pass 'ObservationsIn', 'rows'> kmgrid(rand(4, 3), [1 1 2 2], 1, 1)

%!test
%! % a trainer stopped at its cap is a warning with an identifier, not only text
%! X = [1e60 -1e60 1 2]; L = {'a', 'b', 'a', 'b'};
%! lastwarn('', '');
%! evalc('kmtrain(X, L, ''poly'', [2 0], 1);');
%! [~, id] = lastwarn();
%! assert(id, 'kernelbox:capped');

%!test
%! % novelty: labels flag inliers and outliers; machines train on the inliers
%! % of each training part and score the held-out flags, counted by hand here
%! randn('seed', 14);
%! X = [randn(2, 50), 4 + randn(2, 10)];
%! flags = [true(1, 50), false(1, 10)];
%! [acc, best, model, pred] = kmgrid(X, flags, [0.05 0.2], [1 2], 5, 1, 'Type', 'novelty');
%! assert(islogical(pred) && mean(pred == flags) == max(acc(:)));
%! assert(model, kmtrain(X(:, flags), [], 'rbf', best(2), [], 'type', 'novelty', 'nu', best(1)));
%! assert(acc, kmgrid(X, 2 * flags - 1, [0.05 0.2], [1 2], 5, 1, 'type', 'novelty'));
%! assert(acc > 0.8);
