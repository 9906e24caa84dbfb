#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test label (unit, sqlite, pg,
# gui) against a private PostgreSQL cluster (built with GCC), runs the vault
# server's request parser under libFuzzer for 20 s (skipped when clang's fuzzer
# runtime is missing); then builds again with clang and
# -fsanitize=address,undefined and runs the unit and sqlite tests there, so the
# suite is compiled once by each compiler.
# Ends with CTest's summary line of the sanitizer run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

source "$root/scripts/pg-cluster.sh" start
trap 'bash "$root/scripts/pg-cluster.sh" stop "$VPDM_PG_DIR"' EXIT

status=0
bash "$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j "$jobs" --timeout 900) || status=1
bash "$root/vaultsvc/tests/fuzz.sh" "$root/build" 20 || status=1

bash "$root/scripts/build.sh" "$root/build-asan-clang" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
   -DVPDM_SANITIZE=ON -DVPDM_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-asan-clang" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs" --timeout 900 -L 'unit|sqlite') || status=1

exit $status
