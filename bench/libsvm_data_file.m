function libsvm_data_file(file, X, labels)
% LIBSVM_DATA_FILE  Writes the d x n data X with its n LABELS to FILE in svm-train's sparse format.
  [d, n] = size(X);
  idx = repmat((1:d)', 1, n);
  fid = fopen(file, 'w');
  fprintf(fid, ['%.17g' repmat(' %d:%.17g', 1, d) '\n'], [double(labels(:))'; reshape([idx(:)'; X(:)'], 2 * d, n)]);
  fclose(fid);
end
