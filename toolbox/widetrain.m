% WIDETRAIN  Trains a linear two-class SVM or logistic regression by dual coordinate descent.
%
%   [w, bias, stats, alpha] = widetrain(X, I, loss, C, eps, B, seed)
%
%   The linear machine f(x) = w'*x + bias for wide or large data, full or
%   sparse: each step changes one dual variable and w with it, so a pass over
%   the examples costs one read of X (its non-zeros when X is sparse) and no
%   kernel matrix is ever made.  Use it where dualtrain with the linear kernel
%   is slow (many examples, many features); use dualtrain for other kernels.
%
%   Arguments (C and the later ones are optional and positional; [] for eps
%   or B keeps its default):
%     X     d x n training data, one example per column; full or sparse
%           (sparse data is read in place, never made full), double or, when
%           full, single (its values are used as they are, in half the
%           memory of doubles).
%     I     n labels: 1 (positive class) and 2 (negative), or 1 and -1.
%     loss  'l1svm' (hinge loss), 'l2svm' (squared hinge loss) or
%           'logistic' (logistic regression).
%     C     penalty (default 1): a scalar, or [C1 C2] for the positive and
%           the negative class.
%     eps   stopping tolerance (default 0.1): training ends when the spread
%           of the dual's projected gradient over a pass, max - min, is at
%           most eps (the rule of liblinear-train -s 3, 1 and 7 at its -e).
%     B     value of a constant feature appended to every example (default
%           1); the bias is its weight times B, regularized with w.  B <= 0
%           trains without a bias (bias = 0).
%     seed  seed of the random order of the examples in each pass (default
%           1); a seed gives the same results on every machine.
%
%   The problem, with y = +1 for the positive class and -1 for the other, and
%   v = [w; bias/B] and z = [x; B] (v = w, z = x without a bias feature):
%     min 0.5*v'*v + sum_i C_i * loss(y_i * v'*z_i)
%   with loss(m) = max(0, 1 - m), max(0, 1 - m)^2 or log(1 + exp(-m)).
%
%   Results:
%     w      d x 1 weights.
%     bias   the bias: class 1 (positive) where w'*x + bias >= 0.
%     stats  a struct: iterations (passes over the examples), primal (the
%            objective above), dual (the dual objective, at most primal; the
%            gap closes as eps falls), violation (the final spread), capped
%            (true when 1000 passes ended the run before eps was met).
%     alpha  n x 1 dual variables: v = sum_i alpha_i * y_i * z_i.
%
%   Algorithm: dual coordinate descent over a random permutation of the
%   examples each pass, with shrinking of variables stuck at a bound (Hsieh,
%   Chang, Lin, Keerthi and Sundararajan, "A dual coordinate descent method for
%   large-scale linear SVM", ICML 2008); for the logistic loss the dual
%   coordinate descent of Yu, Huang and Lin ("Dual coordinate descent methods
%   for logistic regression and maximum entropy models", Machine Learning 85,
%   2011), each one-variable problem solved by a safeguarded Newton method.
%   It runs on one core; results do not depend on threads or vector units.
%
%   Messages: "Not enough input arguments.", "Too many input arguments.",
%   "Input X must be a real double or single matrix.", "Input I must be a real full
%   double vector with one label per column of X.", "Input loss must be a
%   string.", "Unknown loss: use 'l1svm', 'l2svm' or 'logistic'.", "Input C
%   must be a real full double scalar or two values, one per class.", "Input
%   C must be finite and positive.", "Input eps must be a finite positive
%   scalar.", "Input B must be a finite scalar.", "Input seed must be a
%   finite scalar.", "Input X must not contain NaN or Inf.", "Input I must not
%   contain NaN or Inf.", "Input I must hold only labels 1 and 2, or 1 and
%   -1.", "Not enough memory.".
%
%   Example:
%     X = [randn(2,500)+1, randn(2,500)-1];  I = [ones(1,500), 2*ones(1,500)];
%     [w, bias, stats] = widetrain(X, I, 'l2svm', 1);
%     accuracy = mean((w'*X + bias >= 0) == (I == 1))
%
%   See also DUALTRAIN, LINTRAIN, KMTRAIN.

%!test
%! % two points: the hinge loss optimum by hand, and full equals sparse
%! [w, b, st] = widetrain([1 -1], [1 2], 'l1svm', 10, 1e-6, 0);
%! assert([w b], [1 0], 1e-9);
%! assert(st.primal, 0.5, 1e-9);
%! X = sprandn(30, 200, 0.1);  I = 1 + (rand(1, 200) > 0.5);
%! for loss = {'l1svm', 'l2svm', 'logistic'}
%!   [w1, b1, s1] = widetrain(X, I, loss{1}, [1 3], 1e-3, 1, 5);
%!   [w2, b2, s2] = widetrain(full(X), 3 - 2*I, loss{1}, [1 3], 1e-3, 1, 5);
%!   assert(isequal(w1, w2) && b1 == b2 && isequal(s1, s2));
%! end
%!error <Unknown loss> widetrain([1 2], [1 2], 'hinge')
%!error <Input C must be finite and positive.> widetrain([1 2], [1 2], 'l1svm', 0)
%!error <Input X must not contain NaN or Inf.> widetrain([1 NaN], [1 2], 'l2svm')
%!error <Input I must hold only labels> widetrain([1 2], [1 3], 'l2svm')
%!error <one label per column> widetrain([1 2], [1 2 1], 'l2svm')
