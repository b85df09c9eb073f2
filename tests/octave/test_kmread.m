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
%!  lines = strsplit(text, "\n", "CollapseDelimiters", false);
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
%!  % sscanf, as str2num drops rows of inf and nan.
%!  t = reshape(sscanf(strjoin(lines(4:end), ' '), '%f'), 3, [])';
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
%!   % text, line of the fault, options
%!   "1 1:2\n1 2:x\n", 2, {}
%!   "1 1:2\n\n# c\nabc 1:2\n", 4, {}
%!   "1 1:2 1:3\n", 1, {}
%!   "1 3:1 2:1\n", 1, {}
%!   "1 1:2\n1 1.5:1\n", 2, {}
%!   "1 1:2\n2 -1:1\n", 2, {}
%!   "1 1:2\n2 4\n", 2, {}
%!   "1 1:2\n2 4:\n", 2, {}
%!   "1 2:2\n2:1 3:1\n", 2, {}
%!   "1 qid:x 1:1\n", 1, {}
%!   "1 1:2\n2 1:1:1\n", 2, {}
%!   ["1 1:2\n1 1:" char(0) "\n"], 2, {}
%!   ["1 1:2 # a" char(0) "b\n"], 1, {}
%!   "5 1:1\n1abc 1:2\n3 1:1\n", 2, {}
%!   "1 1:1\r\n2 2:1 1:1\r\n", 2, {}
%!   "1 1:1\n2 9007199254740991:1\n", 2, {}
%!   "1 1:1\n2 1e400:1\n", 2, {}
%!   "1 1:1\n2 0x10:1\n", 2, {}
%!   "1 2:1 qid:1.5\n", 1, {}
%!   "1 1:1\n2 ++1:1\n", 2, {}
%!   "1 1:1 x\n1:1 2:2\n", 2, {}
%!   "1 1:1\n1 1:2 x", 2, {}
%!   ["1" repmat(' 1:1', 1, 20000) "\n"], 1, {}
%!   "1,2 1:1\n3,x 1:1\n", 2, {'MultiLabel', 'cell'}
%!   ",, qid:1 1:1\n1 qid:1e400\n", 2, {'MultiLabel', 'cell'}
%!   "2:1\n1 2:1 1:1\n", 2, {'MultiLabel', 'logical'}
%!   "1 1:1\n1 0:1\n", 2, {'ZeroBased', false}
%! };
%! file = [tempname() '.txt'];
%! for c = 1:rows(cases)
%!   fid = fopen(file, 'w');
%!   fwrite(fid, cases{c, 1});
%!   fclose(fid);
%!   try
%!     kmread(file, cases{c, 3}{:});
%!     error('case %d: no error', c);
%!   catch err
%!     assert(! isempty(strfind(err.message, sprintf('%s line %d ', file, cases{c, 2}))), ...
%!            sprintf('case %d: %s', c, err.message));
%!   end
%! end
%! delete(file);
%! % A missing file: the system's reason.
%! try
%!   kmread(file);
%!   error('no error');
%! catch err
%!   assert(! isempty(strfind(err.message, 'No such file')), err.message);
%! end

%!test
%! % Numbers as strtod reads them, correctly rounded: CR LF line ends, a last
%! % line without its newline, inf and nan, values beyond the range of doubles
%! % and below the normal ones, a '+' sign, digits past what a double holds,
%! % halfway cases, indices up to 2^53 - 2 and a line of 100000 features;
%! % against the peer where it reads the file.
%! long = sprintf(' %d:%.17g', [1:3:300000; (1:100000) / 7]);
%! top = 9007199254740990;
%! cases = {
%!   % text, ZeroBased, labels, rows of X, [row column value] of its nonzeros, the peer reads it
%!   sprintf('1 1:inf 2:-Inf 3:nan\r\nnan 1:1\r\n+1 3:+0.5'), 'auto', [1; NaN; 1], 3, ...
%!     [1 1 Inf; 2 1 -Inf; 3 1 NaN; 1 2 1; 3 3 0.5], true
%!   sprintf('-1 1:1e-400 2:1e400 3:-2e-324 4:4.9e-324 5:1e-320 6:-0\n'), 'auto', -1, 6, ...
%!     [2 1 Inf; 4 1 4.9e-324; 5 1 1e-320], true
%!   sprintf('7 1:0.1000000000000000055511151231257827 2:9007199254740993 3:2.2250738585072011e-308 4:1.00000000000000011102230246251565404236316680908203125\n'), ...
%!     'auto', 7, 4, [1 1 0.1; 2 1 9007199254740992; 3 1 2.2250738585072009e-308; 4 1 1], true
%!   sprintf('2 %d:1\n', top), 'auto', 2, top, [top 1 1], false
%!   sprintf('2 %d:1\n', top), true, 2, top + 1, [top + 1 1 1], false
%!   ['3' long sprintf('\n4 2:1')], 'auto', [3; 4], 299998, [(1:3:300000)' ones(100000, 1) ((1:100000) / 7)'; 2 2 1], true
%! };
%! file = [tempname() '.txt'];
%! for c = 1:rows(cases)
%!   [text, zero, labels, d, t, by_peer] = cases{c, :};
%!   fid = fopen(file, 'w');
%!   fwrite(fid, text);
%!   fclose(fid);
%!   [X, y] = kmread(file, 'ZeroBased', zero);
%!   assert(y, labels);
%!   assert(size(X), [d, numel(labels)]);
%!   [i, j, v] = find(X);
%!   t = sortrows(t, [2 1]);
%!   assert([i j], t(:, 1:2));
%!   assert(v, t(:, 3));
%!   if by_peer
%!     [PX, py] = peer(file, 'auto', false, 0);
%!     if ! isempty(py)
%!       assert(py, y);
%!       [pi, pj, pv] = find(PX);
%!       assert([pi pj pv], [i j v]);
%!     end
%!   end
%! end
%! delete(file);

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
