function bench_sparse(varargin)
% BENCH_SPARSE  The plug-ins on sparse tf-idf documents against svm-train and scikit-learn on CSR data.
%
%   bench_sparse()         20000 training documents over a 50000-word vocabulary
%   bench_sparse('quick')  2000 of them (kernels on 1000, 500 queries), about a
%                          minute; SPARSE_BENCH_QUICK=1 in the environment
%                          does the same (for run_benchmarks)
%   bench_sparse('no-rbf-train')  without the rbf training row, the longest:
%                          on 20000 documents each of the three trainers
%                          computes some 3.6e8 kernel values there (minutes
%                          each on two cores); SPARSE_BENCH_RBF_TRAIN=0 too
%
%   The documents, made here with fixed seeds: word ranks follow a Zipf law
%   (p(r) ~ 1/r over the 50000 ranks); each class has its topic, its own
%   random permutation of the ranks over the vocabulary, and every document
%   shares one background permutation.  A document of 60 to 190 tokens
%   (uniform) draws each token from its class's topic with probability 0.3,
%   else from the background: about 100 distinct words.  Counts are weighted
%   by idf = log(n / df) over the training documents (the queries use the
%   same weights) and each document is scaled to unit length.  X is the
%   50000 x n sparse matrix, one document a column, labels 1/2 the topic.
%
%   Rows, each against its peer in the same run (ratio = ours / peer):
%     kernel(X5, 'linear', 0) and kernel(X5, 'rbf', sigma) on the first 5000
%       documents against linear_kernel / rbf_kernel (gamma = 1/(2 sigma^2))
%       on the CSR matrix, timed inside Python; the result is compared with
%       the call on full data for the first 200 documents (bit for bit for
%       linear; rbf on sparse sets goes through dot products, so there the
%       largest difference is printed), and its largest difference from the
%       peer's matrix is printed;
%     dualtrain on all documents, linear and rbf, C = 1, tol = 1e-3, against
%       the faster of svm-train -m 256 (a process, its read of the sparse
%       data file included) and SVC(cache_size = 256, tol).fit on CSR; with
%       iterations, kernel values, support vectors and the relative
%       difference of the minimised dual objective 0.5 a'Qa - e'a to the one
%       svm-train prints, ours and SVC's computed here from the multipliers
%       (the last column: the same against svm-train's multipliers read from
%       its model, free of its single-precision kernel cache);
%     neighvote(Q, X, L, 5) with the queries from the same generator (another
%       seed) against KNeighborsClassifier(n_neighbors = 5, algorithm =
%       'brute') fit + predict on CSR, with the share of queries labelled alike.
%   Each time, ours and the peers', is the best of 3 runs, or of fewer where a
%   run took more than 5 s (the count of ours is printed).
  here = fileparts(mfilename('fullpath'));
  addpath(here);
  quick = any(strcmp(varargin, 'quick')) || strcmp(getenv('SPARSE_BENCH_QUICK'), '1');
  rbf_train = ! any(strcmp(varargin, 'no-rbf-train')) && ! strcmp(getenv('SPARSE_BENCH_RBF_TRAIN'), '0');
  unknown = setdiff(varargin, {'quick', 'no-rbf-train'});
  if ! isempty(unknown)
    error('bench_sparse: unknown option %s', unknown{1});
  end
  V = 50000;
  if quick
    n = 2000; n_kernel = 1000; n_query = 500;
  else
    n = 20000; n_kernel = 5000; n_query = 2000;
  end
  sigma = 1 / sqrt(2); C = 1; tol = 1e-3; K = 5;

  tunables = getenv('GLIBC_TUNABLES');
  huge = {'without', 'with'}{1 + ! isempty(strfind(tunables, 'glibc.malloc.hugetlb=1'))};
  printf('Octave started %s glibc.malloc.hugetlb=1 (GLIBC_TUNABLES="%s"); %d threads\n', huge, tunables, nproc());
  plugins = fileparts(which('kernel'));
  [status, commit] = system(sprintf('git -C "%s" log -1 --format="%%h %%cd" --date=format:"%%F %%R" 2>/dev/null', ...
                                    plugins));
  if status != 0
    commit = 'no git checkout';
  end
  printf('plug-ins from %s (%s)\n', plugins, strtrim(commit));

  model = topic_model(V, 7);
  t0 = tic();
  [X, L, idf] = documents(model, n, 11);
  [Q, LQ] = documents(model, n_query, 12, idf);
  per_doc = full(sum(X != 0, 1));
  printf('%d documents (%d queries) over %d words, made in %.1f s: %.1f non-zeros per document (min %d, max %d), %.1f per query\n', ...
         n, n_query, V, toc(t0), mean(per_doc), min(per_doc), max(per_doc), nnz(Q) / n_query);
  if quick
    printf('(quick: the smaller sizes)\n');
  end

  printf('\n  %-44s %9s %9s %6s\n', 'case', 'ours s', 'peer s', 'ratio');
  kernel_rows(X(:, 1:n_kernel), sigma);
  train_rows(X, L, sigma, C, tol, rbf_train);
  neighbour_row(Q, LQ, X, L, K);
