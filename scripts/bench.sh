#!/usr/bin/env bash
# Builds the benchmarks into ./build-bench and runs them all; each line prints the app's
# figure, its reference measured in the same run, their ratio and the goal.
# BENCH_RUNS=N sets the number of samples (default: a handful per case).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" bench
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALINE_BENCH=ON >/dev/null
cmake --build "$root/build-bench" -j"$(nproc)" >/dev/null
bin="$root/build-bench/bin"
export QT_QPA_PLATFORM=offscreen no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
# The offscreen platform's notices say nothing about the figures.
quiet() { "$@" 2> >(grep -v 'does not support propagateSizeHints' >&2); }
quiet "$bin/bench_list"
quiet "$bin/bench_cache"
quiet "$bin/bench_send"
quiet "$bin/bench_sync"
quiet "$bin/bench_startup"
