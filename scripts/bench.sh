#!/usr/bin/env bash
# Builds and runs every benchmark in bench/ and prints, for each benchmark X
# that has a reference X_Ref, the ratio of their times (ours / reference).
# Usage: scripts/bench.sh [filter-regex]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release
if ls "$build"/bench/bench_* >/dev/null 2>&1; then :; else echo "no benchmarks"; exit 0; fi
started_pg=0
if [ -z "${PGPORT:-}" ]; then source "$root/scripts/pg-cluster.sh" start; started_pg=1; fi
trap '[ $started_pg = 1 ] && bash "$root/scripts/pg-cluster.sh" stop "$VPDM_PG_DIR"' EXIT
for b in "$build"/bench/bench_*; do
  # A program none of whose benchmarks match the filter is skipped (it would
  # leave an empty result file behind).
  if [ -z "$("$b" --benchmark_list_tests --benchmark_filter="${1:-.}" 2>/dev/null)" ]; then continue; fi
  "$b" --benchmark_filter="${1:-.}" --benchmark_format=json --benchmark_out="$b.json" \
       --benchmark_out_format=json >/dev/null
  python3 - "$b.json" <<'PY'
import json, sys
try:
    benchmarks = json.load(open(sys.argv[1])).get("benchmarks", [])
except (OSError, ValueError):
    sys.exit(0)  # nothing ran
runs = {b["name"]: b for b in benchmarks if b.get("run_type") == "iteration"}
def pair_key(name):
    # A pair may run different iteration counts: the count is no part of
    # what pairs them.
    base, _, rest = name.partition("/")
    rest = "/".join(p for p in rest.split("/") if p and not p.startswith("iterations:"))
    return base, rest
refs = {}
for name, b in runs.items():
    base, rest = pair_key(name)
    if base.endswith("_Ref"):
        refs[(base[:-4], rest)] = b
for name, b in runs.items():
    base, rest = pair_key(name)
    if base.endswith("_Ref"):
        continue
    ref = refs.get((base, rest))
    if ref:
        ratio = b["real_time"] / ref["real_time"]
        print(f"{name:60s} {b['real_time']:14.1f} {ref['real_time']:14.1f} {b['time_unit']}  ratio {ratio:5.2f}")
    else:
        print(f"{name:60s} {b['real_time']:14.1f} {b['time_unit']}")
PY
done
