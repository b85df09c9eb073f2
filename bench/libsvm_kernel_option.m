function kopt = libsvm_kernel_option(ker, arg)
% LIBSVM_KERNEL_OPTION  svm-train's kernel options for the toolbox's kernel KER and its argument ARG.
  switch ker
    case 'linear'
      kopt = '-t 0';
    case 'poly'    % (u'v + arg(2))^arg(1)
      kopt = sprintf('-t 1 -g 1 -r %.17g -d %d', arg(2), arg(1));
    case 'rbf'     % exp(-|u-v|^2/(2 sigma^2))
      kopt = sprintf('-t 2 -g %.17g', 1 / (2 * arg(1)^2));
    case 'sigmoid' % tanh(arg(1) u'v + arg(2))
      kopt = sprintf('-t 3 -g %.17g -r %.17g', arg(1), arg(2));
    otherwise
      error('libsvm_kernel_option: unsupported kernel %s', ker);
  end
end