end

% The topics and background of the generator: Zipf probabilities of the ranks
% and three random permutations of them over the vocabulary.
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

% N documents as columns of a sparse tf-idf matrix with unit-length columns,
% labels 1/2 by topic; IDF from these documents unless given.
function [X, labels, idf] = documents(model, n, seed, idf)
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
  counts = sparse(word, doc, 1, model.V, n);
  if nargin < 4
    idf = log(n ./ max(full(sum(counts != 0, 2)), 1));
  end
  X = spdiags(idf, 0, model.V, model.V) * counts;
  len = sqrt(full(sum(X .^ 2, 1)));
  len(len == 0) = 1;
  X = X * spdiags(1 ./ len', 0, n, n);
end

function kernel_rows(X5, sigma)
  m = columns(X5);
  head = X5(:, 1:min(200, m));
  values = sparse_values(X5);
  cases = {{'linear', 0, 'slinear', {}}, {'rbf', sigma, 'srbf', {sigma}}};
  for k = 1:numel(cases)
    [ker, arg, task, extra] = cases{k}{:};
    [t, runs, R] = best_time(@() kernel(X5, ker, arg));
    exact = kernel(full(head), ker, arg);
    alike = isequal(kernel(head, ker, arg), exact);
    corner = isequal(R(1:columns(head), 1:columns(head)), exact);
    worst = max(max(abs(R(1:columns(head), 1:columns(head)) - exact)));
    [t_peer, P] = sparse_peer(task, values, extra{:});
    name = sprintf('kernel %s, %d docs (%d x %d)', ker, m, m, m);
    if strcmp(ker, 'rbf')
      name = sprintf('kernel rbf sigma %.4g, %d docs', arg, m);
    end
    printf('  %-44s %9.3f %9.3f %6.2f   (ours best of %d, %.0f ns an entry)\n', name, t, t_peer, t / t_peer, ...
           runs, 1e9 * t / m^2);
    % rbf on sparse sets takes distances through dot products: last bits differ from the full call's.
    printf(['  %-44s first %d docs sparse vs full: %s; their corner of the %d result: %s (max |difference| %.3g);' ...
            ' max |ours - sklearn| %.3g\n'], '', columns(head), {'differ', 'bit for bit'}{1 + alike}, m, ...
           {'differs', 'bit for bit'}{1 + corner}, worst, max(abs(R(:) - reshape(P, m, m)'(:))));
    clear R P;
  end
end

function train_rows(X, L, sigma, C, tol, rbf_train)
  n = columns(X);
  file = [tempname() '.model'];
  cases = {{'linear', 0, 0}, {'rbf', sigma, 2}}(1:1 + rbf_train);
  for k = 1:numel(cases)
    [ker, arg, code] = cases{k}{:};
    [t, runs, res] = best_time(@() train_results(X, L, ker, arg, C, tol));
    [alpha, ~, nsv, kercnt, ~, ~, st] = res{:};
    t_lib = Inf;
    for r = 1:3
      [dual, secs, out, iters] = svm_libsvm_train(X, L, ker, arg, C, tol, file, '-m 256');
      t_lib = min(t_lib, secs);
      if secs > 5
        break;
      end
    end
    lib_nsv = str2double(regexp(out, 'nSV = (\d+)', 'tokens', 'once'){1});
    lib_alpha = svm_libsvm_model(file, X).alpha;
    [t_svc, S] = sparse_peer('ssvc', [sparse_values(X); L(:)], code, arg, C, tol, 256);
    svc_nsv = numel(S) / 2;
    svc_alpha = zeros(n, 1);
    svc_alpha(S(1:svc_nsv) + 1) = S(svc_nsv + 1:end);
    ours = -svm_dual_objective(X, L, ker, arg, alpha);
    lib = -svm_dual_objective(X, L, ker, arg, lib_alpha);
    svc = -svm_dual_objective(X, L, ker, arg, svc_alpha);
    name = sprintf('dualtrain %s, C %g, %d docs', ker, C, n);
    if strcmp(ker, 'rbf')
      name = sprintf('dualtrain rbf sigma %.4g, C %g, %d docs', arg, C, n);
    end
    [t_peer, which] = min([t_lib, t_svc]);
    printf('  %-44s %9.3f %9.3f %6.2f   (ours best of %d; peer: %s)\n', name, t, t_peer, t / t_peer, runs, ...
           {'svm-train -m 256', 'SVC.fit'}{which});
    printf('  %-44s svm-train %.3f s, SVC.fit %.3f s; iterations ours %d, svm-train %d; our kernel values %d (%.0f ns each)\n', ...
           '', t_lib, t_svc, st.iterations, iters, kercnt, 1e9 * t / kercnt);
    printf('  %-44s support vectors ours %d (%d at C), svm-train %d, SVC %d\n', '', nsv, sum(alpha >= C), ...
           lib_nsv, svc_nsv);
    printf('  %-44s rel. objective to svm-train''s printed %.6f: ours %.2e, SVC %.2e; ours vs svm-train''s multipliers %.2e\n', ...
           '', -dual, (ours + dual) / abs(dual), (svc + dual) / abs(dual), (ours - lib) / abs(lib));
  end
  if exist(file, 'file')
    unlink(file);
  end
  if ! rbf_train
    printf('  (the rbf training row is left out)\n');
  end
end

function res = train_results(X, L, ker, arg, C, tol)
  res = cell(1, 7);
  [res{:}] = dualtrain(X, L, ker, arg, C, tol, tol);
end

function neighbour_row(Q, LQ, T, L, K)
  [t, runs, P] = best_time(@() neighvote(Q, T, L, K));
  [t_peer, S] = sparse_peer('sknn', [sparse_values(T); L(:); sparse_values(Q)], K);
  printf('  %-44s %9.3f %9.3f %6.2f   (ours best of %d)\n', ...
         sprintf('neighvote K %d, %d training / %d queries', K, columns(T), columns(Q)), t, t_peer, t / t_peer, runs);
  printf('  %-44s labels alike %.2f%%; topic accuracy ours %.2f%%, sklearn %.2f%%\n', '', ...
         100 * mean(P(:) == S(:)), 100 * mean(P(:) == LQ(:)), 100 * mean(S(:) == LQ(:)));
  t_dist = sparse_peer('sdist', [sparse_values(T); L(:); sparse_values(Q)]);
  printf('  %-44s sklearn''s euclidean_distances(Q, T) on CSR alone %.3f s (ours / it %.2f)\n', '', t_dist, ...
         t / t_dist);
end

% The sparse set as sklearn_peers.py reads it: d, n, nnz, the column starts
% and rows from 0, the values.
function v = sparse_values(X)
  [r, ~, x] = find(X);
  v = [size(X)'; nnz(X); 0; cumsum(full(sum(X != 0, 1)))'; r - 1; x];
end

% Seconds of TASK in sklearn_peers.py on VALUES, and the result it wrote.
function [t, result] = sparse_peer(task, values, varargin)
  here = fileparts(mfilename('fullpath'));
  file = [tempname() '.bin'];
  out = [file '.out'];
  fid = fopen(file, 'w');
  fwrite(fid, values, 'double');
  fclose(fid);
  extra = sprintf(' %.17g', varargin{:});
  [status, text] = system(sprintf('/usr/bin/python3 %s --out %s %s %s%s 2>&1', fullfile(here, 'sklearn_peers.py'), ...
                                  out, task, file, extra));
  unlink(file);
  t = NaN; result = [];
  if status == 0
    lines = strsplit(strtrim(text), "\n");
    t = str2double(lines{end});
    fid = fopen(out, 'r');
    result = fread(fid, Inf, 'double');
    fclose(fid);
  else
    printf('  (%s failed: %s)\n', task, strtrim(text));
  end
  if exist(out, 'file')
    unlink(out);
  end
end

% Best of 3 calls of F, or its one call when that took more than 5 s; the
% number of calls and the result of the last.
function [t, runs, R] = best_time(f)
  t = Inf;
  for runs = 1:3
    clear R;
    t0 = tic();
    if nargout > 2
      R = f();
    else
      f();
    end
    t = min(t, toc(t0));
    if t > 5
      break;
    end
  end
end
