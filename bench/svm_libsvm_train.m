function [dual, secs, out, iters] = svm_libsvm_train(X, labels, ker, arg, C, e, modelfile, options)
% SVM_LIBSVM_TRAIN  Trains LIBSVM's svm-train (C-SVC) on the same problem as seqtrain.
%
%   [DUAL, SECS] = svm_libsvm_train(X, LABELS, KER, ARG, C, E) writes the d x n data X
%   with labels 1/2 to a temporary file in svm-train's sparse format, runs
%   svm-train with the kernel KER ('linear', 'poly', 'rbf' or 'sigmoid') matched to ARG as
%   seqtrain reads it, box bound C and stopping tolerance E, and returns the
%   dual objective sum(alpha) - alpha'*H*alpha/2 at its optimum (svm-train
%   prints the minimised objective, the negation of this) and the seconds
%   svm-train ran.  With more than two classes DUAL holds the objective of every
%   class pair, in svm-train's order (classes in order of first appearance).
%   svm_libsvm_train(..., MODELFILE, OPTIONS) keeps the model in MODELFILE and
%   passes the further svm-train OPTIONS (e.g. '-b 1'); with MODELFILE '' the
%   model goes to a temporary file that is removed, so only OPTIONS (e.g.
%   '-m 256' or '-v 5') are added.  OUT is svm-train's console output and
%   ITERS the iteration count it printed (#iter = N), one per class pair or
%   cross-validation fold.
  kopt = libsvm_kernel_option(ker, arg);
  base = tempname();
  datafile = [base '.txt'];
  keep = nargin >= 7 && ~isempty(modelfile);
  if ~keep
    modelfile = [base '.model'];
  end
  if nargin < 8
    options = '';
  end
  libsvm_data_file(datafile, X, labels);
  cmd = sprintf('svm-train -s 0 %s -c %.17g -e %.17g %s %s %s', kopt, C, e, options, datafile, modelfile);
  t0 = tic();
  [status, out] = system(cmd);
  secs = toc(t0);
  unlink(datafile);
  if ~keep && exist(modelfile, 'file')
    unlink(modelfile);
  end
  if status != 0
    error('svm_libsvm_train: svm-train failed: %s', out);
  end
  tok = regexp(out, 'obj = ([-+0-9.eE]+)', 'tokens');
  dual = -str2double([tok{:}]);
  tok = regexp(out, '#iter = (\d+)', 'tokens');
  iters = str2double([tok{:}]);
end
