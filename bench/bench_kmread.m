function bench_kmread()
% kmread against scikit-learn's load_svmlight_file on a generated file of about
% 100 MB (sparse tf-idf-like rows): the best of three loads each, the peer
% timed inside its own process; ratio = kmread / peer.
  n = 200000;
  d = 50000;
  per = 20;
  file = [tempname() '.txt'];
  cleanup = onCleanup(@() delete(file));
  rand('seed', 1);
  X = sprand(d, n, per / d);
  y = 2 * (rand(n, 1) > 0.5) - 1;
  tic;
  kmwrite(file, X, y);
  write_s = toc;
  info = dir(file);
  printf('file: %d examples, %d features, %d nonzeros, %.0f MB (kmwrite %.2f s)\n', n, d, nnz(X), ...
         info.bytes / 1e6, write_s);
  best = Inf;
  for k = 1:3
    tic;
    [R, labels] = kmread(file, 'NumFeatures', d);
    best = min(best, toc);
  end
  if ~isequal(R, X) || ~isequal(labels, y)
    error('kmread did not give back the written data');
  end
  [status, text] = system(sprintf('/usr/bin/python3 %s %s 3', fullfile(fileparts(mfilename('fullpath')), ...
                                  'svmlight_load_seconds.py'), file));
  if status ~= 0
    printf('kmread %.2f s; scikit-learn unavailable: %s\n', best, text);
    return;
  end
  peer = sscanf(text, '%f');
  printf('kmread %.2f s, load_svmlight_file %.2f s, ratio %.2f\n', best, peer(1), best / peer(1));
end
