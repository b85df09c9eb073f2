% widetrain against the peers that solve the same problems: liblinear-train
% (-s 3, 1 and 7 with -B 1, the same C and -e) and scikit-learn's LinearSVC and
% LogisticRegression; the primal objective of each peer's w is computed here.

%!function [X, y, Xt, yt] = two_classes(d, n)
%!  rand('seed', 11);  randn('seed', 11);
%!  w = randn(d, 1);
%!  X = randn(d, n) .* (rand(d, n) < 0.3);  Xt = randn(d, 1000) .* (rand(d, 1000) < 0.3);
%!  y = sign(w' * X + 0.7 * randn(1, n) + 0.3);  y(y == 0) = 1;
%!  yt = sign(w' * Xt + 0.7 * randn(1, 1000) + 0.3);  yt(yt == 0) = 1;
%!endfunction

%!function P = primal(loss, w, b, X, y, C)
%!  m = y .* (w' * X + b);
%!  switch loss
%!    case 'l1svm', L = max(0, 1 - m);
%!    case 'l2svm', L = max(0, 1 - m) .^ 2;
%!    otherwise, L = log1p(exp(-m));
%!  end
%!  P = 0.5 * (w' * w + b ^ 2) + C * sum(L);
%!endfunction

%!function [w, b] = peer_liblinear(type, X, y, C, e)
%!  dir = tempname();  mkdir(dir);
%!  data = fullfile(dir, 'train');  model = fullfile(dir, 'model');
%!  fid = fopen(data, 'w');
%!  for i = 1:columns(X)
%!    r = find(X(:, i))';
%!    fprintf(fid, '%d', y(i));  fprintf(fid, ' %d:%.17g', [r; full(X(r, i))']);  fprintf(fid, '\n');
%!  end
%!  fclose(fid);
%!  status = system(sprintf('liblinear-train -q -s %d -c %.17g -e %.17g -B 1 %s %s', type, C, e, data, model));
%!  assert(status, 0);
%!  txt = fileread(model);
%!  first = sscanf(txt(strfind(txt, 'label') + 5:end), '%d', 1);
%!  v = sscanf(txt(strfind(txt, sprintf('w\n')) + 2:end), '%f');
%!  v = v * first;  % the model's weights favour its first label
%!  w = v(1:end - 1);  b = v(end);
%!  confirm_recursive_rmdir(false, 'local');  rmdir(dir, 's');
%!endfunction

%!function [w, b] = peer_sklearn(loss, X, y, C, e)
%!  file = tempname();  fid = fopen(file, 'w');
%!  fwrite(fid, [rows(X); columns(X); full(X(:)); y(:)], 'double');  fclose(fid);
%!  [status, out] = system(sprintf('/usr/bin/python3 %s %s %s %.17g %.17g', ...
%!                                 fullfile('tests', 'octave', 'sklearn_linear_peer.py'), file, loss, C, e));
%!  delete(file);
%!  assert(status, 0, out);
%!  v = sscanf(out, '%f');  w = v(1:end - 1);  b = v(end);
%!endfunction

%!test
%! % the three losses against liblinear-train at a tight tolerance: objectives
%! % within 1e-4, the same predictions, and a dual below the primal
%! [X, y, Xt, yt] = two_classes(40, 1500);
%! cases = {'l2svm', 1, 0.3; 'l1svm', 3, 0.05; 'logistic', 7, 0.3};
%! for k = 1:rows(cases)
%!   [loss, type, C] = cases{k, :};
%!   [w, b, st] = widetrain(sparse(X), y, loss, C, 1e-4);
%!   [wp, bp] = peer_liblinear(type, X, y, C, 1e-4);
%!   P = primal(loss, w, b, X, y, C);  Pp = primal(loss, wp, bp, X, y, C);
%!   assert(abs(st.primal - P) <= 1e-9 * P, loss);
%!   assert(abs(P - Pp) <= 1e-4 * Pp, loss);
%!   assert(st.dual <= st.primal && st.primal - st.dual <= 1e-4 * P, loss);
%!   assert(mean(sign(w' * Xt + b) == sign(wp' * Xt + bp)) >= 0.995, loss);
%!   assert(~st.capped && st.violation <= 1e-4, loss);
%! end

%!test
%! % against scikit-learn, with per-class C: the peer fits the same problem
%! % with C for both classes, so the call here takes [C C]
%! [X, y, Xt] = two_classes(30, 1200);
%! for c = {'l2svm', 'l1svm', 'logistic'}
%!   loss = c{1};
%!   [w, b] = widetrain(X, y, loss, [0.2 0.2], 1e-5);
%!   [wp, bp] = peer_sklearn(loss, X, y, 0.2, 1e-5);
%!   P = primal(loss, w, b, X, y, 0.2);  Pp = primal(loss, wp, bp, X, y, 0.2);
%!   assert(abs(P - Pp) <= 1e-4 * Pp, loss);
%!   assert(mean(sign(w' * Xt + b) == sign(wp' * Xt + bp)) >= 0.995, loss);
%! end

%!test
%! % per-class C weighs each class's losses; no bias feature gives bias 0;
%! % a seed repeats its results and another seed reaches the same optimum
%! [X, y] = two_classes(10, 400);
%! [w, b, st] = widetrain(X, (3 - y) / 2, 'l2svm', [0.5 2], 1e-6, 1, 7);
%! m = y .* (w' * X + b);  Cs = 0.5 + 1.5 * (y < 0);
%! assert(st.primal, 0.5 * (w' * w + b ^ 2) + sum(Cs .* max(0, 1 - m) .^ 2), 1e-9 * st.primal);
%! [w2, b2, st2] = widetrain(X, (3 - y) / 2, 'l2svm', [0.5 2], 1e-6, 1, 7);
%! assert(isequal([w; b], [w2; b2]) && isequal(st, st2));
%! [w3, b3, st3] = widetrain(X, (3 - y) / 2, 'l2svm', [0.5 2], 1e-6, 1, 8);
%! assert(~isequal(w, w3) && abs(st3.primal - st.primal) <= 1e-6 * st.primal);
%! [w0, b0, s0] = widetrain(X, y, 'logistic', 1, 1e-4, 0);
%! assert(b0 == 0 && abs(s0.primal - primal('logistic', w0, 0, X, y, 1)) <= 1e-9 * s0.primal);

%!test
%! % single X is read as its values: the bits of its double copy, for every
%! % loss, and far fewer bytes; full and sparse storage give the same bits
%! [X, y] = two_classes(21, 300);
%! Xs = single(X);
%! for c = {'l1svm', 'l2svm', 'logistic'}
%!   [w1, b1, s1, a1] = widetrain(Xs, y, c{1}, 2, 1e-4);
%!   [w2, b2, s2, a2] = widetrain(double(Xs), y, c{1}, 2, 1e-4);
%!   [w3, b3, s3, a3] = widetrain(sparse(double(Xs)), y, c{1}, 2, 1e-4);
%!   assert(isequal({w1, b1, s1, a1}, {w2, b2, s2, a2}, {w3, b3, s3, a3}), c{1});
%! end

%!error <Not enough input arguments.> widetrain(1, 1)
%!error <Input X must be a real double or single matrix.> widetrain(int8([1 2]), [1 2], 'l1svm')
%!error <Input loss must be a string.> widetrain([1 2], [1 2], 1)
%!error <two values, one per class> widetrain([1 2], [1 2], 'l1svm', [1 2 3])
%!error <Input eps must be a finite positive scalar.> widetrain([1 2], [1 2], 'l1svm', 1, -1)
%!error <Input B must be a finite scalar.> widetrain([1 2], [1 2], 'l1svm', 1, [], Inf)
%!error <Input X must not contain NaN or Inf.> widetrain(sparse([1 Inf]), [1 2], 'l1svm')
%!error <Input X must not contain NaN or Inf.> widetrain(single([1 NaN]), [1 2], 'l1svm')
%!error <Input I must not contain NaN or Inf.> widetrain([1 2], [1 NaN], 'l1svm')
