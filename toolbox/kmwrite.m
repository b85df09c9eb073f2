function kmwrite(file, X, labels, varargin)
% KMWRITE  Writes data as a sparse text file of lines "label index:value ...".
%
%   kmwrite(FILE, X, labels)
%   kmwrite(FILE, X, labels, 'Option', value, ...)
%
%   Writes one line per example: its label, then its nonzero features as
%   index:value pairs in increasing index order, values with 17 significant
%   digits so that kmread gives back exactly the same numbers.
%
%   X       d x n (full or sparse), one example per column; n x d with
%           'ObservationsIn', 'rows'.
%   labels  n numbers, or a cell of n numeric rows (multi-label lines "1,3").
%
%   Options (names and text values case-insensitive, char or string):
%   'ZeroBased'      false (default): row i of X is written as index i; true
%                    writes index i-1.
%   'ObservationsIn' 'columns' (default) or 'rows'.
%
%   Example:
%     kmwrite('train.txt', X, y);
%     [X2, y2] = kmread('train.txt');
%
%   See also kmread.

  zero_based = false;
  by_rows = false;
  if mod(numel(varargin), 2) ~= 0
    error('kernelbox:kmwrite', 'kmwrite: options come in name/value pairs');
  end
  for k = 1:2:numel(varargin)
    name = varargin{k};
    value = varargin{k + 1};
    if isa(name, 'string')
      name = char(name);
    end
    if isa(value, 'string')
      value = char(value);
    end
    if ~ischar(name)
      error('kernelbox:kmwrite', 'kmwrite: option names must be text (ZeroBased, ObservationsIn)');
    end
    switch lower(name)
      case 'zerobased'
        if (islogical(value) || isnumeric(value)) && isscalar(value) && (value == 0 || value == 1)
          zero_based = logical(value);
        else
          error('kernelbox:kmwrite', 'kmwrite: ZeroBased must be true or false');
        end
      case 'observationsin'
        if ischar(value) && any(strcmpi(value, {'columns', 'rows'}))
          by_rows = strcmpi(value, 'rows');
        elseif ~isempty(value)
          error('kernelbox:kmwrite', 'kmwrite: ObservationsIn must be ''columns'' or ''rows''');
        end
      otherwise
        error('kernelbox:kmwrite', 'kmwrite: unknown option ''%s'' (ZeroBased, ObservationsIn)', name);
    end
  end
  if ~(isnumeric(X) || islogical(X)) || ~ismatrix(X) || ~isreal(X)
    error('kernelbox:kmwrite', 'kmwrite: X must be a real matrix');
  end
  if by_rows
    X = X';
  end
  n = size(X, 2);
  if iscell(labels)
    text_labels = cell(n, 1);
    for k = 1:numel(labels)
      text_labels{k} = sprintf('%.17g,', labels{k});
      text_labels{k} = text_labels{k}(1:end - 1);
    end
  elseif isnumeric(labels) || islogical(labels)
    text_labels = [];
  else
    error('kernelbox:kmwrite', 'kmwrite: labels must be numbers or a cell of numeric rows');
  end
  if numel(labels) ~= n
    error('kernelbox:kmwrite', 'kmwrite: %d labels for %d examples (one per column of X; ''ObservationsIn'', ''rows'' for one per row)', ...
          numel(labels), n);
  end
  [i, j, v] = find(X);
  [j, order] = sort(j(:));
  i = i(order);
  v = double(v(order));
  i = i - zero_based;
  % One text piece per example: label, pairs, newline.
  counts = accumarray(j, 1, [n, 1]);
  pairs = '';
  if ~isempty(v)
    pairs = sprintf(' %d:%.17g', [i(:)'; v(:)']);
  end
  % Split the pairs' text at its spaces into the examples' pieces.
  spaces = find(pairs == ' ');
  bounds = [0; cumsum(counts)];
  [fid, reason] = fopen(file, 'w');
  if fid < 0
    error('kernelbox:kmwrite', 'kmwrite: cannot open %s: %s', file, reason);
  end
  closer = onCleanup(@() fclose(fid));
  spaces(end + 1) = numel(pairs) + 1;
  block = 65536;
  for first = 1:block:n
    last = min(n, first + block - 1);
    if isempty(text_labels)
      heads = strsplit(sprintf('%.17g\n', double(labels(first:last))), sprintf('\n'));
    else
      heads = text_labels(first:last)';
    end
    out = cell(1, 2 * (last - first + 1));
    for k = first:last
      out{2 * (k - first) + 1} = heads{k - first + 1};
      out{2 * (k - first) + 2} = [pairs(spaces(bounds(k) + 1):spaces(bounds(k + 1) + 1) - 1), sprintf('\n')];
    end
    fwrite(fid, [out{:}]);
  end
end
