function bench_linear(scale)
% BENCH_LINEAR  widetrain and the approximate rbf machine against liblinear-train and scikit-learn.
%
%   bench_linear(scale) runs every row at scale times its full size (default
%   1): tf-idf documents (200,000 x 50,000 words, made as in bench_sparse),
%   dense data (100,000 x 100), the approximate rbf machine against the
%   exact dualtrain machine (50,000 x 10, the accuracy difference in points),
%   and the approximate rbf machine (200,000 x 10
%   with 1,000 features against scikit-learn's Nystroem + LinearSVC, then
%   1,000,000 x 10 alone: the peer's features and liblinear's copy of them
%   would take some 24 GB there).  A row the memory check refuses prints
%   the message.
%   liblinear-train runs as a process on a file written beforehand (its time
%   includes reading the file); scikit-learn's time is its fit alone.  Each
%   row prints seconds, iterations (passes), the primal objective, held-out
%   accuracy and Octave's peak memory so far.
if nargin < 1
  scale = 1;
end
here = fileparts(mfilename('fullpath'));
addpath(here);
printf('%-34s %9s %9s %9s %6s %6s %14s %8s %8s\n', 'case', 'ours s', 'liblin s', 'sklearn s', 'ratio', 'iter', ...
       'objective', 'acc', 'peak MB');
n = round(200000 * scale);
model = topic_model(50000, 1);
[X, L] = documents(model, n, 2);
[Xt, Lt] = documents(model, round(n / 4), 3);
y = 3 - 2 * L;  yt = 3 - 2 * Lt;
file = peer_file(here, X, y, Xt, yt);
for c = {'l2svm', 1, 1; 'l1svm', 3, 1; 'logistic', 7, 1}'
  row(sprintf('tf-idf %dx%d %s', n, 50000, c{1}), X, y, Xt, yt, c{1}, c{2}, c{3}, file, here);
