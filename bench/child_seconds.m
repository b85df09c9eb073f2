function [t, first] = child_seconds(env, expr, varargin)
% CHILD_SECONDS  Best of three timings of EXPR in a child octave-cli started with the environment ENV.
%
%   t = child_seconds(ENV, EXPR, A, B, ...) evaluates the string EXPR with
%   the arguments bound to a, b, c, ... in a child octave-cli with the
%   plug-ins of this session on its path, started as "ENV octave-cli ...":
%   ENV sets or drops variables, e.g. 'OMP_NUM_THREADS=1' or
%   'env -u GLIBC_TUNABLES'.  FIRST is the time of the first of the three
%   runs, the session's first call.  NaN when the child fails.
  names = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  data = cell2struct(varargin(:), names(1:numel(varargin)), 1);
  file = [tempname() '.mat'];
  save('-binary', file, '-struct', 'data');
  code = sprintf(['addpath(''%s''); load(''%s''); t = zeros(1, 3); for r = 1:3, tic; R = %s; t(r) = toc; ' ...
                  'clear R; end; printf(''%%.6f %%.6f\\n'', min(t), t(1));'], fileparts(which('kernel')), file, expr);
  [status, out] = system(sprintf('%s octave-cli --no-gui --norc --quiet --eval "%s" 2>/dev/null', env, code));
  unlink(file);
  t = NaN;
  first = NaN;
  values = sscanf(out, '%f');
  if status == 0 && numel(values) == 2
    t = values(1);
    first = values(2);
  end
end
