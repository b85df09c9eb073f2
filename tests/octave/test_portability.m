% The M-files of the toolbox keep to the language MATLAB and Octave share:
% each parses with Octave's language extensions as errors (the parser flags
% +=, !, !=, ++ and the like), and its code, less comments and string
% contents, holds none of the Octave-only names and forms the parser lets
% through.  The Octave branch of "if exist('OCTAVE_VERSION', 'builtin')", up
% to the else or end at the indentation of its if, is not scanned.

%!function problems = octave_only(file)
%!  problems = {};
%!  state = warning('query', 'Octave:language-extension');
%!  warning('error', 'Octave:language-extension');   % for the parse only: Octave's own M-files use them
%!  try
%!    __parse_file__(file);
%!  catch err
%!    problems{end + 1} = err.message;
%!  end
%!  warning(state);
%!  % Octave-only functions and keywords; a call's result or a literal indexed
%!  % (f(x)(1), 'ab'(1), {a, b}{1}); # comments and double-quoted strings.
%!  banned = ['(?<![\w.])(printf|puts|fputs|fdisp|columns|rows|print_usage|nproc|do|until|endfunction|endif|' ...
%!            'endfor|endwhile|endswitch|end_try_catch|\w*unwind_protect\w*)(?!\w)|\)[({]|''[({]|' ...
%!            '(^|[^\w\s)\]}.''])\s*[{\[][^{}\[\]]*[}\]][({]|[#"]'];
%!  lines = regexp(fileread(file), '\r?\n', 'split');
%!  branch = '';   % in an Octave branch: '^' and the indentation of its if
%!  for k = 1:numel(lines)
%!    if ~isempty(branch)
%!      if ~isempty(regexp(lines{k}, [branch '(else|elseif|end)(?!\w)'], 'once'))
%!        branch = '';
%!      end
%!      continue;
%!    end
%!    if ~isempty(regexp(lines{k}, '^\s*if exist\(''OCTAVE_VERSION'', ''builtin''\)( ~= 0)?$', 'once'))
%!      branch = ['^' lines{k}(1:find(lines{k} == 'i', 1) - 1)];
%!    end
%!    % Strings emptied to '' (a quote after a name or closing bracket is a
%!    % transpose), then the comment dropped.
%!    code = regexprep(lines{k}, '(?<![\w)\]}.''])''([^'']|'''')*''', '''''');
%!    found = regexp(regexprep(code, '(%|\.\.\.).*', ''), banned, 'match');
%!    if ~isempty(found)
%!      problems{end + 1} = sprintf('%s:%d: %s', file, k, strjoin(found, ', '));
%!    end
%!  end
%!endfunction

%!test
%! files = dir(fullfile(pwd, 'toolbox', '*.m'));
%! assert(numel(files) > 20);
%! problems = {};
%! for k = 1:numel(files)
%!   problems = [problems, octave_only(fullfile(files(k).folder, files(k).name))];
%! end
%! assert(isempty(problems), strjoin(problems, "\n"));

%!test
%! % each bad snippet is caught, none of the good ones
%! bad = {'x = 1;\nx += 1;', 'y = ~true != 1;', 'printf(''%d\\n'', 1);', 'n = columns(x);', 'x = "text";', ...
%!        'x = 1;  # note', 'y = magic(3)(1, :);', 'y = {''a'', ''b''}{2};', 'y = ''abc''(2);', 'if x\n  y = 1;\nendif', ...
%!        'if exist(''OCTAVE_VERSION'', ''builtin'')\n  n = 1;\nelse\n  n = nproc();\nend'};
%! good = {'x = a'';  % it''s "fine" # here, rows(x)', 'c = s.rows + c{1}{2}(3) + b{1}(2);', ...
%!         'disp(''x != 1 # "q" printf(x)(1)'');', 'y = [a(1) (2)]'' + [x'', x''];', ...
%!         'if exist(''OCTAVE_VERSION'', ''builtin'')\n  if x\n    n = nproc();\n  end\n  puts(''x'');\nelse\n  n = 1;\nend'};
%! file = [tempname() '.m'];
%! unwind_protect
%!   snippets = [bad, good];
%!   for k = 1:numel(snippets)
%!     fid = fopen(file, 'w');
%!     fprintf(fid, [strrep(snippets{k}, '%', '%%') '\n']);
%!     fclose(fid);
%!     assert(isempty(octave_only(file)) == (k > numel(bad)), '%s', snippets{k});
%!   end
%! unwind_protect_cleanup
%!   unlink(file);
%! end_unwind_protect
