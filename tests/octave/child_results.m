% r = child_results(NAME, COUNT, ENV, ARGS...): the first COUNT results of
% NAME(ARGS{:}) as a child octave-cli computes them, started with the
% environment settings ENV ('VAR=value ...', for the child only) and the
% plug-in's folder on its path.  The arguments and results pass through files
% in a scratch folder of the call's own, removed afterwards.  A failing child
% fails the caller with the settings and the child's output.
function r = child_results(name, count, env, varargin)
  dir = tempname();
  mkdir(dir);
  cleanup = onCleanup(@() remove_folder(dir));
  args = varargin;
  save('-binary', fullfile(dir, 'in.bin'), 'args');
  fid = fopen(fullfile(dir, 'call.m'), 'w');
  fprintf(fid, 'load(''%s''); r = cell(1, %d); [r{:}] = %s(args{:}); save(''-binary'', ''%s'', ''r'');\n', ...
          fullfile(dir, 'in.bin'), count, name, fullfile(dir, 'out.bin'));
  fclose(fid);
  cmd = sprintf('env %s "%s" --no-gui --norc --quiet --eval "addpath(''%s''); source(''%s'')" 2>&1', env, ...
                fullfile(OCTAVE_HOME, 'bin', 'octave-cli'), fileparts(which(name)), fullfile(dir, 'call.m'));
  [status, text] = system(cmd);
  assert(status == 0, '%s: %s', env, text);
  r = load(fullfile(dir, 'out.bin')).r;
end

function remove_folder(dir)
  confirm_recursive_rmdir(false, 'local');
  rmdir(dir, 's');
end
