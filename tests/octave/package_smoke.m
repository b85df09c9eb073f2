% Run by test_package.m in a fresh octave-cli: installs the package tarball
% (argument 2) into the prefix (argument 1) with package lists of its own
% there (local and global), loads it, and calls each function of the
% package's INDEX once.
args = argv();
[prefix, tarball, index] = args{1:3};
mkdir(prefix);
pkg('prefix', prefix, prefix);
pkg('local_list', fullfile(prefix, 'octave_packages'));
pkg('global_list', fullfile(prefix, 'octave_packages_global'));
pkg('install', '-local', tarball);
pkg('load', 'kernelbox');

names = regexp(fileread(index), '(?m)^ (\w+)\s*$', 'tokens');
for k = 1:numel(names)
  name = names{k}{1};
  assert(strncmp(which(name), prefix, numel(prefix)), [name ' is not the package''s']);
  [text, format] = get_help_text(name);
  assert(strcmp(format, 'plain text') && numel(text) > 100, ['no help for ' name]);
end

X = [0 2 0 2 1; 0 0 2 2 5];
I = [1 1 2 2 2];
y = 3 - 2 * I';
K = kernel(X, 'linear', 0);
assert(K, X' * X);
assert(selfsim(X, 'rbf', 1), ones(5, 1));
assert(featmap(X, [1; 0; 0; 0; 0], 0.5, X, 'linear', 0), X(:, 1)' * X + 0.5);
assert(rbfmap(X, 'nystrom', X, 1, eye(5)), kernel(X, X, 'rbf', 1));
assert(rbfmap(X, 'fourier', zeros(2, 2), [0 pi]), [1; -1] * ones(1, 5), 1e-15);
[a, b] = seqtrain(X, I, 'rbf', 1, 10);
assert(kernel(X, 'rbf', 1) * (a .* y) + b >= 0, I' == 1);
[a, b] = lintrain([-2 -1 1 2], [1 1 2 2], 10, 1e-3, 1e-3);
assert(sign(sum(a' .* [1 1 -1 -1] .* [-2 -1 1 2]) * [-2 2] + b), [1 -1]);
assert(neighvote(X, X, I, 1), I);
H = [1 0; 0 1];
assert(hullgap(H, [0; 0], [1; 2], 'imdm', 100, 1e-9, 1e-9, Inf, 0), [1; 1]);
assert(posfit(H, [-1; 1], 'sca', 100, 0, 0, 1e-9, 0), [1; 0]);
assert(boxqp(H, [-1; -1], 0.5, 'sca', 100, 0, 0, 1e-9, 0, [0; 0], [-1; -1]), [0.5; 0.5]);
assert(simplexqp(H, [-1; -1], 1, uint16([1; 1]), [1; 0], 100, 1e-9, 1e-9, 0), [0.5; 0.5], 1e-6);
assert(pairstep(H, [-1; -1], [1; -1], 0, [0; 0], [1; 1], [0; 0], [-1; -1], 100, 1e-9, 0), [1; 1]);
assert(kmgrid([0 0.2 0.4 0.6 3 3.2 3.4 3.6], [1 1 1 1 2 2 2 2], 10, 1, 2, 1), 1);
assert(kmpredict(kmtrain(X, [0 0 5 5 9], 'linear', 0, 10), X), [0 0 5 5 9]);

% The demo on part of the shipped data, with its pictures.
lines = strsplit(fileread(fullfile(fileparts(which('kmdemo')), 'breast_cancer.csv')), "\n");
part = fullfile(prefix, 'part.csv');
fid = fopen(part, 'w');
fprintf(fid, '%s\n', lines{1:161});
fclose(fid);
kmdemo(part, fullfile(prefix, 'demo'));
assert(numel(dir(fullfile(prefix, 'demo', '*.png'))), 10);
