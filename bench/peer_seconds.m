function t = peer_seconds(task, values, varargin)
% PEER_SECONDS  Seconds scikit-learn (Debian's /usr/bin/python3) takes for TASK on VALUES.
%
%   VALUES is written to a temporary file that bench/sklearn_peers.py reads;
%   the remaining arguments are passed to it as numbers.  NaN when Python or
%   scikit-learn is missing.
  here = fileparts(mfilename('fullpath'));
  file = [tempname() '.bin'];
  fid = fopen(file, 'w');
  fwrite(fid, values, 'double');
  fclose(fid);
  extra = sprintf(' %.17g', varargin{:});
  [status, out] = system(sprintf('/usr/bin/python3 %s %s %s%s 2>/dev/null', fullfile(here, 'sklearn_peers.py'), ...
                                 task, file, extra));
  unlink(file);
  t = NaN;
  if status == 0
    t = str2double(strtrim(out));
  end
end
