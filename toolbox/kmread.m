function [X, labels, qid, classes] = kmread(file, varargin)
% KMREAD  Reads a sparse data file of lines "label index:value index:value ...".
%
%   [X, labels] = kmread(FILE)
%   [X, labels, qid, classes] = kmread(FILE, 'Option', value, ...)
%
%   Reads the text format in which the public benchmark repositories ship
%   their data: one example a line, its label first, then its nonzero
%   features as index:value pairs.  Text after '#' is a comment; blank lines
%   are skipped; a 'qid:N' field after the label is returned in QID (NaN
%   where a line has none).
%
%   X       sparse d x n, one example per column (n x d with 'ObservationsIn',
%           'rows').  Feature index i is row i of one-based files and row i+1
%           of zero-based ones.
%   labels  n x 1 doubles; with 'MultiLabel' a cell or a logical matrix.
%   qid     n x 1 query ids (NaN where a line has none).
%
%   Options (names and text values case-insensitive, char or string):
%   'ZeroBased'      'auto' (default): zero-based when some index is 0,
%                    one-based otherwise; true or false fixes it.
%   'NumFeatures'    d, at least the largest index (default: the largest).
%   'ObservationsIn' 'columns' (default) or 'rows'.
%   'MultiLabel'     false (default), 'cell' (a cell of label rows) or
%                    'logical' (n x m logical: column k for CLASSES(k), the
%                    sorted distinct labels).  Multi-label lines write their
%                    labels as "1,3".
%
%   A malformed line ends the call with the file name and the line number; a
%   file that cannot be opened ends with the system's reason.
%
%   Example:
%     [X, y] = kmread('train.txt');
%     model = kmtrain(X, y, 'rbf', 1, 10);
%
%   See also kmwrite.

  opts = read_options(varargin);
  [fid, reason] = fopen(file, 'r');
  if fid < 0
    error('kernelbox:kmread', 'kmread: cannot open %s: %s', file, reason);
  end
  bytes = fread(fid, Inf, '*uint8');
  fclose(fid);
  text = char(bytes(:)');
  if any(bytes == 0)
    bad = line_of(text, find(bytes == 0, 1));
    fail(file, bad, 'contains a zero byte');
  end
  text(text == sprintf('\r') | text == sprintf('\t') | text == sprintf('\v') | text == sprintf('\f')) = ' ';
  if isempty(text) || text(end) ~= sprintf('\n')
    text(end + 1) = sprintf('\n');
  end
  newline = text == sprintf('\n');
  line = cumsum([1, newline(1:end - 1)]);
  % Comments: from '#' to the end of its line.
  hash = double(text == '#');
  seen = cumsum(hash);
  starts = [1, find(newline(1:end - 1)) + 1];
  before = seen(starts) - hash(starts);
  comment = (seen - before(line)) > 0;
  text(comment & ~newline) = ' ';
  % Tokens: runs of characters other than blanks and newlines.
  blank = text == ' ' | newline;
  tok_start = find(~blank & [true, blank(1:end - 1)]);
  tok_end = find(~blank & [blank(2:end), true]);
  tok_line = line(tok_start);
  first = [true, tok_line(2:end) ~= tok_line(1:end - 1)];
  ex_lines = tok_line(first);
  n = numel(ex_lines);
  example = cumsum(first);
  has_colon = false(size(tok_start));
  colons = find(text == ':');
  if ~isempty(colons)
    owner = cumsum(~blank & [true, blank(1:end - 1)]);
    has_colon(unique(owner(colons))) = true;
  end
  is_qid = false(size(tok_start));
  q = find(tok_end - tok_start >= 3);
  if ~isempty(q)
    head = [text(tok_start(q)); text(tok_start(q) + 1); text(tok_start(q) + 2); text(tok_start(q) + 3)]';
    is_qid(q) = all(head == repmat('qid:', numel(q), 1), 2)';
  end
  % A multi-label line may have no label at all.
  if isempty(opts.multilabel) && any(first & has_colon)
    fail(file, tok_line(find(first & has_colon, 1)), 'has no label before its features');
  end
  label_tok = first & ~has_colon;
  feat = ~label_tok & ~is_qid;
  if any(feat & ~has_colon)
    fail(file, tok_line(find(feat & ~has_colon, 1)), 'has a feature that is not index:value');
  end

  % Labels.
  label_text = join_tokens(text, tok_start(first), tok_end(first), ' ');
  if isempty(opts.multilabel)
    [labels, count] = sscanf(label_text, '%f');
    if count ~= n
      fail(file, ex_lines(min(count + 1, n)), 'has a label that is not a number');
    end
    labels = reshape(labels, n, 1);
    classes = unique(labels);
  else
    labels = repmat({zeros(1, 0)}, n, 1);
    labels(example(label_tok)) = read_multilabels(file, text, tok_start(label_tok), tok_end(label_tok), ...
                                                  tok_line(label_tok));
    classes = unique([labels{:}]);
    classes = classes(:);
  end

  % Query ids.
  qid = NaN(n, 1);
  if any(is_qid)
    [values, count] = sscanf(join_tokens(text, tok_start(is_qid) + 4, tok_end(is_qid), ' '), '%f');
    if count ~= nnz(is_qid) || any(values ~= round(values))
      fail(file, first_bad_line(tok_line(is_qid), values, count), 'has a qid that is not an integer');
    end
    qid(example(is_qid)) = values;
  end

  % Features: index and value of every pair, in one scan.
  pairs = join_tokens(text, tok_start(feat), tok_end(feat), ' ');
  pairs(pairs == ':') = ' ';
  nf = nnz(feat);
  [v, count] = sscanf(pairs, '%f');
  feat_lines = tok_line(feat);
  if count ~= 2 * nf
    fail(file, feat_lines(min(floor(count / 2) + 1, nf)), 'has a feature that is not index:value');
  end
  v = reshape(v, 2, nf);
  index = v(1, :);
  value = v(2, :);
  bad = index ~= round(index) | index < 0 | ~isfinite(index);
  if any(bad)
    fail(file, feat_lines(find(bad, 1)), 'has a feature index that is not a non-negative integer');
  end
  cols = example(feat);
  if nf > 1
    back = cols(2:end) == cols(1:end - 1) & index(2:end) <= index(1:end - 1);
    if any(back)
      fail(file, feat_lines(find(back, 1) + 1), 'has feature indices that do not increase');
    end
  end
  zero_based = opts.zerobased;
  if ischar(zero_based)
    zero_based = any(index == 0);
  end
  if zero_based
    row_index = index + 1;
  else
    if any(index == 0)
      fail(file, feat_lines(find(index == 0, 1)), 'has feature index 0 in a one-based file');
    end
    row_index = index;
  end
  d = max([0, row_index]);
  if ~isempty(opts.numfeatures)
    if opts.numfeatures < d
      error('kernelbox:kmread', 'kmread: %s has feature %d, more than NumFeatures (%d)', ...
            file, d, opts.numfeatures);
    end
    d = opts.numfeatures;
  end
  X = sparse(row_index, cols, value, d, n);
  if strcmp(opts.multilabel, 'logical')
    member = false(n, numel(classes));
    for k = 1:n
      member(k, :) = ismember(classes', labels{k});
    end
    labels = member;
  end
  if opts.by_rows
    X = X';
  end
end

function opts = read_options(args)
  opts = struct('zerobased', 'auto', 'numfeatures', [], 'by_rows', false, 'multilabel', '');
  if mod(numel(args), 2) ~= 0
    error('kernelbox:kmread', 'kmread: options come in name/value pairs');
  end
  for k = 1:2:numel(args)
    name = args{k};
    if isa(name, 'string')
      name = char(name);
    end
    if ~ischar(name)
      error('kernelbox:kmread', 'kmread: option names must be text (ZeroBased, NumFeatures, ObservationsIn, MultiLabel)');
    end
    value = args{k + 1};
    if isa(value, 'string')
      value = char(value);
    end
    switch lower(name)
      case 'zerobased'
        if ischar(value) && strcmpi(value, 'auto')
          opts.zerobased = 'auto';
        elseif (islogical(value) || isnumeric(value)) && isscalar(value) && (value == 0 || value == 1)
          opts.zerobased = logical(value);
        else
          error('kernelbox:kmread', 'kmread: ZeroBased must be ''auto'', true or false');
        end
      case 'numfeatures'
        if isempty(value)
          opts.numfeatures = [];
        elseif isnumeric(value) && isscalar(value) && isreal(value) && value >= 0 && value == round(value)
          opts.numfeatures = double(value);
        else
          error('kernelbox:kmread', 'kmread: NumFeatures must be a non-negative integer');
        end
      case 'observationsin'
        if ischar(value) && any(strcmpi(value, {'columns', 'rows'}))
          opts.by_rows = strcmpi(value, 'rows');
        elseif isempty(value)
          opts.by_rows = false;
        else
          error('kernelbox:kmread', 'kmread: ObservationsIn must be ''columns'' or ''rows''');
        end
      case 'multilabel'
        if (islogical(value) || isnumeric(value)) && isscalar(value) && ~value
          opts.multilabel = '';
        elseif ischar(value) && any(strcmpi(value, {'cell', 'logical'}))
          opts.multilabel = lower(value);
        elseif (islogical(value) || isnumeric(value)) && isscalar(value) && value == 1
          opts.multilabel = 'cell';
        else
          error('kernelbox:kmread', 'kmread: MultiLabel must be false, ''cell'' or ''logical''');
        end
      otherwise
        error('kernelbox:kmread', 'kmread: unknown option ''%s'' (ZeroBased, NumFeatures, ObservationsIn, MultiLabel)', name);
    end
  end
end

function s = join_tokens(text, starts, ends, sep)
% The tokens text(starts(k):ends(k)), each followed by SEP, without a loop.
% Tokens never touch and every one is followed by a blank or a newline.
  mark = zeros(1, numel(text) + 1);
  mark(starts) = 1;
  mark(ends + 1) = -1;
  inside = cumsum(mark(1:end - 1)) > 0;
  after = [false, inside(1:end - 1)] & ~inside;
  s = text(inside | after);
  s(after(inside | after)) = sep;
end

function labels = read_multilabels(file, text, starts, ends, ex_lines)
  n = numel(starts);
  labels = cell(n, 1);
  for k = 1:n
    [v, count, msg, next] = sscanf(strrep(text(starts(k):ends(k)), ',', ' '), '%f');
    if next <= ends(k) - starts(k) + 1 || (count == 0 && ~isempty(strrep(text(starts(k):ends(k)), ',', '')))
      fail(file, ex_lines(k), 'has a label that is not a number');
    end
    labels{k} = v(:)';
  end
end

function line = first_bad_line(lines, values, count)
  bad = find(values(1:count) ~= round(values(1:count)), 1);
  if isempty(bad)
    bad = count + 1;
  end
  line = lines(min(bad, numel(lines)));
end

function line = line_of(text, pos)
  line = 1 + nnz(text(1:pos - 1) == sprintf('\n'));
end

function fail(file, line, what)
  error('kernelbox:kmread', 'kmread: %s line %d %s', file, line, what);
end
