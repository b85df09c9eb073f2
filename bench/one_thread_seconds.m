function t = one_thread_seconds(expr, varargin)
% ONE_THREAD_SECONDS  Best of three timings of EXPR in a child octave-cli on one thread.
%
%   t = one_thread_seconds(EXPR, A, B, ...) evaluates the string EXPR with the
%   arguments bound to a, b, c, ... in a child octave-cli started with
%   OMP_NUM_THREADS=1 and the plug-ins of this session on its path.
  names = {'a', 'b', 'c', 'd', 'e', 'f'};
  data = cell2struct(varargin(:), names(1:numel(varargin)), 1);
  file = [tempname() '.mat'];
  save('-binary', file, '-struct', 'data');
  code = sprintf(['addpath(''%s''); load(''%s''); t = Inf; for r = 1:3, tic; R = %s; t = min(t, toc); ' ...
                  'clear R; end; printf(''%%.6f\\n'', t);'], fileparts(which('kernel')), file, expr);
  [status, out] = system(sprintf('OMP_NUM_THREADS=1 octave-cli --no-gui --norc --quiet --eval "%s" 2>/dev/null', code));
  unlink(file);
  t = NaN;
  if status == 0
    t = str2double(strtrim(out));
  end
end
