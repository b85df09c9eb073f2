% kmgrid over a network of the parallel package: one server started on this
% machine for the test (as the unprivileged user 65534 when run as root, since
% the server refuses root), reached through localhost without encryption.  The
% tables must be the serial ones bit for bit.
%
% The client's ports are fixed (12501 and 12502), so a lock file keeps a second
% run on this machine from starting its server at the same time (that run is
% skipped), and a run where another program listens on them is skipped with
% that reason.  The server binds its ports without SO_REUSEADDR: a run right
% after another waits until no socket uses them (TIME-WAIT ends within a minute).  The
% server's process group is stopped whatever happens, and a watchdog in that
% group stops it after 90 s in any case, which also ends a wait on a server
% that stalls.

%!function [ok, out] = sh(cmd)
%!  [status, out] = system(cmd);
%!  ok = status == 0;
%!endfunction

%!function value = wait_for(f, seconds)
%!  % f() until it gives a value other than [], or [] after SECONDS
%!  t0 = tic();
%!  value = f();
%!  while isempty(value) && toc(t0) < seconds
%!    pause(0.1);
%!    value = f();
%!  end
%!endfunction

%!function text = fileread_or_empty(file)
%!  text = '';
%!  if exist(file, 'file')
%!    text = fileread(file);
%!  end
%!endfunction

%!function conns = try_connect()
%!  try
%!    conns = pconnect({'localhost'}, struct('use_tls', false));
%!  catch
%!    conns = [];
%!  end
%!endfunction

%!function reason = ports_taken()
%!  % '' unless a program listens on the server's fixed ports
%!  reason = '';
%!  [~, out] = sh('ss -Htln ''( sport = :12501 or sport = :12502 )'' 2>/dev/null');
%!  if ! isempty(strtrim(out))
%!    reason = 'another program listens on port 12501 or 12502';
%!  end
%!endfunction

%!function reason = server_in_the_way(pid_file)
%!  % '' when no server of another run holds the pid file (a stale one is
%!  % removed) or the ports
%!  reason = '';
%!  if exist(pid_file, 'file')
%!    [ok, pid] = sh(sprintf('cat %s 2>/dev/null', pid_file));
%!    if ! ok
%!      reason = sprintf('%s belongs to another user', pid_file);
%!      return;
%!    elseif sh(sprintf('kill -0 %d 2>/dev/null', str2double(pid)))
%!      reason = sprintf('a server already runs here (process %d)', str2double(pid));
%!      return;
%!    end
%!    unlink(pid_file);
%!  end
%!  % A listener is another program's: it will not go away, skip at once.
%!  reason = ports_taken();
%!  if ! isempty(reason)
%!    return;
%!  end
%!  % find: [] while a socket (a closed connection in TIME-WAIT) holds a
%!  % port; without ss the ports count as free
%!  free = @() find(sh('test -z "$(ss -Htan ''( sport = :12501 or sport = :12502 )'' 2>/dev/null)"'));
%!  if isempty(wait_for(free, 65))
%!    reason = 'ports 12501 and 12502 are still in use after 65 s';
%!  end
%!endfunction

