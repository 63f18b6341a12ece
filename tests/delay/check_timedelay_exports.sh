#!/bin/sh
# Checks the exported names of a timedelay build against the expected list.
#   check_timedelay_exports.sh elf <nm> <libtimedelay.so> <expected list>
#   check_timedelay_exports.sh pe <objdump> <timedelay.dll> <expected list> <allowed import>...
# For the DLL also: it imports from no DLL beyond the allowed ones (names
# compared without case; a trailing * matches any rest).
set -eu
kind=$1 tool=$2 lib=$3 expected=$4
shift 4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
case "$kind" in
elf)
    "$tool" -D --defined-only "$lib" | awk 'NF >= 3 { print $3 }' | sort > "$tmp/actual"
    ;;
pe)
    "$tool" -p "$lib" > "$tmp/dump"
    # Rows "[   n] name" of the export name table.
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' "$tmp/dump" |
        sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*\([^[:space:]]*\).*/\1/p' | sort > "$tmp/actual"
    sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' "$tmp/dump" > "$tmp/imports"
    status=0
    while read -r dll; do
        ok=no
        for allowed in "$@"; do
            lower_dll=$(printf '%s' "$dll" | tr 'A-Z' 'a-z')
            lower_allowed=$(printf '%s' "$allowed" | tr 'A-Z' 'a-z')
            case "$lower_dll" in $lower_allowed) ok=yes ;; esac
        done
        if [ "$ok" = no ]; then
            echo "unexpected import: $dll"
            status=1
        fi
    done < "$tmp/imports"
    echo "imports: $(tr '\n' ' ' < "$tmp/imports")"
    [ "$status" -eq 0 ] || exit 1
    ;;
*)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
if ! diff -u "$expected" "$tmp/actual"; then
    echo "exports of $lib differ from $expected"
    exit 1
fi
echo "exports of $lib: $(tr '\n' ' ' < "$tmp/actual")"
