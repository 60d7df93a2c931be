#!/bin/sh
# Builds the fuzz targets with clang in their own tree: build.sh SOURCE_DIR BUILD_DIR
set -e
src=$1
out=$2
CC=clang CXX=clang++ cmake -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALLYMAR_FUZZ=ON -DTALLYMAR_X87=OFF -DTALLYMAR_UNIT=OFF -DTALLYMAR_E2E=OFF \
    -DTALLYMAR_BENCH=OFF >/dev/null
cmake --build "$out" -j "$(nproc)" --target fuzz_profile fuzz_colors fuzz_replies fuzz_session fuzz_loans >/dev/null
