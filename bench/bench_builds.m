function bench_builds(base, new, rounds)
% BENCH_BUILDS  Two builds of the toolbox side by side on the same calls: is the new one slower?
%
%   bench_builds(BASE_DIR, NEW_DIR)
%   bench_builds(BASE_DIR, NEW_DIR, ROUNDS)
%
%   Runs build_cases (every trainer and kernel plug-in on fixed data) with the
%   plug-ins of BASE_DIR and of NEW_DIR (each a build's octave folder), each in
%   an Octave process of its own, alternately for ROUNDS rounds (default 2),
%   and prints per case the best seconds of each build and the ratio new /
%   base.  The children are started as this Octave was (the environment, huge
%   pages included, is inherited).  For a change that must not be slower:
%   ratios near 1, none clearly above.
  if nargin < 3
    rounds = 2;
  end
  here = fileparts(mfilename('fullpath'));
  dirs = {base, new};
  best = {struct(), struct()};
  names = {};
  for r = 1:rounds
    for b = 1:2
      command = sprintf(['octave-cli --no-gui --norc --quiet --eval "addpath(''%s''); addpath(''%s''); ' ...
                         'build_cases" 2>/dev/null'], dirs{b}, here);
      [status, out] = system(command);
      if status ~= 0
        error('bench_builds: the cases failed with %s:\n%s', dirs{b}, out);
      end
      lines = strsplit(strtrim(out), "\n");
      for k = 1:numel(lines)
        parts = regexp(lines{k}, '^(.*) ([0-9.]+)$', 'tokens', 'once');
        if isempty(parts)
          continue
        end
        field = matlab.lang.makeValidName(parts{1});
        seconds = str2double(parts{2});
        if ~isfield(best{b}, field)
          best{b}.(field) = inf;
          if b == 1
            names{end + 1} = parts{1};
          end
        end
        best{b}.(field) = min(best{b}.(field), seconds);
      end
    end
  end
  fprintf('%-32s %10s %10s %8s\n', 'case', 'base s', 'new s', 'new/base');
  for k = 1:numel(names)
    field = matlab.lang.makeValidName(names{k});
    fprintf('%-32s %10.4f %10.4f %8.3f\n', names{k}, best{1}.(field), best{2}.(field), ...
            best{2}.(field) / best{1}.(field));
  end
end
