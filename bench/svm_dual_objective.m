function D = svm_dual_objective(X, labels, ker, arg, alpha)
% SVM_DUAL_OBJECTIVE  sum(alpha) - alpha'*H*alpha/2 with H = (y*y').*K, y = 3 - 2*labels,
% the kernel matrix K computed in plain Octave (independent of the plug-ins).
  y = 3 - 2 * labels(:);
  switch ker
    case 'linear'
      K = X' * X;
    case 'poly'
      K = (X' * X + arg(2)) .^ arg(1);
    case 'rbf'
      sq = sum(X .^ 2, 1);
      K = exp(-max(sq' + sq - 2 * (X' * X), 0) / (2 * arg(1)^2));
  end
  ay = alpha(:) .* y;
  D = sum(alpha) - 0.5 * ay' * K * ay;
end
