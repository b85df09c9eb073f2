% Every plug-in, called with each argument in turn replaced by an array of
% another class or shape, and with every count of arguments and results, ends
% with a result or an error: never a crash of the host.

%!function run_fuzz(name, args)
%!  odd = {@sin, {1, 2}, struct('a', 1), 'abc', true(2, 2), int32([1 2]), ...
%!         sparse([1 0; 0 2]), [1+2i 3], [], zeros(0, 3), NaN, Inf, -1, uint16([1 2])};
%!  for p = 1:numel(args)
%!    for w = 1:numel(odd)
%!      a = args;
%!      a{p} = odd{w};
%!      for nout = 0:7
%!        try
%!          out = cell(1, nout);
%!          [out{:}] = feval(name, a{:});
%!        catch
%!        end
%!      end
%!    end
%!  end
%!  for m = 0:numel(args) + 1
%!    a = args(1:min(m, numel(args)));
%!    if m > numel(args)
%!      a{end+1} = 1;
%!    end
%!    try
%!      feval(name, a{:});
%!    catch
%!    end
%!  end
%!endfunction

%!shared H
%! H = [2 1; 1 2];
%!test run_fuzz('kernel', {randn(2, 3), 'rbf', 1});
%!test run_fuzz('kernel', {randn(2, 3), randn(2, 2), 'poly', [2 1]});
%!test run_fuzz('featmap', {randn(2, 3), [1; 2], 0, randn(2, 2), 'linear', 0});
%!test run_fuzz('selfsim', {randn(2, 3), 'sigmoid', [1 0]});
%!test run_fuzz('seqtrain', {randn(2, 4), [1 1 2 2], 'rbf', 1, 10, 1e-3, 1e-3, zeros(4, 1), 0});
%!test run_fuzz('dualtrain', {randn(2, 4), [1 1 2 2], 'rbf', 1, 10, 1e-3, 1e-3, zeros(4, 1), 0, 0});
%!test run_fuzz('regtrain', {randn(2, 4), [0.5 1 -1 2], 'rbf', 1, 10, 0.1, 1e-3});
%!test run_fuzz('novtrain', {randn(2, 4), 'rbf', 1, 0.5, 1e-3});
%!test run_fuzz('pairtrain', {randn(2, 6), [1 2 3 1 2 3], 'rbf', 1, 10, 1e-3, 1e-3, 2});
%!test run_fuzz('rbfmap', {randn(2, 4), 'nystrom', randn(2, 3), 1, randn(2, 3)});
%!test run_fuzz('rbfmap', {randn(2, 4), 'fourier', randn(2, 3), [0 1 2]});
%!test run_fuzz('lintrain', {randn(1, 4), [1 1 2 2], 10, 1e-3, 1e-3});
%!test run_fuzz('widetrain', {randn(2, 4), [1 1 2 2], 'l1svm', [1 2], 0.1, 1, 3});
%!test run_fuzz('kmparse', {uint8(sprintf('1 qid:2 1:0.5\n-1,3 2:3 # c\n')), -1, 4, 1});
%!test run_fuzz('neighvote', {randn(2, 3), randn(2, 4), [1 2 1 2], 1});
%!test run_fuzz('hullgap', {H, [0 0], [1 2], 'mdm', 10, 0, 0, Inf, 0});
%!test run_fuzz('posfit', {H, [-1 -1], 'sca', 10, 0, 0, 0, 0});
%!test run_fuzz('boxqp', {H, [-1 -1], 1, 'sca', 10, 0, 0, 0, 0, [0 0], [-1 -1]});
%!test run_fuzz('simplexqp', {H, [-1 -1], 1, uint16([1 1]), [0 0], 10, 0, 0, 0});
%!test run_fuzz('pairstep', {H, [-1 -1], [1 -1], 0, [0 0], [1 1], [0 0], [-1 -1], 10, 1e-3, 0});
