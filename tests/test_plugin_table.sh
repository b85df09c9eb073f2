#!/usr/bin/env bash
# Every plug-in in toolbox/plugins.list has what the other lists need: its help
# file, a fuzz target and seed corpus, a case in the Octave argument fuzz test
# and an entry in package/INDEX; its sources reach arguments and results
# through named slots; and every source the table names exists.
# Usage: tests/test_plugin_table.sh PROJECT_ROOT
set -uo pipefail
cd "$1"
status=0
missing() { echo "plug-in $1: $2" >&2; status=1; }
while read -r kind name release modules sources; do
  for src in $sources $([ "$kind" = module ] && echo "$release $modules"); do
    [ -f "$src" ] || missing "$name" "no source $src"
  done
  [ "$kind" = plugin ] || continue
  [ -f "toolbox/$name.m" ] || missing "$name" "no help file toolbox/$name.m"
  grep -q "^    {\"$name\"," tests/fuzz/targets.cpp || missing "$name" "no fuzz target in tests/fuzz/targets.cpp"
  [ -d "tests/fuzz/corpus/$name" ] || missing "$name" "no seed corpus tests/fuzz/corpus/$name"
  grep -q "^%!test run_fuzz('$name'," tests/octave/test_argument_fuzz.m ||
    missing "$name" "no case in tests/octave/test_argument_fuzz.m"
  grep -qx " $name" package/INDEX || missing "$name" "no entry in package/INDEX"
  grep -nE '\b(prhs|plhs)\[[0-9]+\]' $sources >&2 && missing "$name" "a slot by number, not by name (above)"
done < <(grep -E '^(module|plugin) ' toolbox/plugins.list)
exit $status
