% kmread against scikit-learn's load_svmlight_file on generated files (the same
% sparse matrix, labels and query ids), malformed files with their line
% numbers, and kmwrite -> kmread round trips.

%!function [X, y, qid] = peer(file, zero, multi, nfeat)
%!  [status, text] = system(sprintf('/usr/bin/python3 %s %s %s %d %d 2>&1', ...
%!                                  fullfile('tests', 'octave', 'svmlight_peer.py'), file, zero, multi, nfeat));
%!  if status != 0 && ! isempty(strfind(text, 'No module named'))
%!    X = [];  y = [];  qid = [];
%!    return;
%!  end
%!  if status != 0
%!    error(text);
%!  end
%!  lines = strsplit(text, "\n");
%!  shape = str2num(lines{1});
%!  assert(numel(shape), 2, text);
%!  if multi
%!    y = cellfun(@(s) str2num(['[' s ']']), strsplit(lines{2}, ';', 'CollapseDelimiters', false), 'UniformOutput', false)';
%!    if isempty(lines{2})
%!      y = repmat({zeros(1, 0)}, shape(1), 1);
%!    end
%!  else
%!    y = str2num(lines{2})';
%!  end
%!  qid = str2num(lines{3})';
%!  t = str2num(strjoin(lines(4:end), "\n"));
%!  if isempty(t)
%!    t = zeros(0, 3);
%!  end
%!  X = sparse(t(:, 2), t(:, 1), t(:, 3), shape(2), shape(1));
%!endfunction

