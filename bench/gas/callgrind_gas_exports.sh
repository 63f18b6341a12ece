#!/bin/sh
# Instructions per call of the exported gas calls of callgrind_gas_exports.c,
# for one or two builds of the library side by side:
#   bench/gas/callgrind_gas_exports.sh <top>=<lib dir> [<top>=<lib dir>]
# <top> is the source tree whose include/ the driver builds against, <lib dir>
# the folder of its libzelmo.so, e.g.
#   bench/gas/callgrind_gas_exports.sh /work/ref/f1745d7=/work/ref/f1745d7/build/release/lib/linux64 \
#       .=build/release/lib/linux64
# Prints one line per loop: name, then per build the instructions per call
# (and, for a second build, its change against the first in percent).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
n=0
for build in "$@"; do
    top=${build%%=*}
    lib=$(cd "${build#*=}" && pwd)
    cc -O2 "$here/callgrind_gas_exports.c" -I "$top/include" -L "$lib" -Wl,-rpath,"$lib" -lzelmo \
        -o "$work/drive$n"
    n=$((n + 1))
done
for loop in pT_transport pT_viscosity pT_transport_nasa pT_transport_vdi4670 pd; do
    line=$loop
    first=
    i=0
    while [ $i -lt $n ]; do
        valgrind --tool=callgrind --callgrind-out-file="$work/out" --toggle-collect='loop*' \
            "$work/drive$i" "$loop" >/dev/null 2>&1
        ir=$(callgrind_annotate "$work/out" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
        perCall=$((ir / 2000))
        if [ -z "$first" ]; then
            first=$perCall
            line="$line $perCall"
        else
            line="$line $perCall ($(awk -v a="$perCall" -v b="$first" 'BEGIN {printf "%+.1f %%", 100 * (a / b - 1)}'))"
        fi
        i=$((i + 1))
    done
    echo "$line"
done