end
randn('state', 4);
nd = round(100000 * scale);
w = randn(100, 1);
Xd = randn(100, nd);  yd = sign(w' * Xd + 2 * randn(1, nd));  yd(yd == 0) = 1;
Xdt = randn(100, 20000);  ydt = sign(w' * Xdt + 2 * randn(1, 20000));  ydt(ydt == 0) = 1;
row(sprintf('dense %dx100 l2svm', nd), Xd, yd, Xdt, ydt, 'l2svm', 1, 1, peer_file(here, Xd, yd, Xdt, ydt), here);
exact_row(round(50000 * scale));
approx_row(round(200000 * scale), here, true);
approx_row(round(1000000 * scale), here, false);
end

function row(name, X, y, Xt, yt, loss, type, C, file, here)
tic;
[w, b, st] = widetrain(X, y, loss, C, 0.1);
t = toc;
acc = mean(sign(w' * Xt + b) == yt);
svm = [file '.svm'];
tic;
system(sprintf('liblinear-train -q -s %d -c %g -e 0.1 -B 1 %s %s.model', type, C, svm, file));
tl = toc;
[status, out] = system(sprintf('/usr/bin/python3 %s fit %s %s %g 0.1', fullfile(here, 'sklearn_linear.py'), ...
                               file, loss, C));
v = sscanf(out, '%f');
if status ~= 0 || numel(v) < 3
  v = [NaN NaN NaN];
end
printf('%-34s %9.3f %9.3f %9.3f %6.2f %6d %14.6g %8.4f %8.0f\n', name, t, tl, v(1), t / min(tl, v(1)), ...
       st.iterations, st.primal, acc, peak_mb());
printf('%-34s %9s %9s %9s %6s %6d %14s %8.4f\n', '  (scikit-learn iterations, acc)', '', '', '', '', v(2), '', v(3));
end

function exact_row(n)
% The approximate machine against the exact dualtrain machine on the same
% data: held-out accuracy within half a point is the goal.
randn('state', 6);
X = randn(10, n);  I = 1 + (sum(X(1:3, :) .^ 2, 1) + 0.8 * randn(1, n) > 3);
Xt = randn(10, 20000);  It = 1 + (sum(Xt(1:3, :) .^ 2, 1) + 0.8 * randn(1, 20000) > 3);
tic;
model = kmtrain_linear(X, I, 1, struct('approximation', 'nystrom', 'dimension', 1000, 'sigma', 3));
t = toc;
acc = mean(kmpredict_linear(model, Xt) == It);
tic;
[a, b] = dualtrain(X, I, 'rbf', 3, 1);
te = toc;
exact = mean((featmap(Xt, a .* (3 - 2 * I'), b, X, 'rbf', 3) >= 0) == (It == 1));
printf('%-34s %9.3f %9s %9s %6.2f %6d %14.6g %8.4f %8.0f\n', sprintf('nystrom %dx10 vs exact', n), t, '-', '-', ...
       t / te, model.stats(1).iterations, model.stats(1).primal, acc, peak_mb());
printf('%-34s %9.3f %9s %9s %6s %6s %14s %8.4f  (difference %.2f points)\n', '  (exact dualtrain s, acc)', te, '', '', ...
       '', '', '', exact, 100 * (exact - acc));
end

function approx_row(n, here, with_peer)
randn('state', 5);
X = randn(10, n);  I = 1 + (sum(X(1:3, :) .^ 2, 1) + 0.8 * randn(1, n) > 3);
Xt = randn(10, 20000);  It = 1 + (sum(Xt(1:3, :) .^ 2, 1) + 0.8 * randn(1, 20000) > 3);
tic;
try
  model = kmtrain_linear(X, I, 1, struct('approximation', 'nystrom', 'dimension', 1000, 'sigma', 3));
catch err
  printf('%-34s %s\n', sprintf('nystrom %dx10, 1000 features', n), err.message);
  return;
end
t = toc;
acc = mean(kmpredict_linear(model, Xt) == It);
if ~with_peer
  printf('%-34s %9.3f %9s %9s %6s %6d %14.6g %8.4f %8.0f\n', sprintf('nystrom %dx10, 1000 features', n), t, '-', ...
         '-', '-', model.stats(1).iterations, model.stats(1).primal, acc, peak_mb());
  return;
end
file = peer_file(here, sparse(X), 3 - 2 * I, sparse(Xt), 3 - 2 * It);
[status, out] = system(sprintf('/usr/bin/python3 %s nystroem %s 3 1000 1 0.1', fullfile(here, 'sklearn_linear.py'), file));
v = sscanf(out, '%f');
if status ~= 0 || numel(v) < 3
  v = [NaN NaN NaN];
end
printf('%-34s %9.3f %9s %9.3f %6.2f %6d %14.6g %8.4f %8.0f\n', sprintf('nystrom %dx10, 1000 features', n), t, '-', ...
       v(1), t / v(1), model.stats(1).iterations, model.stats(1).primal, acc, peak_mb());
printf('%-34s %9s %9s %9s %6s %6d %14s %8.4f\n', '  (scikit-learn iterations, acc)', '', '', '', '', v(2), '', v(3));
end

function file = peer_file(here, X, y, Xt, yt)
file = tempname();
fid = fopen(file, 'w');
for part = {X, y; Xt, yt}'
  S = sparse(part{1});
  [r, c, v] = find(S);
  starts = [0, cumsum(full(sum(S ~= 0, 1)))];
  fwrite(fid, [size(S, 1); size(S, 2); numel(v); starts(:); r(:) - 1; v(:); part{2}(:)], 'double');
end
fclose(fid);
system(sprintf('/usr/bin/python3 %s write %s %s.svm', fullfile(here, 'sklearn_linear.py'), file, file));
end

function mb = peak_mb()
mb = NaN;
txt = fileread('/proc/self/status');
k = strfind(txt, 'VmHWM:');
if ~isempty(k)
  mb = sscanf(txt(k + 6:end), '%f', 1) / 1024;
end
end

function model = topic_model(V, seed)
rand('state', seed);
p = 1 ./ (1:V);
model.V = V;
model.cdf = [0, cumsum(p) / sum(p)];
model.cdf(end) = 1;
model.background = randperm(V);
model.topics = [randperm(V); randperm(V)];
model.lengths = [60 190];
model.topic_share = 0.3;
end

function [X, labels] = documents(model, n, seed)
rand('state', seed);
labels = 1 + (rand(1, n) > 0.5);
len = model.lengths(1) + floor(rand(1, n) * (diff(model.lengths) + 1));
doc = repelem(1:n, len);
rank = min(max(lookup(model.cdf, rand(1, numel(doc))), 1), model.V);
word = model.background(rank);
topic = rand(1, numel(doc)) < model.topic_share;
for c = 1:2
  at = topic & labels(doc) == c;
  word(at) = model.topics(c, rank(at));
end
X = sparse(word, doc, 1, model.V, n);
len = sqrt(full(sum(X .^ 2, 1)));
len(len == 0) = 1;
X = X * spdiags(1 ./ len', 0, n, n);
end
