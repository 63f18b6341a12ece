#!/bin/sh
# Where the time of the table media goes in case (g) of bench_table_media
# (1200 states around the dome, a new pressure at every state).
#
#   profile_table_media.sh perf <build dir> [core] [media...]
#       perf samples (cpu-clock) of case (g) per medium on one pinned core:
#       the functions that take 0.5 % or more of the samples.
#   profile_table_media.sh callgrind <build dir> [media...]
#       instructions per state of case (g) per medium (callgrind, counted
#       inside visitState only): repeatable where wall times are not.
#       profile_steps.py then splits them into the steps of a state.
#
# media: spline_WATER, linear_CO2, bicubic_R134A, ... (default: all nine).
# The build dir is a Release tree with ZELMO_BENCH=ON (build the targets
# bench_table_media and bench_table_media_steps first).
set -e
mode=$1
build=$2
[ -n "$mode" ] && [ -n "$build" ] || { sed -n '2,15p' "$0"; exit 1; }
shift 2
bench=$build/bench
all="spline_WATER spline_CO2 spline_R134A linear_WATER linear_CO2 linear_R134A bicubic_WATER bicubic_CO2 bicubic_R134A"
out=${TMPDIR:-/tmp}/zelmo_profile_table_media
mkdir -p "$out"

# Name of case (g) of a medium in bench_table_media: g_WATER, g_linear_CO2, ...
gname() {
    case $1 in
        spline_*) echo "g_${1#spline_}" ;;
        *) echo "g_$1" ;;
    esac
}

case $mode in
perf)
    core=${1:-5}
    [ $# -gt 0 ] && shift
    media=${*:-$all}
    for m in $media; do
        echo "== $m (core $core)"
        perf record -q -e cpu-clock -F 10000 -o "$out/$m.data" \
            taskset -c "$core" "$bench/bench_table_media" --benchmark_filter="$(gname "$m")\$" \
            --benchmark_min_time=3 2>/dev/null | grep "$(gname "$m")"
        perf report -i "$out/$m.data" --no-children --sort sym --stdio --percent-limit 0.5 2>/dev/null |
            grep -v '^#' | grep -v '^$'
    done
    ;;
callgrind)
    media=${*:-$all}
    for m in $media; do
        valgrind --tool=callgrind --callgrind-out-file="$out/$m.callgrind" --toggle-collect='*visitState*' \
            "$bench/bench_table_media_steps" --benchmark_filter="fixed_g/$m/" >/dev/null 2>&1
        ir=$(callgrind_annotate "$out/$m.callgrind" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
        echo "$m: $ir instructions in 6000 states, $((ir / 6000)) per state"
    done
    ;;
*)
    sed -n '2,15p' "$0"
    exit 1
    ;;
esac
