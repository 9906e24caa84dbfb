#!/usr/bin/env bash
# Kills udtfix runs with SIGKILL at random moments and checks that the swap
# is all or nothing: after each round the type's ids and the columns that
# name the type (ITEM.UNIT_SET over ROWS items, ITEM_MIR.UNIT_SET) are all in
# the state before the run or all in the state after it. Each round gives
# id 0 to the value that does not hold it, so complete runs swap back and
# forth.
#
# Usage: programs/udtfix/tests/kill_udtfix.sh [build-dir] [rounds] [rows]
# Prints one line per round and a summary; exits 1 when a round left a mixed
# state. SQLite database; not part of the ctest run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-20}
rows=${3:-100000}
. "$root/scripts/kill_lib.sh"
kill_scratch_db "$build" udtfix
cp -r "$root/data/base" base
(cd base && "$bin/readdb" kill base.job LOAD BATCH >/dev/null) || true
echo "sys-pw1" | "$bin/adduser" kill system >/dev/null

# Every column of the table as a value of the generated row n.
row_values() {
    sqlite3 kill.db "PRAGMA table_info($1)" | awk -F'|' -v key="$2" -v unit="$3" '
        { v = ($3 ~ /CHAR|TEXT/) ? "'"'"' '"'"'" : "0" }
        $2 == "ZZ_ID" || $2 == "zz_id" { v = "n" }
        $2 == "DB_ZZ_ID" || $2 == "db_zz_id" { v = "1" }
        $2 == key { v = "'"'"'K'"'"' || n" }
        $2 == "UNIT_SET" { v = unit }
        { printf "%s%s", (NR > 1 ? ", " : ""), v }'
}
units="CASE n % 4 WHEN 0 THEN 0 WHEN 1 THEN 3 WHEN 2 THEN 7 ELSE -999 END"
sqlite3 kill.db <<SQL
UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'KILL_UNITS' WHERE ATTR_NAME = 'UNIT_SET' AND CLASS_ID IN ('ITEM', 'ITEM_MIR');
DELETE FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'KILL_UNITS';
INSERT INTO ZZ_UDCDTYPE VALUES (0, 'KILL_UNITS', 0, 1, 'KG', 'KG');
INSERT INTO ZZ_UDCDTYPE VALUES (0, 'KILL_UNITS', 3, 2, 'GEN', 'general unit set');
INSERT INTO ZZ_UDCDTYPE VALUES (0, 'KILL_UNITS', 7, 3, 'PC', 'pieces');
WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < $rows)
INSERT INTO ITEM SELECT $(row_values ITEM ITEM_KEY "$units") FROM c;
WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < $((rows / 10)))
INSERT INTO ITEM_MIR SELECT $(row_values ITEM_MIR ITEM_KEY "$units") FROM c;
SQL

# The state: the type's ids and a digest of both columns.
state_of() {
    sqlite3 kill.db "SELECT group_concat(VALUE_ID || '=' || trim(SHORT_DESCR), ',') FROM (SELECT * FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'KILL_UNITS' ORDER BY VALUE_ID);
        SELECT UNIT_SET, COUNT(*), SUM(ZZ_ID) FROM ITEM GROUP BY UNIT_SET ORDER BY UNIT_SET;
        SELECT UNIT_SET, COUNT(*), SUM(ZZ_ID) FROM ITEM_MIR GROUP BY UNIT_SET ORDER BY UNIT_SET;" | tr '\n' ' '
}
# The description of the value that holds id 3 now: the next run moves it to 0.
chosen() {
    sqlite3 kill.db "SELECT trim(SHORT_DESCR) FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'KILL_UNITS' AND VALUE_ID = 3"
}
input() {
    printf 'kill\nsys-pw1\nunit_set\n%s\n\n' "$(chosen)" >udtfix.in
}

before=$(state_of)
input
start=$(date +%s%N)
"$bin/udtfix" <udtfix.in >reference.out 2>&1 || { cat reference.out; exit 1; }
took=$((($(date +%s%N) - start) / 1000000))
after=$(state_of)
[ "$before" != "$after" ] || { echo "the reference run changed nothing"; exit 1; }
echo "reference run over $rows items: ${took} ms"

broken=0 finished=0
for round in $(seq 1 "$rounds"); do
    previous=$(state_of)
    input
    delay=$((RANDOM % (took + took / 10 + 1)))
    "$bin/udtfix" <udtfix.in >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v ms="$delay" 'BEGIN { printf "%.3f", ms / 1000 }')"
    if kill -9 "$pid" 2>/dev/null; then state=killed; else state=finished; finished=$((finished + 1)); fi
    wait "$pid" 2>/dev/null || true
    now=$(state_of)
    if [ "$now" = "$before" ] || [ "$now" = "$after" ]; then
        [ "$now" = "$previous" ] && result="unchanged" || result="swapped"
    else
        result="MIXED: $now"
        broken=$((broken + 1))
    fi
    printf 'round %2d: %s after %5d ms, %s\n' "$round" "$state" "$delay" "$result"
done
echo "rounds $rounds: mixed $broken, whole $((rounds - broken)) (of which $finished ran to the end)"
[ "$broken" -eq 0 ]
