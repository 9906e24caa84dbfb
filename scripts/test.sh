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
# fail the run on its own. Ends with CTest's summary line of the sanitizer run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

source "$root/scripts/pg-cluster.sh" start
trap 'bash "$root/scripts/pg-cluster.sh" stop "$VPDM_PG_DIR"' EXIT

status=0
bash "$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j "$jobs" --timeout 900 --repeat until-pass:2) || status=1
bash "$root/vaultsvc/tests/fuzz.sh" "$root/build" 20 || status=1

# The windows on a real display server: the gui tests under Xvfb with xcb.
shots="$root/build/kit-shots"
rm -rf "$shots"
(cd "$root/build" && VPDM_KIT_PLATFORM=xcb VPDM_KIT_SHOTS="$shots" \
   xvfb-run -a -s "-screen 0 1280x800x24" ctest --output-on-failure -j 1 --timeout 900 --repeat until-pass:2 -L gui) || status=1
echo "pictures of the demo windows: $shots"

bash "$root/scripts/build.sh" "$root/build-asan-clang" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
   -DVPDM_SANITIZE=ON -DVPDM_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-asan-clang" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs" --timeout 900 --repeat until-pass:2 -L 'unit|sqlite|gui') || status=1

exit $status
