function D = svm_dual_objective(X, labels, ker, arg, alpha)
% SVM_DUAL_OBJECTIVE  sum(alpha) - alpha'*H*alpha/2 with H = (y*y').*K, y = 3 - 2*labels,
% the kernel matrix K computed in plain Octave (independent of the plug-ins).
% Only the columns of non-zero multipliers enter, so large sets with few
% support vectors need no n x n matrix.
  sv = alpha(:) != 0;
  y = 3 - 2 * labels(:);
  ay = alpha(sv) .* y(sv);
  Xs = X(:, sv);
  if issparse(X)   % blocks of 1000 support vectors bound the kernel table
    q = 0;
    for k = 1:1000:columns(Xs)
      b = k:min(k + 999, columns(Xs));
      q += ay(b)' * (plain_kernel(Xs(:, b), Xs, ker, arg) * ay);
    end
    D = sum(alpha) - 0.5 * q;
  else
    D = sum(alpha) - 0.5 * ay' * plain_kernel(Xs, Xs, ker, arg) * ay;
  end
end
