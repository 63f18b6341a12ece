#!/bin/sh
# Prints what failed in a ctest run once more, from its log (LastTest.log):
# gtest's failure reports, sanitizer reports and the names of the failed
# tests, at most 200 lines. The output of a failed test program can run to
# megabytes of messages; this keeps the failures at the end of a run's output.
log="${1:?usage: test_failure_digest.sh LastTest.log}"
[ -f "$log" ] || exit 0
echo "== what failed (from $log) =="
grep -n -A8 -E ': Failure$|^\[  FAILED  \]|ERROR: (Address|Leak)Sanitizer|runtime error:|did not end within|Segmentation fault|terminate called|Test timeout' "$log" |
    cut -c1-300 | head -200
