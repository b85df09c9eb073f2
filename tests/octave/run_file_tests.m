% Runs the %!test blocks of one file with the built toolbox and the tests'
% shared helpers (this folder) on the path.
% Usage: octave-cli run_file_tests.m BUILD_DIR FILE
args = argv();
addpath(args{1});
addpath(fileparts(mfilename('fullpath')));
[n, nmax] = test(args{2}, 'quiet', stdout);
printf('%s: %d of %d tests passed\n', args{2}, n, nmax);
exit(double(nmax == 0 || n < nmax));
