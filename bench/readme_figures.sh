#!/bin/sh
# Runs the benchmarks behind every speed figure of README.md and the guides
# and prints the figures, so that anyone can measure them on their own machine:
#
#   bench/readme_figures.sh [BUILD_DIR [CORE]] > figures.out
#
# BUILD_DIR is a Release build configured with -DZELMO_BENCH=ON and built
# (default build/release; the script builds nothing), CORE the core every
# benchmark is pinned to (default 1). Each benchmark runs ZELMO_REPETITIONS
# times (default 5); the figure is the median of the CPU time per iteration
# (one step, state or call, as each benchmark says). The output holds
#   - a header: date, CPU model, clock, cores and the load average before and
#     after the run (figures taken at a high load are slower),
#   - "## Medians": every benchmark run, in ns per iteration, which the guides
#     quote by name,
#   - "## README speed column": one line per row of the family table of
#     README.md, "| family | speed |", ready to paste into its speed column
#     (tests/docs checks that README.md quotes the committed output,
#     bench/readme_figures.out).
#   - "## Sizes": the sizes of the build's libzelmo.so and of the package
#     that "cmake --install" of the build lays out (the data file, the
#     headers, the whole package), in MB of 10^6 bytes, which README.md's
#     "Installing" quotes (also made anew with ZELMO_FIGURES_FROM: sizes
#     need no benchmark).
# Takes about a quarter of an hour.
#
#   ZELMO_FIGURES_FROM=bench/readme_figures.out bench/readme_figures.sh > figures.out
#
# runs no benchmark: it prints that earlier output again (its header and
# medians) with the README speed column made anew from its medians, for a
# change of the column's wording.
set -eu

build=${1:-build/release}
core=${2:-1}
repetitions=${ZELMO_REPETITIONS:-5}
bench=$build/bench
from=${ZELMO_FIGURES_FROM:-}

if [ -n "$from" ]; then
    [ -r "$from" ] || { echo "$0: cannot read $from" >&2; exit 2; }
elif [ ! -x "$bench/bench_solver_ph" ]; then
    echo "$0: no benchmarks in $bench; build them first:" >&2
    echo "  cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release -DZELMO_BENCH=ON && cmake --build $build" >&2
    exit 2
fi
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ -z "$from" ] && [ "$type" != Release ]; then
    echo "$0: $build is a '$type' build; the figures are those of a Release build" >&2
    exit 2
