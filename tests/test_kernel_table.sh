#!/usr/bin/env bash
# The kernel table (kernel_types in kernels/kernel_fun.cpp) is the one list of
# kernels: every other list of kernel names, in C++ or Octave, names the same
# kernels in the same order (kmpredict's check and its message, kernel's help,
# the fuzz decoder's words), so that a kernel added to the table cannot be
# refused or left untried elsewhere.
# Usage: tests/test_kernel_table.sh PROJECT_ROOT
set -uo pipefail
cd "$1"
status=0
table=$(sed -n '/^const kernel_descriptor kernel_types\[/,/};/p' kernels/kernel_fun.cpp |
        grep -o '{"[a-z0-9_]*"' | tr -d '{"' | paste -sd' ')
[ -n "$table" ] || { echo "no kernel_types table in kernels/kernel_fun.cpp" >&2; exit 1; }
same() {  # same WHERE NAMES
  [ "$2" = "$table" ] || { echo "$1 lists '$2', the table '$table'" >&2; status=1; }
}
quoted() { grep -o "'[a-z0-9_]*'" | tr -d "'" | paste -sd' '; }
same "toolbox/kmpredict.m (check)" "$(grep -m1 -E 'strcmpi?\(model.ker, \{' toolbox/kmpredict.m | sed -E 's/.*strcmpi?\(model.ker, \{//; s/\}.*//' | quoted)"
same "toolbox/kmpredict.m (message)" "$(grep -m1 "error('kmpredict: model.ker must be" toolbox/kmpredict.m | sed 's/[^:]*: //' | sed "s/''/'/g" | quoted)"
same "toolbox/kernel.m (help)" "$(sed -n '/ker     kernel identifier/,/arg     kernel argument/p' toolbox/kernel.m | grep -o "^%               '[a-z0-9_]*'" | quoted)"
words=$(grep -A2 'const char\* const words\[\]' tests/fuzz/decoder.cpp | grep -o '"[a-z0-9_]*"' | tr -d '"' | paste -sd' ')
for name in $table; do
  [[ " $words " == *" $name "* ]] || { echo "tests/fuzz/decoder.cpp: no word \"$name\"" >&2; status=1; }
done
[ $status = 0 ] && echo "kernels: $table"
exit $status
