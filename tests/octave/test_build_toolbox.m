% The build script compiles every plug-in with the host's own mex command, and
% the plug-ins it writes give the same results as those of the main build.

%!test
%! out = tempname();
%! % Tests run from the project root; the script runs from its own folder.
%! here = cd(fullfile(pwd, 'toolbox'));
%! unwind_protect
%!   build_toolbox(out);
%! unwind_protect_cleanup
%!   cd(here);
%! end_unwind_protect
%! names = regexp(fileread('toolbox/plugins.list'), '^plugin +(\w+)', 'tokens', 'lineanchors');
%! names = [names{:}];
%! assert(numel(names) >= 11);
%! for k = 1:numel(names)
%!   assert(exist(fullfile(out, [names{k} '.mex']), 'file') > 0, names{k});
%! end
%! X = reshape(sin(1:24), 4, 6);
%! I = [1 1 1 2 2 2];
%! script = fullfile(out, 'check_build.m');
%! fid = fopen(script, 'w');
%! fprintf(fid, 'X = reshape(sin(1:24), 4, 6); I = [1 1 1 2 2 2];\n');
%! fprintf(fid, 'K = kernel(X, ''rbf'', 1.3);\n');
%! fprintf(fid, '[a, bias] = seqtrain(X, I, ''linear'', 0, 10);\n');
%! fprintf(fid, 'x = boxqp(K, -ones(6, 1), 1, ''scas'', Inf, 0, 0, 1e-9, 0, zeros(6, 1), -ones(6, 1));\n');
%! fprintf(fid, 'save(''-binary'', ''%s'', ''K'', ''a'', ''bias'', ''x'');\n', fullfile(out, 'result.bin'));
%! fclose(fid);
%! cmd = sprintf('"%s" --no-gui --norc --quiet --eval "addpath(''%s''); check_build" 2>/dev/null', ...
%!               fullfile(OCTAVE_HOME, 'bin', 'octave-cli'), out);
%! [status, text] = system(cmd);
%! assert(status == 0, '%s', text);
%! r = load(fullfile(out, 'result.bin'));
%! assert(r.K, kernel(X, 'rbf', 1.3));
%! [a, bias] = seqtrain(X, I, 'linear', 0, 10);
%! assert(abs(r.bias - bias) < 1e-9);
%! assert(max(abs(r.a - a)) < 1e-9);
%! assert(r.x, boxqp(r.K, -ones(6, 1), 1, 'scas', Inf, 0, 0, 1e-9, 0, zeros(6, 1), -ones(6, 1)));
%! confirm_recursive_rmdir(false, 'local');
%! rmdir(out, 's');
