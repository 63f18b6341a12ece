#!/bin/sh
# Set-up commands of the project (see README.md):
#   ./build.sh example         install missing Debian packages, build the library
#                              and every example program in Release, run the first
#   ./build.sh install PREFIX  the same Release build, installed into PREFIX as a
#                              package (Resources/Library/linux64, Resources/Include,
#                              Resources/Vedur/<version>)
#   ./build.sh test            install missing Debian packages (with the mingw-w64
#                              cross compiler and Wine), build with the address and
#                              undefined-behaviour sanitizers, run all tests
set -eu
cd "$(dirname "$0")"
release() {
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZELMO_TIMEDELAY_WINDOWS=OFF \
        -DZELMO_TESTS=OFF -DZELMO_BENCH=OFF
    cmake --build build/release -j "$jobs" --target "$@"
}
case "${1:-}" in
example)
    sh tools/install-deps.sh
    jobs=$(nproc 2>/dev/null || echo 2)
    release zelmo_examples
    build/release/examples/zelmo_example
    ;;
install)
    if [ -z "${2:-}" ]; then
        echo "usage: $0 install PREFIX" >&2
        exit 2
    fi
    sh tools/install-deps.sh
    jobs=$(nproc 2>/dev/null || echo 2)
    release zelmo timedelay
    cmake --install build/release --prefix "$2"
    ;;
test)
    sh tools/install-deps.sh test
    jobs=$(nproc 2>/dev/null || echo 2)
    cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DZELMO_SANITIZE=ON -DZELMO_BENCH=OFF \
        -DZELMO_TIMEDELAY_WINDOWS=ON
    cmake --build build/test -j "$jobs"
    ctest --test-dir build/test --output-on-failure -j "$jobs" || {
        rc=$?
        sh tools/test_failure_digest.sh build/test/Testing/Temporary/LastTest.log
        exit "$rc"
    }
    ;;
*)
    echo "usage: $0 example|install PREFIX|test" >&2
    exit 2
    ;;
esac
