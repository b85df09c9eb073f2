#!/bin/bash
# The console program project as a process: standard input, standard output,
# standard error and exit status.  Usage: test_project.sh PATH/TO/project
project=${1:?usage: test_project.sh PATH/TO/project}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# check NAME EXPECTED_STATUS EXPECTED_STDOUT EXPECTED_STDERR ARGS... (stdin from $tmp/in);
# the expected texts are exact, newlines included.
check() {
  local name=$1 status=$2 out=$3 err=$4
  shift 4
  "$project" "$@" <"$tmp/in" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [[ $got != "$status" || "$(cat "$tmp/out"; echo .)" != "$out." || "$(cat "$tmp/err"; echo .)" != "$err." ]]; then
    echo "FAIL $name: status $got (want $status)"
    echo "  stdout: $(head -c 300 "$tmp/out")"
    echo "  stderr: $(head -c 300 "$tmp/err")"
    failures=$((failures + 1))
  fi
}

usage=$'!!! project: Usage: \'project x y z\'\n'
small=$'!!! project: Vector is too small.\n'

printf '3 4 5\n' >"$tmp/in"
check "normal (0,0,1)" 0 $'4 3\n' "" 0 0 1
check "normal (1,0,0)" 0 $'4 -5\n' "" 1 0 0
check "normal (0.5,0,0): l is not normalised" 0 $'4 -10\n' "" 0.5 0 0
# Equal magnitudes prefer n.y: k = (0, -n.z/n.y, 1) = (0,-1,1), l = k x n = (-2,1,1).
check "pivot on ties" 0 $'0.5 0.5\n' "" 1 1 1
check "too few arguments" 1 "" "$usage" 0 0
check "too many arguments" 1 "" "$usage" 0 0 1 2
check "no arguments" 1 "" "$usage"
check "zero normal" 1 "" "$small" 0 0 0
check "words read as 0" 1 "" "$small" x y z
check "tiny normal" 1 "" "$small" 1e-26 0 0

printf '3 4 5 trailing text\n\t1   2\t3\n7 8 9' >"$tmp/in"
check "trailing text, tabs, last line without newline" 0 $'4 3\n2 1\n8 7\n' "" 0 0 1

: >"$tmp/in"
check "empty input" 0 "" "" 0 0 1

# The message carries the line as read, with its own newline.
printf '1 2 3\n1 2\n4 5 6\n' >"$tmp/in"
check "two numbers stop the run after earlier points" 1 $'2 1\n' $'!!! project: Real number expected: 1 2\n\n' 0 0 1
printf '\n' >"$tmp/in"
check "empty line" 1 "" $'!!! project: Real number expected: \n\n' 0 0 1

# Robustness: nothing may crash it.
{ printf '1 2 3 '; head -c 600 /dev/zero | tr '\0' 'x'; printf '\n'; } >"$tmp/in"
"$project" 0 0 1 <"$tmp/in" >"$tmp/out" 2>"$tmp/err"
st=$?
# The first 255-character piece is a point; the next piece is not.
if [[ $st != 1 || "$(head -n1 "$tmp/out")" != "2 1" ]] || ! grep -q "Real number expected: xxx" "$tmp/err"; then
  echo "FAIL long line: status $st"; failures=$((failures + 1))
fi
head -c 20000 /dev/urandom >"$tmp/in"
"$project" 1 2 3 <"$tmp/in" >/dev/null 2>&1
st=$?
if [[ $st != 0 && $st != 1 ]]; then echo "FAIL binary input: status $st"; failures=$((failures + 1)); fi
printf '1 2 3\0garbage\n' >"$tmp/in"
check "embedded NUL after a point" 0 $'2 1\n' "" 0 0 1
printf '1e999 -1e999 1e-999\n1e308 1e308 1e308\n' >"$tmp/in"
"$project" 0 0 1 <"$tmp/in" >"$tmp/out" 2>"$tmp/err"
st=$?
if [[ $st != 0 || $(wc -l <"$tmp/out") != 2 || "$(sed -n 2p "$tmp/out")" != "1e+308 1e+308" ]]; then
  echo "FAIL out-of-range numbers: status $st"; failures=$((failures + 1))
fi
printf '3 4 5\n' >"$tmp/in"
"$project" 1e308 1e308 1e308 <"$tmp/in" >/dev/null 2>&1
st=$?
if [[ $st != 0 ]]; then echo "FAIL huge normal: status $st"; failures=$((failures + 1)); fi

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "all project checks passed"
