function t = one_thread_seconds(expr, varargin)
% ONE_THREAD_SECONDS  Best of three timings of EXPR in a child octave-cli on one thread.
%
%   t = one_thread_seconds(EXPR, A, B, ...) evaluates the string EXPR with the
%   arguments bound to a, b, c, ... in a child octave-cli started with
%   OMP_NUM_THREADS=1 and the plug-ins of this session on its path.
  t = child_seconds('OMP_NUM_THREADS=1', expr, varargin{:});
end
