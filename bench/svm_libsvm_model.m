function m = svm_libsvm_model(modelfile, X)
% SVM_LIBSVM_MODEL  Reads a two-class svm-train model file.
%
%   m = svm_libsvm_model(MODELFILE): m.sv the d x nsv support vectors (stored
%   with 8 significant digits; d is the highest feature index), m.coef their
%   nsv x 1 coefficients y*alpha (full precision), m.rho and m.labels (the
%   first label is the class of positive decision values).
%   m = svm_libsvm_model(MODELFILE, X) with the d x n training data X also
%   gives m.alpha, the n x 1 multipliers of the training examples: each
%   support vector is matched to the nearest column of X.  From these, with X
%   itself, the dual objective is free of svm-train's single-precision kernel
%   cache, which limits the objective it prints to about 1e-8 relative.
%   With sparse X, m.sv is sparse too, with rows(X) rows.
  text = strsplit(fileread(modelfile), "\n");
  at = find(strcmp(strtrim(text), 'SV'), 1);
  header = text(1:at - 1);
  m.rho = str2double(field(header, 'rho'));
  m.labels = str2double(strsplit(field(header, 'label')));
  svs = text(at + 1:end);
  svs = svs(~cellfun(@isempty, strtrim(svs)));
  m.coef = zeros(numel(svs), 1);
  if nargin > 1 && issparse(X)
    % Sparse training data: the support vectors as a sparse rows(X) x nsv matrix.
    cells = cell(2, numel(svs));
    for k = 1:numel(svs)
      v = sscanf(strrep(svs{k}, ':', ' '), '%f');
      m.coef(k) = v(1);
      cells{1, k} = v(2:2:end);
      cells{2, k} = v(3:2:end);
    end
    cols = repelem(1:numel(svs), cellfun(@numel, cells(1, :)));
    m.sv = sparse(vertcat(cells{1, :}), cols(:), vertcat(cells{2, :}), rows(X), numel(svs));
  else
    m.sv = zeros(0, numel(svs));
    for k = 1:numel(svs)
      v = sscanf(strrep(svs{k}, ':', ' '), '%f');
      m.coef(k) = v(1);
      m.sv(v(2:2:end), k) = v(3:2:end);
    end
  end
  if nargin > 1
    if issparse(X)
      sv = m.sv;
    else
      sv = zeros(rows(X), columns(m.sv));
      sv(1:rows(m.sv), :) = m.sv;
    end
    at = zeros(columns(sv), 1);
    sq = full(sum(X .^ 2, 1));
    for k = 1:500:columns(sv)   % blocks of support vectors bound the distance table
      b = k:min(k + 499, columns(sv));
      [~, at(b)] = min(full(sum(sv(:, b) .^ 2, 1))' + sq - 2 * full(sv(:, b)' * X), [], 2);
    end
    m.alpha = zeros(columns(X), 1);
    m.alpha(at) = abs(m.coef);
  end
end

function v = field(header, name)
  line = header{strncmp(header, [name ' '], numel(name) + 1)};
  v = strtrim(line(numel(name) + 2:end));
end
