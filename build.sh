#!/bin/sh
# Set-up commands of the project (see README.md):
#   ./build.sh example   install missing Debian packages, build the library and
#                        the example program in Release and run it
#   ./build.sh test      install missing Debian packages (with the mingw-w64
#                        cross compiler and Wine), build with the address and
#                        undefined-behaviour sanitizers, run all tests
set -eu
cd "$(dirname "$0")"
sh tools/install-deps.sh "${1:-}"
jobs=$(nproc 2>/dev/null || echo 2)
case "${1:-}" in
example)
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZELMO_TIMEDELAY_WINDOWS=OFF \
        -DZELMO_TESTS=OFF -DZELMO_BENCH=OFF
    cmake --build build/release -j "$jobs" --target zelmo_example
    build/release/examples/zelmo_example
    ;;
test)
    cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DZELMO_SANITIZE=ON -DZELMO_BENCH=OFF \
        -DZELMO_TIMEDELAY_WINDOWS=ON
    cmake --build build/test -j "$jobs"
    ctest --test-dir build/test --output-on-failure -j "$jobs"
    ;;
*)
    echo "usage: $0 example|test" >&2
    exit 2
    ;;
esac
