function [pred, prob, secs] = svm_libsvm_predict(modelfile, X, probability)
% SVM_LIBSVM_PREDICT  Classifies the d x n data X with svm-predict and the model in MODELFILE.
%
%   [PRED, PROB, SECS] = svm_libsvm_predict(MODELFILE, X, PROBABILITY): PRED the
%   1 x n labels, SECS the seconds svm-predict ran.  With PROBABILITY true it
%   runs svm-predict -b 1 (the model must have been trained with -b 1): PRED are
%   then the labels of highest probability and PROB the m x n class
%   probabilities, rows in ascending label order.
  datafile = [tempname() '.txt'];
  outfile = [datafile '.out'];
  libsvm_data_file(datafile, X, zeros(1, columns(X)));
  t0 = tic();
  [status, out] = system(sprintf('svm-predict -b %d %s %s %s', probability, datafile, modelfile, outfile));
  secs = toc(t0);
  unlink(datafile);
  if status != 0
    error('svm_libsvm_predict: svm-predict failed: %s', out);
  end
  fid = fopen(outfile);
  header = fgetl(fid);
  fclose(fid);
  values = dlmread(outfile, ' ', probability, 0);
  unlink(outfile);
  pred = values(:, 1)';
  prob = [];
  if probability
    [~, order] = sort(str2double(strsplit(strtrim(header))(2:end)));
    prob = values(:, 1 + order)';
  end
end
