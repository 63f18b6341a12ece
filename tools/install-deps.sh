#!/bin/sh
# Installs the Debian packages the build needs, if any is missing.
#   install-deps.sh        the packages of the Linux build
#   install-deps.sh test   also the mingw-w64 cross compiler and 64-bit Wine
#                          that build timedelay.dll and run its test, Python
#                          for the tests that rerun the data generators, and
#                          lld, the faster linker of the test programs
set -eu
packages="g++ make cmake binutils rapidjson-dev libgtest-dev libbenchmark-dev"
if [ "${1:-}" = test ]; then
    packages="$packages gcc-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 python3 lld"
fi
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
