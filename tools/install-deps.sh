#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
set -e
packages="g++ cmake make pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev clang libclang-rt-dev groff-base mandoc python3 strace chromium vim-tiny less parallel lintian man-db dpkg-dev python3-distributed"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" != 0 ]; then
    echo "Please install:$missing  (sudo apt-get install$missing)" >&2
    exit 1
fi
echo "Installing:$missing"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
