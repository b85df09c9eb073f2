function [dual, secs, out] = svm_libsvm_train(X, labels, ker, arg, C, e)
% SVM_LIBSVM_TRAIN  Trains LIBSVM's svm-train (C-SVC) on the same problem as seqtrain.
%
%   [DUAL, SECS] = svm_libsvm_train(X, LABELS, KER, ARG, C, E) writes the d x n data X
%   with labels 1/2 to a temporary file in svm-train's sparse format, runs
%   svm-train with the kernel KER ('linear', 'poly' or 'rbf') matched to ARG as
%   seqtrain reads it, box bound C and stopping tolerance E, and returns the
%   dual objective sum(alpha) - alpha'*H*alpha/2 at its optimum (svm-train
%   prints the minimised objective, the negation of this) and the seconds
%   svm-train ran.
  switch ker
    case 'linear'
      kopt = '-t 0';
    case 'poly'    % (u'v + arg(2))^arg(1)
      kopt = sprintf('-t 1 -g 1 -r %.17g -d %d', arg(2), arg(1));
    case 'rbf'     % exp(-|u-v|^2/(2 sigma^2))
      kopt = sprintf('-t 2 -g %.17g', 1 / (2 * arg(1)^2));
    otherwise
      error('svm_libsvm_train: unsupported kernel %s', ker);
  end
  base = tempname();
  datafile = [base '.txt'];
  modelfile = [base '.model'];
  fid = fopen(datafile, 'w');
  [d, n] = size(X);
  fmt = [repmat('%d:%.17g ', 1, d) '\n'];
  idx = repmat((1:d)', 1, n);
  body = sprintf(fmt, [idx(:)'; X(:)']);
  lines = strsplit(body(1:end-1), "\n");
  for i = 1:n
    fprintf(fid, '%d %s\n', labels(i), lines{i});
  end
  fclose(fid);
  cmd = sprintf('svm-train -s 0 %s -c %.17g -e %.17g %s %s', kopt, C, e, datafile, modelfile);
  t0 = tic();
  [status, out] = system(cmd);
  secs = toc(t0);
  unlink(datafile);
  if exist(modelfile, 'file')
    unlink(modelfile);
  end
  if status != 0
    error('svm_libsvm_train: svm-train failed: %s', out);
  end
  tok = regexp(out, 'obj = ([-+0-9.eE]+)', 'tokens', 'once');
  dual = -str2double(tok{1});
end
