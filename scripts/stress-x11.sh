#!/usr/bin/env bash
# Runs the X suites many times at once while a clean build of the project loads every core, as
# on a busy build machine: a test whose steps wait for a time instead of for the state they need
# fails here now and then.
#
#   scripts/stress-x11.sh BUILD_DIR [RUNS] [AT_ONCE] [SUITE...]
#
# BUILD_DIR holds the built suites (./build, or ./build-sanitize: the sanitizers' settings of
# test-sanitized.sh are then used). Each suite runs RUNS times (30), AT_ONCE at a time (8),
# through its CTest definition (xvfb-run). Meanwhile the project is built from clean, again and
# again, into a scratch folder with all cores. Prints the failures per suite (a run whose X server
# was killed from outside is named so), the clean builds started and the machine's load meanwhile;
# the output of each failed run is kept under the folder it names. Exits 1 when any run failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
runs=${2:-30}
atOnce=${3:-8}
shift $(($# < 3 ? $# : 3))
suites=("$@")
if [ ${#suites[@]} -eq 0 ]; then
    suites=(test_way_out_x11 test_held_input_x11 test_link_sheet_x11 test_lookup_hang_x11)
fi
if [[ $(basename "$build") == *sanitize* ]]; then
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
    export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

logs=$(mktemp -d /tmp/stress-x11.XXXXXX)
scratch="$logs/load-build"
# The load: a clean build with every core, started again whenever it ends, until the runs end.
# In a session of its own, so that it ends with all its compilers.
setsid bash -c '
    while :; do
        rm -rf "$1"
        echo build >>"$2"
        cmake -S "$0" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null 2>&1 || true
        cmake --build "$1" -j"$(nproc)" >/dev/null 2>&1 || true
    done' "$root" "$scratch" "$logs/load-builds" &
load=$!
# The machine's load (one minute's average) every five seconds.
(while :; do cut -d' ' -f1 /proc/loadavg >>"$logs/load"; sleep 5; done) &
sampler=$!
stopLoad() {
    kill "$sampler" 2>/dev/null || true
    kill -- -"$load" 2>/dev/null || true
    wait "$load" 2>/dev/null || true
    rm -rf "$scratch"
}
trap stopLoad EXIT
# Let the build reach its compiling before the first runs start.
sleep 20

runOne() {
    local suite=$1 n=$2 log="$logs/$1.$2.log"
    if ctest --test-dir "$build" -R "^$suite\$" --output-on-failure --timeout 300 >"$log" 2>&1 &&
        grep -q "100% tests passed" "$log"; then
        rm -f "$log"
        echo "$suite pass"
    elif grep -q "X11 connection broke" "$log"; then
        echo "$suite FAIL (its X server was killed) $log"
    else
        echo "$suite FAIL $log"
    fi
}
export -f runOne
export build logs

failed=0
for suite in "${suites[@]}"; do
    results=$(seq "$runs" | xargs -P "$atOnce" -I{} bash -c 'runOne "$0" "$1"' "$suite" {})
    fails=$(grep -c ' FAIL ' <<<"$results" || true)
    echo "$suite: $fails of $runs runs failed ($atOnce at once, $(basename "$build"))"
    grep ' FAIL ' <<<"$results" | sed 's/^/  /' || true
    [ "$fails" -eq 0 ] || failed=1
done
echo "clean builds started beside the runs: $(cat "$logs/load-builds" 2>/dev/null | wc -l)"
echo "load (1 min) meanwhile: $(sort -n "$logs/load" | awk '{a[NR] = $1} END {print "lowest " a[1] ", median " a[int((NR + 1) / 2)] ", highest " a[NR]}')"
echo "logs: $logs"
exit "$failed"