%!test
%! server = '/usr/libexec/octave-pserver';
%! host = gethostname();
%! pid_file = sprintf('/tmp/.octave-%s.pid', host);
%! reason = '';
%! try
%!   pkg load parallel
%! catch
%!   reason = 'the parallel package is not installed';
%! end
%! [~, uid] = sh('id -u');
%! drop = '';
%! if str2double(uid) == 0
%!   drop = 'setpriv --reuid=65534 --regid=65534 --clear-groups';
%! end
%! if ! isempty(reason)
%! elseif ! exist(server, 'file')
%!   reason = [server ' is missing'];
%! elseif ! sh([drop ' true 2>/dev/null'])
%!   reason = 'no setpriv to run the server as user 65534 (it refuses root)';
%! else
%!   reason = server_in_the_way(pid_file);
%! end
%! if ! isempty(reason)
%!   printf('kmgrid cluster test skipped: %s\n', reason);
%!   return;
%! end
%! % Under the sanitizers (scripts/octave-asan-tests) the server would stop
%! % on its own string copy one byte past a buffer: its string checks are off.
%! sanitizer = '';
%! if ! isempty(strfind(getenv('LD_PRELOAD'), 'libasan'))
%!   sanitizer = sprintf('ASAN_OPTIONS=%s:replace_str=0', getenv('ASAN_OPTIONS'));
%! end
%!
%! home = tempname();
%! mkdir(home);
%! sh(['chmod 777 ' home]);
%! started = fullfile(home, 'started');
%! group = [];
%! status = [];
%! conns = [];
%! logs = {sprintf('/tmp/octave_error-%s.log', host)};
%! unwind_protect
%!   % The shell leads a process group of its own: the server, its children
%!   % and the watchdog.  The server keeps the lock while it lives.
%!   inner = sprintf(['flock -n -E 75 /tmp/kernelbox-pserver.lock %s env HOME=%s %s %s --octave-binary=%s ' ...
%!                    '--no-auth; echo $? > %s; sleep 90; kill -9 0'], drop, home, sanitizer, server, ...
%!                   fullfile(OCTAVE_HOME(), 'bin', 'octave-cli'), started);
%!   [~, out] = sh(sprintf('setsid sh -c ''%s'' > %s/log 2>&1 < /dev/null & echo $!', inner, home));
%!   group = str2double(out);
%!   status = wait_for(@() str2num(fileread_or_empty(started)), 10);
%!   if isequal(status, 75)
%!     printf('kmgrid cluster test skipped: another run holds the server lock\n');
%!     return;
%!   end
%!   % Another program may have taken the ports since they were checked.
%!   if ! isequal(status, 0) && ! isempty(ports_taken())
%!     printf('kmgrid cluster test skipped: %s\n', ports_taken());
%!     return;
%!   end
%!   assert(isequal(status, 0), 'the server did not start: %s', fileread_or_empty([home '/log']));
%!   conns = wait_for(@try_connect, 10);
%!   assert(! isempty(conns), 'no connection to the server: %s', fileread_or_empty(logs{1}));
%!   logs{2} = sprintf('/tmp/octave_error-%s_%s.log', host, network_get_info(conns)(1).network_id);
%!
%!   randn('seed', 7);
%!   I = [ones(1, 30), 2 * ones(1, 30)];
%!   X = randn(2, 60) + 0.7 * [1; -1] * (3 - 2 * I);
%!   [acc, best] = kmgrid(X, I, [0.5 5 50], [0.5 2], 4, 1, 'solver', 'seqtrain');
%!   text = evalc(['[acc2, best2] = kmgrid(X, I, [0.5 5 50], [0.5 2], 4, ''cluster'', conns, ' ...
%!                 '''solver'', ''seqtrain'', ''verbose'', true);']);
%!   assert(isequal(acc2, acc) && isequal(best2, best));
%!   assert(! isempty(regexp(text, 'kmgrid: 6 of 6 cells done in', 'once')), text);
%!   x = linspace(0, 6, 40);
%!   z = sin(x) + 0.1 * randn(1, 40);
%!   grid = {x, z, [1 10], [0.5 2], 4};
%!   opts = {'type', 'regression', 'epsilons', [0.05 0.2], 'Seed', 5};   % shuffled folds alike on the server
%!   assert(isequal(kmgrid(grid{:}, 'cluster', conns, opts{:}), kmgrid(grid{:}, 1, opts{:})));
%! unwind_protect_cleanup
%!   if ! isempty(conns)
%!     sclose(conns);
%!   end
%!   if ! isempty(group)
%!     % TERM lets the server remove its pid file; KILL for what is left.
%!     kill(-group, SIG().TERM);
%!     pause(0.3);
%!     kill(-group, SIG().KILL);
%!     if isequal(status, 0)
%!       sh(['rm -f ' pid_file sprintf(' %s', logs{:})]);
%!     end
%!   end
%!   confirm_recursive_rmdir(false, 'local');
%!   rmdir(home, 's');
%! end_unwind_protect

%!error <cluster must be the connections pconnect returned> kmgrid([1 2 3 4], [1 1 2 2], 1, 1, 2, 'cluster', 1)
