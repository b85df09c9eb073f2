function state = kmprogress(state, done, left, verbose)
% KMPROGRESS  Progress lines of KMGRID and KMTRAIN: the units done and an estimate of the time left.
%
%   state = kmprogress(caller, unit, total, verbose) starts the clock for
%   TOTAL units (a char UNIT such as 'cells' or 'pairs').  VERBOSE true
%   prints a line after the first step and then at most one a second; false
%   prints nothing; [] prints, at most every 5 s, only while the time left is
%   estimated at more than 5 s.
%
%   state = kmprogress(state, done, left) after a step: DONE of the TOTAL
%   units are finished, and the rest is estimated to take LEFT seconds.  A
%   line reads
%
%     kmgrid: 12 of 30 cells done, about 40 s left
%
%   and the last one, once all units are done and a line was printed before
%   (or VERBOSE is true),
%
%     kmgrid: 30 of 30 cells done in 52 s
%
%   Internal helper of KMGRID and KMTRAIN; not meant to be called directly.
%
%   See also KMGRID, KMTRAIN.

  if ischar(state)
    state = struct('caller', state, 'unit', done, 'total', left, 'verbose', [], 'start', tic(), ...
                   'last', -Inf, 'printed', false);
    state.verbose = verbose;
    return;
  end
  if isequal(state.verbose, false)
    return;
  end
  elapsed = toc(state.start);
  if done >= state.total
    if state.printed || isequal(state.verbose, true)
      fprintf('%s: %d of %d %s done in %s\n', state.caller, done, state.total, state.unit, seconds_text(elapsed));
      flush_output();
    end
    return;
  end
  if isequal(state.verbose, true)
    due = elapsed - state.last >= 1;
  else
    due = left > 5 && elapsed - state.last >= 5;
  end
  if due
    fprintf('%s: %d of %d %s done, about %s left\n', state.caller, done, state.total, state.unit, ...
            seconds_text(left));
    flush_output();
    state.last = elapsed;
    state.printed = true;
  end
end

function text = seconds_text(t)
  if t < 10
    text = sprintf('%.1f s', t);
  elseif t < 120
    text = sprintf('%d s', round(t));
  elseif t < 7200
    text = sprintf('%d min', round(t / 60));
  else
    text = sprintf('%.1f h', t / 3600);
  end
end

function flush_output()
  % Octave's pager holds output back; MATLAB writes at once.
  if exist('OCTAVE_VERSION', 'builtin')
    fflush(stdout);
  end
end
