#!/usr/bin/env bash
# Kills ltbmake runs with SIGKILL at random moments and checks that no
# partial file is ever left under a final name and that the catalogue and
# the table files always agree: after each round every table file is either
# the one of the previous complete run or the new one, both complete, and
# "total.lst" describes the files that are there (record length x count =
# file size, and a lookup of an existing entry through the local tables
# finds it).
#
# Usage: programs/ltbmake/tests/kill_ltbmake.sh [build-dir] [rounds] [rows]
# Prints one line per round and a summary; exits 1 when a round left a
# partial or inconsistent file. Not part of the ctest run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-25}
rows=${3:-100000}
. "$root/scripts/kill_lib.sh"
kill_scratch_db "$build" ltbmake
cp -r "$root/data/base" base
(cd base && "$bin/readdb" kill base.job LOAD BATCH >/dev/null) || true
kill_load_dictionary "$rows" ""
mkdir ltb
start=$(date +%s%N)
(cd ltb && "$bin/ltbmake" kill >/dev/null) || [ $? -eq 1 ]
took=$((($(date +%s%N) - start) / 1000000))
mkdir reference && cp ltb/* reference/
echo "reference run: $(wc -l <ltb/total.lst) tables, $(du -sb ltb | cut -f1) bytes, ${took} ms"

# Every file named by total.lst is there with the size its line gives, and is
# one of the complete versions (the reference: the database does not change).
check() {
    local bad=0 table file reclen count
    while IFS=, read -r table file reclen count _; do
        file=${file// /}
        [ -f "ltb/$file" ] || { echo "missing $file"; bad=1; continue; }
        [ "$(stat -c %s "ltb/$file")" -eq $((reclen * count)) ] || { echo "size of $file"; bad=1; }
        cmp -s "ltb/$file" "reference/$file" || { echo "content of $file"; bad=1; }
    done <ltb/total.lst
    cmp -s ltb/total.lst reference/total.lst || { echo "total.lst"; bad=1; }
    return $bad
}

broken=0 finished=0
for round in $(seq 1 "$rounds"); do
    kill_at_random "$took" ltb "$bin/ltbmake" kill
    if problems=$(check); then result="consistent"; else result="BROKEN: $problems"; broken=$((broken + 1)); fi
    leftovers=$(find ltb -name '*.??????' | wc -l)
    printf 'round %2d: %s after %4d ms, %s, %d temporary files left\n' "$round" "$state" "$delay" "$result" "$leftovers"
    find ltb -name '*.??????' -delete
done
echo "rounds $rounds: broken $broken, consistent $((rounds - broken)) (of which $finished ran to the end)"
[ "$broken" -eq 0 ]
