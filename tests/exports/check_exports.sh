#!/bin/sh
# Compares the defined dynamic symbols of the library with the union of the
# expected lists (one name per line, '#' starts a comment).
set -eu
lib="$1"; dir="$2"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cat "$dir"/*.txt | sed 's/#.*//; s/[[:space:]]//g' | grep -v '^$' | sort -u > "$tmp/expected"
nm -D --defined-only "$lib" | awk '{print $NF}' \
  | grep -v -x -E '_init|_fini|_edata|_end|__bss_start' | sort -u > "$tmp/actual"
if ! diff -u "$tmp/expected" "$tmp/actual" > "$tmp/diff"; then
  echo "exported symbols differ from the expected lists (- missing, + extra):"
  grep -E '^[-+][^-+]' "$tmp/diff" || true
  exit 1
fi
echo "$(wc -l < "$tmp/actual") exported symbols as expected"
