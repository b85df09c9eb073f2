% The Octave package: package/assemble (make package) writes a tarball that
% pkg install accepts; installed into a temporary prefix with a package list
% of its own and loaded in a fresh octave-cli, each function of its INDEX
% has help and answers a small call.  The caller's package list stays as it
% was.

%!test
%! tmp = tempname();
%! [status, out] = system(sprintf('package/assemble "%s"', tmp));
%! assert(status == 0, '%s', out);
%! before = pkg('list');
%! cmd = sprintf('"%s" --no-gui --norc --quiet tests/octave/package_smoke.m "%s" "%s" package/INDEX 2>&1', ...
%!               fullfile(OCTAVE_HOME, 'bin', 'octave-cli'), fullfile(tmp, 'prefix'), strtrim(out));
%! [status, text] = system(cmd);
%! assert(status == 0, '%s', text);
%! assert(isequal(pkg('list'), before));
%! confirm_recursive_rmdir(false, 'local');
%! rmdir(tmp, 's');
