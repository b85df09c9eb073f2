function f = svm_libsvm_decision(modelfile, X, ker, arg)
% SVM_LIBSVM_DECISION  Decision values of a two-class svm-train model at the columns of X.
%
%   f = svm_libsvm_decision(MODELFILE, X, KER, ARG) returns the 1 x n values
%   sum(coef .* k(sv, x)) - rho of the model (see svm_libsvm_model), the kernel
%   KER/ARG computed by plain_kernel, signed so that f >= 0 means label 1.
  m = svm_libsvm_model(modelfile);
  sv = zeros(rows(X), columns(m.sv));
  sv(1:rows(m.sv), :) = m.sv;
  f = (m.coef' * plain_kernel(sv, X, ker, arg) - m.rho) * (3 - 2 * m.labels(1));
end
