function [classes, y, n] = kmlabels(labels, who)
% KMLABELS  The classes of a label list of any kind, for kmtrain and kmgrid.
%
%   [classes, y, n] = kmlabels(labels, who)
%
%   labels  numeric or logical values (finite), a char matrix (one label a
%           row), a cell array of strings, a string array or a categorical
%           array.
%   classes the m distinct labels, sorted, in the type of labels: an m x 1
%           array (numeric, logical, cell, string, categorical) or an m-row
%           char matrix.
%   y       n x 1 class numbers 1..m: labels(i) is classes(y(i)).
%   n       the number of labels (rows of a char matrix, elements otherwise).
%   who     the caller's name for the messages.
%
%   Message: "WHO: labels must hold numbers, logical values, a char matrix (one
%   label a row), a cell array of strings, a string array or a categorical
%   array, with no missing or non-finite value."

  bad = false;
  if ischar(labels)
    n = size(labels, 1);
    [names, ~, y] = unique(cellstr(labels));
    classes = char(names);
  elseif iscellstr(labels)
    n = numel(labels);
    [classes, ~, y] = unique(labels(:));
  elseif (isnumeric(labels) || islogical(labels)) && isreal(labels)
    n = numel(labels);
    bad = ~all(isfinite(double(labels(:))));
    [classes, ~, y] = unique(labels(:));
  elseif isstring(labels)
    n = numel(labels);
    bad = any(ismissing(labels(:)));
    [classes, ~, y] = unique(labels(:));
  elseif isa(labels, 'categorical')
    n = numel(labels);
    bad = any(isundefined(labels(:)));
    [classes, ~, y] = unique(labels(:));
  else
    bad = true;
  end
  if bad
    error(['%s: labels must hold numbers, logical values, a char matrix (one label a row), a cell array of ' ...
           'strings, a string array or a categorical array, with no missing or non-finite value.'], who);
  end
  y = y(:);
end
