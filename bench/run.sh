#!/bin/sh
# Prints the benchmark figures as ratios against their floors.
echo "no benchmarks yet"
