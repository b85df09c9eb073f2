% The Octave package: package/assemble (make package) writes a tarball that
% pkg install accepts; installed into a temporary prefix with package lists
% of its own (local and global) and loaded in a fresh octave-cli whose home
% is a temporary folder too, each function of its INDEX has help and answers
% a small call.  Nothing outside the temporary folder is read or written, so
% other Octave sessions installing packages meanwhile change nothing here.

%!test
%! tmp = tempname();
%! [status, out] = system(sprintf('package/assemble "%s"', tmp));
%! assert(status == 0, '%s', out);
%! home = fullfile(tmp, 'home');
%! mkdir(home);
%! prefix = fullfile(tmp, 'prefix');
%! cmd = sprintf('HOME="%s" "%s" --no-gui --norc --quiet tests/octave/package_smoke.m "%s" "%s" package/INDEX 2>&1', ...
%!               home, fullfile(OCTAVE_HOME, 'bin', 'octave-cli'), prefix, strtrim(out));
%! [status, text] = system(cmd);
%! assert(status == 0, '%s', text);
%! % the package went to the private list, no list in the (private) home
%! assert(exist(fullfile(prefix, 'octave_packages'), 'file') == 2);
%! assert(exist(fullfile(home, '.octave_packages'), 'file') == 0);
%! confirm_recursive_rmdir(false, 'local');
%! rmdir(tmp, 's');