%!test
%! % Generated files: random sparse data, labels, qid fields, comments, blank
%! % lines, zero- and one-based indices, multi-label lines.
%! rand('seed', 7);  randn('seed', 7);
%! cases = {
%!   % zero-based writer, qid, comments, multi-label, read ZeroBased option, peer's option
%!   false, false, false, false, 'auto', 'auto'
%!   true,  false, false, false, 'auto', 'auto'
%!   false, true,  true,  false, 'auto', 'auto'
%!   true,  true,  true,  false, true,   '1'
%!   false, false, true,  true,  false,  '0'
%!   true,  false, false, true,  'auto', 'auto'
%! };
%! file = [tempname() '.txt'];
%! for c = 1:rows(cases)
%!   [zero, with_qid, comments, multi, opt, popt] = cases{c, :};
%!   n = 40;  d = 12;
%!   X = sprand(d, n, 0.3);
%!   X(:, 5) = 0;
%!   X(1, 1) = -2.5e-300;
%!   y = round(5 * randn(n, 1)) / 4;
%!   fid = fopen(file, 'w');
%!   if comments
%!     fprintf(fid, '# generated\n\n');
%!   end
%!   for k = 1:n
%!     if multi
%!       fprintf(fid, '%s', strjoin(arrayfun(@(v) sprintf('%d', v), unique(randi(4, 1, mod(k, 3))), 'UniformOutput', false), ','));
%!     else
%!       fprintf(fid, '%.17g', y(k));
%!     end
%!     if with_qid
%!       fprintf(fid, ' qid:%d', floor(k / 7));
%!     end
%!     [i, ~, v] = find(X(:, k));
%!     if ! isempty(i)
%!       fprintf(fid, ' %d:%.17g', [i' - zero; v']);
%!     end
%!     if comments && mod(k, 4) == 0
%!       fprintf(fid, '  # note %d:%d', k, k);
%!     end
%!     fprintf(fid, '\n');
%!     if comments && mod(k, 9) == 0
%!       fprintf(fid, '\n   \n');
%!     end
%!   end
%!   fclose(fid);
%!   [PX, py, pq] = peer(file, popt, multi, 0);
%!   if isempty(PX) && isempty(py)
%!     printf('scikit-learn is missing for /usr/bin/python3: its comparisons are skipped\n');
%!     break;
%!   end
%!   if multi
%!     [RX, ry, rq] = kmread(file, 'ZeroBased', opt, 'MultiLabel', 'cell');
%!     assert(size(ry), size(py));
%!     for k = 1:numel(py)
%!       assert(ry{k}, py{k}(:)');
%!     end
%!   else
%!     [RX, ry, rq] = kmread(file, 'ZeroBased', opt);
%!     assert(ry, py);
%!   end
%!   % The peer shifts one-based files; both leave a zero-based file's row 1.
%!   assert(size(RX), size(PX));
%!   assert(isequal(RX, PX), true, sprintf('case %d', c));
%!   if with_qid
%!     assert(rq, pq);
%!   else
%!     assert(all(isnan(rq)));
%!   end
%! end
%! delete(file);

%!test
%! % Options: rows, NumFeatures, the logical multi-label matrix, string scalars
%! % and names in any case.
%! file = [tempname() '.txt'];
%! fid = fopen(file, 'w');
%! fprintf(fid, '2,7 1:1 4:-3\n7 2:0.25\n\n5 3:4 # x\n');
%! fclose(fid);
%! [X, y, ~, classes] = kmread(file, 'multilabel', 'LOGICAL', 'observationsin', 'rows', 'NumFeatures', 6);
%! assert(full(X), [1 0 0 -3 0 0; 0 0.25 0 0 0 0; 0 0 4 0 0 0]);
%! assert(classes, [2; 5; 7]);
%! assert(y, logical([1 0 1; 0 0 1; 0 1 0]));
%! assert(size(kmread(file, 'MultiLabel', true)), [4, 3]);
%! for bad = {{'NumFeatures', 3}, {'ZeroBased', 'maybe'}, {'ObservationsIn', 'diagonal'}, {'Shuffle', 1}, {'MultiLabel', 'set'}}
%!   try
%!     kmread(file, 'MultiLabel', 'cell', bad{1}{:});
%!     error('no error for %s', bad{1}{1});
%!   catch err
%!     assert(! isempty(strfind(lower(err.message), lower(bad{1}{1}))) || ! isempty(strfind(err.message, 'NumFeatures')), err.message);
%!   end
%! end
%! delete(file);

%!test
%! % Malformed files: the message names the file and the line.
%! cases = {
%!   "1 1:2\n1 2:x\n", 2
%!   "1 1:2\n\n# c\nabc 1:2\n", 4
%!   "1 1:2 1:3\n", 1
%!   "1 3:1 2:1\n", 1
%!   "1 1:2\n1 1.5:1\n", 2
%!   "1 1:2\n2 -1:1\n", 2
%!   "1 1:2\n2 4\n", 2
%!   "1 1:2\n2 4:\n", 2
%!   "1 2:2\n2:1 3:1\n", 2
%!   "1 qid:x 1:1\n", 1
%!   "1 1:2\n2 1:1:1\n", 2
%!   ["1 1:2\n1 1:" char(0) "\n"], 2
%! };
%! file = [tempname() '.txt'];
%! for c = 1:rows(cases)
%!   fid = fopen(file, 'w');
%!   fwrite(fid, cases{c, 1});
%!   fclose(fid);
%!   try
%!     kmread(file);
%!     error('case %d: no error', c);
%!   catch err
%!     assert(! isempty(strfind(err.message, sprintf('%s line %d ', file, cases{c, 2}))), ...
%!            sprintf('case %d: %s', c, err.message));
%!   end
%! end
%! delete(file);
%! % Zero index in a file read as one-based.
%! fid = fopen(file, 'w');  fprintf(fid, '1 1:1\n1 0:1\n');  fclose(fid);
%! err = lasterr();
%! try
%!   kmread(file, 'ZeroBased', false);
%! catch err
%! end
%! assert(! isempty(strfind(err.message, 'line 2')));
%! delete(file);
%! % A missing file: the system's reason.
%! try
%!   kmread(file);
%!   error('no error');
%! catch err
%!   assert(! isempty(strfind(err.message, 'No such file')), err.message);
%! end

%!test
%! % Round trips: values to the last bit, both orientations, zero-based, empty
%! % examples and multi-label rows.
%! rand('seed', 3);
%! file = [tempname() '.txt'];
%! X = sprand(30, 50, 0.2) .* 10 .^ (20 * rand(30, 50) - 10);
%! X(:, [1 end]) = 0;
%! y = randn(50, 1);
%! kmwrite(file, X, y);
%! [X2, y2] = kmread(file, 'NumFeatures', 30);
%! assert(isequal(X2, X) && isequal(y2, y));
%! kmwrite(file, full(X)', y, 'ObservationsIn', "rows", 'zerobased', true);
%! [X2, y2] = kmread(file, 'ZeroBased', true, 'NumFeatures', 30, 'ObservationsIn', 'rows');
%! assert(isequal(X2, X') && isequal(y2, y));
%! labels = {[1 4]; zeros(1, 0); 3};
%! kmwrite(file, X(:, 1:3), labels);
%! [~, l2] = kmread(file, 'MultiLabel', 'cell');
%! assert(l2, labels);
%! delete(file);
