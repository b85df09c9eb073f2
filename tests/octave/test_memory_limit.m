% A call whose peak would not fit in the memory the process may take ends with
% a message naming the size, before it allocates, and the session goes on;
% calls that fit still run.  A child octave-cli runs under an address-space
% limit (ulimit -v), which the plug-ins read.

%!test
%! if ~isempty(strfind(getenv('LD_PRELOAD'), 'asan'))
%!   % The sanitizer's shadow memory does not fit under an address-space limit.
%!   disp('skipped: an address-space limit leaves no room for the sanitizer');
%!   return;
%! end
%! script = [tempname() '.m'];
%! fid = fopen(script, 'w');
%! fprintf(fid, 'addpath(''%s'');\n', fileparts(which('kernel')));
%! fprintf(fid, 'function show(f), try, f(); disp(''ran''); catch e, disp(e.message); end, end\n');
%! fprintf(fid, 'n = 1e7; X = randn(1, n); I = 1 + (X > 0);\n');
%! fprintf(fid, 'show(@() kernel(randn(1, 20000), ''linear'', 0));\n');    % 3.2 GB, and Octave's copy
%! fprintf(fid, 'show(@() dualtrain(X, I, ''linear'', 0, 1));\n');         % 10^7 examples
%! fprintf(fid, 'show(@() kernel(randn(1, 3000), ''rbf'', 1));\n');
%! fprintf(fid, 'show(@() dualtrain(X(1:2000), I(1:2000), ''rbf'', 1, 1));\n');
%! fclose(fid);
%! octave = fullfile(OCTAVE_HOME, 'bin', 'octave-cli');
%! [status, out] = system(sprintf('bash -c ''ulimit -v 2500000; "%s" --no-gui --norc --quiet "%s"'' 2>/dev/null', ...
%!                                octave, script));
%! unlink(script);
%! lines = strsplit(strtrim(out), "\n");
%! assert(numel(lines), 4, out);
%! assert(regexp(lines{1}, '^kernel: Not enough memory: this call needs 6\d{3} MB at its peak and \d+ MB are available\.$'));
%! assert(regexp(lines{2}, '^dualtrain: Not enough memory: this call needs \d+ MB at its peak'));
%! assert(lines(3:4), {'ran', 'ran'});