fi
command -v taskset >/dev/null || { echo "$0: taskset (util-linux) is missing" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
medians=$work/medians

# run PROGRAM FILTER: appends "PROGRAM/BENCHMARK NS" for each benchmark of
# PROGRAM that FILTER (a regular expression of Google Benchmark) selects.
run() {
    if ! taskset -c "$core" "$bench/$1" --benchmark_filter="$2" --benchmark_repetitions="$repetitions" \
        --benchmark_report_aggregates_only=true --benchmark_color=false 2>"$work/err" >"$work/out"; then
        echo "$0: $1 failed:" >&2
        tail -n 5 "$work/err" >&2
        exit 1
    fi
    # Console lines: name, time, unit, CPU time, unit, iterations, counters.
    awk -v program="$1" '
        $1 ~ /_median$/ {
            name = $1; sub(/_median$/, "", name)
            ns = $4 * ($5 == "us" ? 1e3 : $5 == "ms" ? 1e6 : $5 == "s" ? 1e9 : 1)
            printf "%s/%s %.6g\n", program, name, ns
        }' "$work/out" >>"$medians"
    grep -q "^$1/" "$medians" || { echo "$0: $1 ran no benchmark of '$2'" >&2; exit 1; }
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
load_before=$(load)

if [ -n "$from" ]; then
    sed -n '/^## Medians/,/^## /{/^## /d;/^program\/benchmark /d;/^$/d;p}' "$from" >"$medians"
    run() { :; }
fi

run bench_solver_ph '_object$'
run bench_getstate '.'
run bench_gas_state '^fullState/(moistAir_pT|nasa4_pT)$'
run bench_gas_functions '^(ObjectDensity_pTxi_varying|NameBasedDensity_pTxi_varying)$'
run bench_liquid_functions '^(objectDensity|nameBasedDensity|objectTemperatureFromEnthalpy/.*)$'
run bench_table_media '/[a-eg]_'
run bench_water_ammonia '.'
run bench_oil '^stepping/oil_'
run bench_cubic_pressure_steps '.'
run bench_rt_properties '.'
run bench_rt_inverse '.'
run bench_rt_vs_source '.'
run bench_vle_fluid_getters '.'
run bench_compiled_spline '.'
run bench_ntu '.'
run bench_delay '.'

# us NAME...: the median of one benchmark, or the range of several, in us
# with two significant digits ("0.26", "3.2", "71"; "0.26 to 0.69").
us() {
    for name in "$@"; do
        if ! grep -q "^$name " "$medians"; then
            echo "$0: no median of $name" >&2
            : >"$work/missing"
            echo MISSING
            return
        fi
    done
    for name in "$@"; do
        awk -v n="$name" '$1 == n { print $2 }' "$medians"
    done | sort -g | awk '
        function fmt(ns,  x) {
            x = ns / 1e3
            if (x >= 10) return sprintf("%.0f", x)
            if (x >= 1) return sprintf("%.1f", x)
            if (x >= 0.1) return sprintf("%.2f", x)
            if (x >= 0.01) return sprintf("%.3f", x)
            return sprintf("%.4f", x)
        }
        NR == 1 { lo = $1 } { hi = $1 }
        END { a = fmt(lo); b = fmt(hi); print (a == b ? a : a " to " b) }'
}

if [ -n "$from" ]; then
    sed -n '1,/^## Medians/p' "$from"
else
    echo "# libzelmo speed figures (bench/readme_figures.sh)"
    echo
    echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "cpu: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), $(awk -F': ' '/^cpu MHz/ { printf "%.0f MHz", $2; exit }' /proc/cpuinfo), $(getconf _NPROCESSORS_ONLN) cores"
    echo "load average (1, 5, 15 min): $load_before before, $(load) after"
    echo "build: $build ($type); each benchmark pinned to core $core, median of $repetitions repetitions of the CPU time per iteration"
    echo
    echo "## Medians"
fi
echo
echo "program/benchmark ns"
cat "$medians"
echo
echo "## README speed column"
echo
s=bench_solver_ph/stepping
t=bench_table_media
w=bench_water_ammonia/BM_TemperatureDensityEntropy_ph
# Each figure names the benchmarks it is the median of (a range: the
# smallest and the largest median of those named), which tests/docs holds.
echo "| VLE fluids: Helmholtz equations | one-phase (p, h) step of T, d, s on an object $(us $s/R134A_superheated_object) µs (R134A vapour) to $(us $s/WATER_subcooled_object) µs (liquid water) (\`$s/R134A_superheated_object, $s/WATER_subcooled_object\`), two-phase $(us bench_solver_ph/twoPhase/R134A_twophase_object bench_solver_ph/twoPhase/WATER_twophase_object bench_solver_ph/twoPhase/CO2_twophase_object) µs (\`bench_solver_ph/twoPhase/*\`); one equation-of-state evaluation with all derivatives $(us bench_getstate/getStateAll/WATER_liquid bench_getstate/getStateAll/WATER_vapour bench_getstate/getStateAll/CO2_supercritical bench_getstate/getStateAll/R134A_liquid) µs (\`bench_getstate/getStateAll/*\`) |"
echo "| Gases and moist air | full (p, T) state $(us bench_gas_state/fullState/moistAir_pT) µs (moist air) to $(us bench_gas_state/fullState/nasa4_pT) µs (four NASA species) (\`bench_gas_state/fullState/moistAir_pT, bench_gas_state/fullState/nasa4_pT\`); density by object $(us bench_gas_functions/ObjectDensity_pTxi_varying) µs (\`bench_gas_functions/ObjectDensity_pTxi_varying\`), by name $(us bench_gas_functions/NameBasedDensity_pTxi_varying) µs (\`bench_gas_functions/NameBasedDensity_pTxi_varying\`) |"
echo "| Liquids | density on an object $(us bench_liquid_functions/objectDensity) µs (\`bench_liquid_functions/objectDensity\`), by name $(us bench_liquid_functions/nameBasedDensity) µs (\`bench_liquid_functions/nameBasedDensity\`); T from h $(us bench_liquid_functions/objectTemperatureFromEnthalpy/pure bench_liquid_functions/objectTemperatureFromEnthalpy/mixture) µs (\`bench_liquid_functions/objectTemperatureFromEnthalpy/*\`) |"
echo "| Table media (spline, linear, bicubic) | step of T, d, s at fixed p $(us $(awk '$1 ~ /^bench_table_media\/objectSteps\/a_/ { print $1 }' "$medians")) µs (\`$t/objectSteps/a_*\`); with a new pressure at every state $(us $(awk '$1 ~ /^bench_table_media\/domeSteps\/g_/ { print $1 }' "$medians")) µs (\`$t/domeSteps/g_*\`) |"
echo "| Mixtures | water-ammonia T, d, s at a new (p, h) $(us $w/0/0 $w/2/0) µs one-phase (\`$w/0/0, $w/2/0\`), $(us $w/1/0) µs two-phase (\`$w/1/0\`); refrigerant-oil (Thome) $(us bench_oil/stepping/oil_liquid bench_oil/stepping/oil_vapour bench_oil/stepping/oil_two_phase) µs (\`bench_oil/stepping/oil_*\`) |"
c=bench_cubic_pressure_steps/states
echo "| Cubic equations of state | a state of a mixture (one exported call): at a new pressure (p, T) $(us $c/binary_onePhase_pT_newPressure $c/ternary_twoPhase_pT_newPressure) µs (\`$c/binary_onePhase_pT_newPressure, $c/ternary_twoPhase_pT_newPressure\`), (p, h) $(us $c/binary_onePhase_ph_newPressure $c/ternary_twoPhase_ph_newPressure) µs (\`$c/binary_onePhase_ph_newPressure, $c/ternary_twoPhase_ph_newPressure\`); at the pressure of the call before (p, T) $(us $c/binary_onePhase_pT_repeatedPressure $c/ternary_twoPhase_pT_repeatedPressure) µs (\`$c/binary_onePhase_pT_repeatedPressure, $c/ternary_twoPhase_pT_repeatedPressure\`), (p, h) $(us $c/binary_onePhase_ph_repeatedPressure $c/ternary_twoPhase_ph_repeatedPressure) µs (\`$c/binary_onePhase_ph_repeatedPressure, $c/ternary_twoPhase_ph_repeatedPressure\`) (binary one phase to ternary two phases) |"
echo "| REFPROP | that of the user's REFPROP library (not measured here: it is not part of libzelmo) |"
v=bench_rt_vs_source
sets="0 1 2 3 4 5"
echo "| Real-time media | \`RT_\` temperature $(us bench_rt_properties/BM_TemperatureVapourPath) µs on a vapour path (\`bench_rt_properties/BM_TemperatureVapourPath\`), $(us bench_rt_properties/BM_TemperatureTwoPhasePath) µs two-phase (\`bench_rt_properties/BM_TemperatureTwoPhasePath\`); T, d and s of a state along a simulated cycle on \`RUVEZOV.\` objects $(us $(for k in $sets; do echo $v/BM_Cycle_Plain/set:$k/medium:0; done)) µs (\`$v/BM_Cycle_Plain/set:*/medium:0\`), on their Helmholtz sources $(us $(for k in $sets; do echo $v/BM_Cycle_Plain/set:$k/medium:1; done)) µs (\`$v/BM_Cycle_Plain/set:*/medium:1\`); at random states $(us $(for k in $sets; do echo $v/BM_Random_Plain/set:$k/medium:0; done)) µs (\`$v/BM_Random_Plain/set:*/medium:0\`) against $(us $(for k in $sets; do echo $v/BM_Random_Plain/set:$k/medium:1; done)) µs (\`$v/BM_Random_Plain/set:*/medium:1\`) |"
echo "| NTU heat exchanger | three-zone split search $(us bench_ntu/ThreeZoneSplitSearch) µs (\`bench_ntu/ThreeZoneSplitSearch\`), a repeated call $(us bench_ntu/UnchangedInputs) µs (\`bench_ntu/UnchangedInputs\`) |"
echo "| Delay buffer | store a sample and read one delayed value $(us bench_delay/BM_StoreAndOneQuery) µs (\`bench_delay/BM_StoreAndOneQuery\`), with 16 values $(us bench_delay/BM_StoreAnd16Queries) µs (\`bench_delay/BM_StoreAnd16Queries\`) |"
echo "| Numeric helpers | not measured |"
echo
echo "## Sizes"
echo
package=$work/package
if ! cmake --install "$build" --prefix "$package" >"$work/install" 2>&1; then
    echo "$0: cmake --install $build failed:" >&2
    tail -n 5 "$work/install" >&2
    exit 1
fi
mb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1e6 }'; }
echo "file MB"
echo "libzelmo.so $(mb "$(stat -c %s "$build/lib/linux64/libzelmo.so")")"
echo "AmWa.dat $(mb "$(stat -c %s "$package/Resources/Vedur/"*/AmWa.dat)")"
echo "headers $(mb "$(du -sb "$package/Resources/Include" | cut -f1)")"
echo "package $(mb "$(du -sb "$package" | cut -f1)")"
# A figure without its benchmark (renamed or removed) fails the run.
[ ! -e "$work/missing" ]
