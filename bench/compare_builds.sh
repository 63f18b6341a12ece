#!/bin/sh
# Instructions and pinned wall time of one benchmark file against two builds
# of the library, side by side. The file must use exported functions only
# (bench/helmholtz/bench_ph_walk.cpp, bench/liquid/bench_liquid_functions.cpp);
# it is compiled here against each build's libzelmo_static.a with the
# headers of that build's source tree.
#
#   bench/compare_builds.sh BENCH_SOURCE OLD_SOURCE_DIR OLD_BUILD_DIR NEW_SOURCE_DIR NEW_BUILD_DIR [CORE] [FILTER]
#
# e.g. (old = a Release build with -DZELMO_BENCH=ON of an older commit)
#   bench/compare_builds.sh bench/helmholtz/bench_ph_walk.cpp \
#       /work/ref/f1745d7 /work/ref/f1745d7/build/release . build/release 3
#
# Per benchmark: instructions per iteration from callgrind as
# (Ir(3N) - Ir(N)) / 2N with N = 1000 iterations (ZELMO_BENCH_ITERATIONS),
# then the median CPU time of 5 repetitions pinned to CORE (taskset), old
# and new run in turn.
set -eu
src=$1 oldsrc=$2 oldbuild=$3 newsrc=$4 newbuild=$5 core=${6:-3} filter=${7:-.}
out=$(mktemp -d)
n=1000
for side in old new; do
    if [ "$side" = old ]; then s=$oldsrc b=$oldbuild; else s=$newsrc b=$newbuild; fi
    c++ -O3 -DNDEBUG -std=c++17 -I"$s/src" -I"$s/include" "$src" -o "$out/$side" "$b/libzelmo_static.a" \
        -lbenchmark_main -lbenchmark -lpthread -ldl -lm
done
names=$("$out/new" --benchmark_list_tests=true --benchmark_filter="$filter")
ir() {  # binary filter iterations -> total instructions
    ZELMO_BENCH_ITERATIONS=$3 valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$1" \
        --benchmark_filter="^$2(/|$)" >/dev/null 2>&1
    callgrind_annotate "$out/cg" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}
printf '%-45s %12s %12s %7s %10s %10s %7s\n' benchmark "old Ir/it" "new Ir/it" ratio "old ns" "new ns" ratio
for name in $names; do
    for side in old new; do
        a=$(ir "$out/$side" "$name" $n)
        b=$(ir "$out/$side" "$name" $((3 * n)))
        eval "ir_$side=\$(( (b - a) / (2 * n) ))"
    done
    for side in old new; do
        eval "t_$side=\$(taskset -c $core \"$out/$side\" --benchmark_filter=\"^$name\\\$\" --benchmark_repetitions=5 \
            --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | \
            awk -F, '/_median\"/ { printf \"%.1f\", \$4 }')"
    done
    printf '%-45s %12s %12s %7s %10s %10s %7s\n' "$name" "$ir_old" "$ir_new" \
        "$(awk "BEGIN { printf \"%.3f\", $ir_new / $ir_old }")" "$t_old" "$t_new" \
        "$(awk "BEGIN { printf \"%.3f\", $t_new / $t_old }")"
done
rm -rf "$out"
