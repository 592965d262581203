#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into ./build-fuzz and runs each on its corpus under
# tests/fuzz/<target>/ for SECONDS seconds (default 10). New inputs found go to a scratch
# folder, not into the corpus; a crash stops with the input that caused it.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
"$root/scripts/install-deps.sh" fuzz
cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALINE_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$root/build-fuzz" -j"$(nproc)" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in json shellwords editfile; do
    mkdir -p "$scratch/$target"
    echo "fuzz_$target: ${seconds}s"
    status=0
    "$root/build-fuzz/bin/fuzz_$target" -max_total_time="$seconds" -max_len=4096 \
        -artifact_prefix="$root/build-fuzz/crash-$target-" \
        "$scratch/$target" "$root/tests/fuzz/$target" >"$scratch/$target.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$scratch/$target.log"
        exit "$status"
    fi
    grep -E '^#[0-9]+[[:space:]]+DONE' "$scratch/$target.log" || true
done
