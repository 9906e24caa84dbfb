#!/usr/bin/env bash
# Kills UNLOAD runs with SIGKILL at random moments and checks that no partial
# data file is ever left under the final name: after each round the file is
# either absent (killed before it was complete) or equal, byte for byte, to
# the file of an unload that was not killed.
#
# Usage: programs/readdb/tests/kill_unload.sh [build-dir] [rounds] [rows]
# Prints one line per round and a summary; exits 1 when a round left a
# partial file. Not part of the ctest run (it takes a minute or two).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-25}
rows=${3:-200000}
. "$root/scripts/kill_lib.sh"
kill_scratch_db "$build" unload
kill_load_dictionary "$rows" ", long enough to take room"
printf '$TABLE=ZZ_DICTIONARY, $FILE=out.dmp, $TRANSACTION=SYSTEM;\n' >unload.job
start=$(date +%s%N)
"$bin/readdb" kill unload.job UNLOAD BATCH >/dev/null
took=$((($(date +%s%N) - start) / 1000000))
mv out.dmp reference.dmp
echo "reference unload: $(wc -l <reference.dmp) rows, $(stat -c %s reference.dmp) bytes, ${took} ms"

partial=0 absent=0 complete=0 finished=0
for round in $(seq 1 "$rounds"); do
    rm -f out.dmp
    kill_at_random "$took" . "$bin/readdb" kill unload.job UNLOAD BATCH
    if [ ! -e out.dmp ]; then
        result=absent; absent=$((absent + 1))
    elif cmp -s out.dmp reference.dmp; then
        result=complete; complete=$((complete + 1))
    else
        result="PARTIAL ($(stat -c %s out.dmp) bytes)"; partial=$((partial + 1))
    fi
    printf 'round %2d: %s after %4d ms, out.dmp %s\n' "$round" "$state" "$delay" "$result"
    rm -f out.dmp.??????  # what a killed run leaves under its temporary name
done
echo "rounds $rounds: partial $partial, absent $absent, complete $complete (of which $finished ran to the end)"
[ "$partial" -eq 0 ]
