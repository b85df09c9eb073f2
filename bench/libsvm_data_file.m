function libsvm_data_file(file, X, labels)
% LIBSVM_DATA_FILE  Writes the d x n data X with its n LABELS to FILE in svm-train's sparse format.
%
%   Dense X lists every coordinate of every example; sparse X lists only the
%   non-zeros of each column (in ascending rows), one example a line.
  [d, n] = size(X);
  fid = fopen(file, 'w');
  if issparse(X)
    [r, c, v] = find(X);
    last = [0; cumsum(full(sum(X != 0, 1)))'];
    labels = double(labels(:));
    pairs = [r'; v'];
    for j = 1:n
      fprintf(fid, '%.17g', labels(j));
      if last(j + 1) > last(j)   % an empty format argument would still print the format once
        fprintf(fid, ' %d:%.17g', pairs(:, last(j) + 1:last(j + 1)));
      end
      fprintf(fid, '\n');
    end
  else
    idx = repmat((1:d)', 1, n);
    fprintf(fid, ['%.17g' repmat(' %d:%.17g', 1, d) '\n'], [double(labels(:))'; reshape([idx(:)'; X(:)'], 2 * d, n)]);
  end
  fclose(fid);
end
