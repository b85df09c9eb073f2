#!/bin/bash
# Ctrl-C in the real host: a child octave-cli runs a long call, gets SIGINT four
# times, and must stop each run within a few seconds with Octave's interrupt (not
# an error), give back the call's memory, run one more call correctly and exit 0.
# Usage: test_interrupt.sh PLUGIN_DIR [CASE...]
dir=$(cd "${1:?usage: test_interrupt.sh PLUGIN_DIR [CASE...]}" && pwd) || exit 1
shift
tmp=$(mktemp -d)
cd "$tmp" || exit 1
child=
trap '[ -n "$child" ] && kill -9 "$child" 2>/dev/null; rm -rf "$tmp"' EXIT
failures=0
passed=0

# A fixed problem; the long calls run far longer than a minute unless stopped.
setup="n = 400; randn('state', 1); rand('state', 1); A = randn(n); H = A' * A / n;
f = -H * (0.5 + rand(n, 1)); y = sign(randn(n, 1)); labels = 1 + (y < 0);
m = 20000; I = 1 + (rand(1, m) > 0.5); X = randn(1, m) + 0.1 * (3 - 2 * I);"

# name | long call | a short call that sets r | the value r must have
cases=(
  "pairstep|pairstep(H, -ones(n, 1), y, 0, zeros(n, 1), 1e3 * ones(n, 1), zeros(n, 1), -ones(n, 1), Inf, -1, 0)|r = pairstep(eye(2), [0; 0], [1; 1], 1, [0; 0], [1; 1], [1; 0], [1; 0], 10, 1e-3, 0)|[0.5; 0.5]"
  "boxqp|boxqp(H, f, 2, 'sca', Inf, -1, -1, -1, 0, zeros(n, 1), f)|r = boxqp(eye(2), [-1; -1], 10, 'sca', 100, 1e-9, 0, 1e-9, 0, [0; 0], [-1; -1])|[1; 1]"
  "posfit|posfit(H, f, 'sca', Inf, -1, -1, -1, 0)|r = posfit(eye(2), [-1; 1], 'sca', 100, 1e-3, 0, 0, 0)|[1; 0]"
  "hullgap|hullgap(H, f, labels, 'mdm', Inf, -1, -1, Inf, 0)|r = hullgap(eye(3), zeros(3, 1), [1; 1; 2], 'mdm', 100, 1e-3, 1e-3, Inf, 0)|[0.5; 0.5; 1]"
  "simplexqp|simplexqp(H, f, 1e3, uint16(1 + mod(0:n-1, 7)), zeros(n, 1), Inf, -1, -1, 0)|r = simplexqp(eye(2), [-1; -1], 1, uint16([1 1]), [0; 0], 100, 1e-12, 0, 0)|[0.5; 0.5]"
  "lintrain|[a, b] = lintrain(X, I, 10, 0, 0)|[r, b] = lintrain([1 -1], [1 2], 10, 1e-3, 1e-3)|[0.5; 0.5]"
  "seqtrain|[a, b] = seqtrain(X, I, 'rbf', 0.05, 10, 0, 0)|[r, b] = seqtrain([1 -1], [1 2], 'linear', 0, 10)|[0.5; 0.5]"
  "dualtrain|[a, b] = dualtrain(X, I, 'rbf', 0.05, 10, 0, -1)|[r, b] = dualtrain([1 -1], [1 2], 'linear', 0, 10)|[0.5; 0.5]"
  "pairtrain|[a, b] = pairtrain(X, I, 'rbf', 0.05, 10, 0, -1)|[r, b] = pairtrain([1 -1], [1 2], 'linear', 0, 10)|[0.5; 0.5]"
)

# wait_for PATTERN SECONDS [COUNT]: until the child's output has COUNT lines with PATTERN.
wait_for() {
  local deadline=$((SECONDS + $2))
  until (($(grep -c "$1" "$tmp/out") >= ${3:-1})); do
    ((SECONDS >= deadline)) && return 1
    sleep 0.05
  done
}

run_case() {
  local name=$1 long=$2 short=$3 want=$4 fail=
  rm -f "$tmp/in" && mkfifo "$tmp/in" && : >"$tmp/out"
  octave-cli --no-gui --norc --quiet <"$tmp/in" >"$tmp/out" 2>"$tmp/err" &
  child=$!
  exec 3>"$tmp/in"
  echo "addpath('$dir'); $setup" >&3
  # The cleanup runs on Octave's interrupt; try/catch would take an error instead.
  local vm="sscanf(regexp(fileread('/proc/self/status'), 'VmSize:\s*(\d+)', 'tokens', 'once'){1}, '%d')"
  local worst=0 sizes=()
  for round in 1 2 3 4; do
    echo "printf('ready $round\n'); fflush(stdout); state = 0;
unwind_protect, try, $long; state = 1; catch err, printf('error: %s\n', err.message); state = 2; end
unwind_protect_cleanup, if state == 0, printf('interrupted %d kB\n', $vm); end, fflush(stdout);
end_unwind_protect" >&3
    if ! wait_for "ready $round" 60; then fail="no ready line"; break; fi
    sleep 0.5
    local start=$(date +%s.%N)
    kill -INT "$child"
    if ! wait_for "^interrupted\|^error" 30 "$round"; then fail="still running 30 s after Ctrl-C"; break; fi
    if grep -q "^error" "$tmp/out"; then fail=$(grep "^error" "$tmp/out"); break; fi
    worst=$(echo "$worst $(date +%s.%N) $start" | awk '{d = $2 - $3; print (d > $1 ? d : $1)}')
    sizes+=($(grep "interrupted" "$tmp/out" | tail -1 | awk '{print $2}'))
  done
  if [ -z "$fail" ]; then
    echo "$short; printf('next %d\n', isequal(size(r), size($want)) && max(abs(r(:) - $want(:))) < 1e-9);
fflush(stdout); exit(0)" >&3
    wait_for "^next" 30 || fail="no result from the next call"
    grep -q "^next 1" "$tmp/out" || fail=${fail:-"next call gave a wrong result"}
  fi
  exec 3>&-
  [ -n "$fail" ] && kill -9 "$child"
  { wait "$child"; } 2>/dev/null
  local status=$?
  child=
  [ -z "$fail" ] && [ "$status" != 0 ] && fail="exit status $status"
  # A leak would keep each call's scratch (16 MB of history for the QP solvers);
  # the first two rounds settle the C library's choice of where such blocks go.
  local growth=$(( ${sizes[3]:-0} - ${sizes[1]:-0} ))
  [ -z "$fail" ] && ((growth > 8192)) && fail="memory grew by $growth kB over two interrupted calls"
  # Checks come every iteration; a run that takes seconds to stop has none.
  [ -z "$fail" ] && awk -v w="$worst" 'BEGIN { exit !(w > 5) }' && fail="took $worst s to stop"
  if [ -n "$fail" ]; then
    echo "FAIL $name: $fail"
    sed 's/^/  | /' "$tmp/err" | grep -v 'ignoring const execution_exception' | head -5
    failures=$((failures + 1))
  else
    printf '%-10s stopped 4 times, at most %.3f s after Ctrl-C; memory %+d kB; next call right\n' \
      "$name" "$worst" "$growth"
    passed=$((passed + 1))
  fi
}

for c in "${cases[@]}"; do
  IFS='|' read -r name long short want <<<"$c"
  if [ $# -eq 0 ] || [[ " $* " == *" $name "* ]]; then run_case "$name" "$long" "$short" "$want"; fi
done
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
