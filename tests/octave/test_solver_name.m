% A solver name longer than 19 characters: the settings block shows its first
% 19 characters, then the call reports the unknown identifier (Octave's
% mxGetString leaves a buffer untouched when the string does not fit).

%!test
%! name = 'abcdefghijklmnopqrstuvwxyz';
%! calls = {@() hullgap(eye(2), [0 0], [1 2], name, 10, 0, 0, Inf, 1), ...
%!          @() posfit(eye(2), [-1 1], name, 10, 0, 0, 0, 1), ...
%!          @() boxqp(eye(2), [-1 1], 1, name, 10, 0, 0, 0, 1, [0 0], [-1 1])};
%! for k = 1:numel(calls)
%!   out = evalc('try, calls{k}(); catch err, disp(err.message); end');
%!   assert(! isempty(strfind(out, "solver : abcdefghijklmnopqrs\n")), out);
%!   assert(! isempty(strfind(out, "Unknown QP solver identifier!")), out);
%! end
