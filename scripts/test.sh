#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test label (unit, sqlite, pg,
# gui) against a private PostgreSQL cluster (built with GCC); runs the gui
# label once more on a virtual X display (xvfb-run, the xcb platform), which
# saves a picture of each demo window into build/kit-shots; runs the vault
# server's request parser under libFuzzer for 20 s (skipped when clang's fuzzer
# runtime is missing); then builds again with clang and
# -fsanitize=address,undefined and runs the unit, sqlite and gui tests there, so the
# suite is compiled once by each compiler.
# A test that fails is run once more before it counts as failed (its first
# output stays in the log), so that a test upset by a loaded machine does not
# fail the run on its own; the run then lists every test that passed only on
# its retry (each one is a fault to mend). Ends with CTest's summary line of
# the sanitizer run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

source "$root/scripts/pg-cluster.sh" start

logs=$(mktemp -d)
trap 'bash "$root/scripts/pg-cluster.sh" stop "$VPDM_PG_DIR"; rm -rf "$logs"' EXIT

# ctest_logged NAME DIR COMMAND...: runs the CTest command in DIR, its output also kept as NAME.
ctest_logged() {
  local name=$1 dir=$2
  shift 2
  (cd "$dir" && "$@") 2>&1 | tee "$logs/$name.log"
}

status=0
bash "$root/scripts/build.sh" "$root/build"
ctest_logged gcc "$root/build" ctest --output-on-failure -j "$jobs" --timeout 900 --repeat until-pass:2 || status=1
bash "$root/vaultsvc/tests/fuzz.sh" "$root/build" 20 || status=1

# The windows on a real display server: the gui tests under Xvfb with xcb.
shots="$root/build/kit-shots"
rm -rf "$shots"
VPDM_KIT_PLATFORM=xcb VPDM_KIT_SHOTS="$shots" \
   ctest_logged xvfb "$root/build" xvfb-run -a -s "-screen 0 1280x800x24" ctest --output-on-failure -j 1 --timeout 900 --repeat until-pass:2 -L gui \
   || status=1
echo "pictures of the demo windows: $shots"

bash "$root/scripts/build.sh" "$root/build-asan-clang" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
   -DVPDM_SANITIZE=ON -DVPDM_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest_logged sanitizers "$root/build-asan-clang" ctest --output-on-failure -j "$jobs" --timeout 900 --repeat until-pass:2 \
   -L 'unit|sqlite|gui' || status=1

python3 "$root/scripts/retried.py" "$logs/gcc.log" "$logs/xvfb.log" "$logs/sanitizers.log"
grep -E '^[0-9]+% tests passed' "$logs/sanitizers.log" | tail -1 || true
exit $status
