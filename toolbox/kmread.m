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
%   Numbers are read as strtod reads them, correctly rounded; inf and nan are
%   taken.  A malformed line ends the call with the file name and the line
%   number; a file that cannot be opened ends with the system's reason.  The
%   plug-in kmparse reads the file's bytes.
%
%   Example:
%     [X, y] = kmread('train.txt');
%     model = kmtrain(X, y, 'rbf', 1, 10);
%
%   See also kmwrite, kmparse.

  opts = read_options(varargin);
  [fid, reason] = fopen(file, 'r');
  if fid < 0
    error('kernelbox:kmread', 'kmread: cannot open %s: %s', file, reason);
  end
  bytes = fread(fid, Inf, '*uint8');
  fclose(fid);
  zero_based = -1;
  if ~ischar(opts.zerobased)
    zero_based = double(opts.zerobased);
  end
  least = 0;
  if ~isempty(opts.numfeatures)
    least = opts.numfeatures;
  end
  multi = ~isempty(opts.multilabel);
  % The plug-in reads the bytes; its faults name the line, to which the file
  % name is added here.
  try
    [X, labels, qid, counts] = kmparse(bytes, zero_based, least, double(multi));
  catch err
    what = regexprep(err.message, '^kmparse: ', '');
    if strncmp(what, 'line ', 5)
      error('kernelbox:kmread', 'kmread: %s %s', file, what);
    end
    rethrow(err);
  end
  if ~isempty(opts.numfeatures) && size(X, 1) > opts.numfeatures
    error('kernelbox:kmread', 'kmread: %s has feature %d, more than NumFeatures (%d)', ...
          file, size(X, 1), opts.numfeatures);
  end
  if multi
    classes = unique(labels);
    classes = classes(:);
    n = numel(counts);
    labels = mat2cell(reshape(labels, 1, numel(labels)), 1, reshape(counts, 1, n));
    labels = reshape(labels, n, 1);
  else
    classes = unique(labels);
  end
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
