# kill_lib.sh - what the kill-loop scripts share: a scratch database in a
# temporary folder and one run of a program killed at a random moment.
# Sourced (not run) by a script under `set -euo pipefail` that has set
# `root` (the tree).

# kill_scratch_db BUILD-DIR TAG
# Sets `bin` and `work`, makes `work` (removed at exit) the current folder
# with the suite's environment pointing into it, and creates the database
# "kill" there.
kill_scratch_db() {
    bin=$1/bin
    work=$(mktemp -d "/tmp/vpdm-kill-$2.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    umask 077
    export VPDM_DIR=$root/data VPDM_MESSAGES=$root/data/messages VPDM_DB_DIR=$work VPDM_WRK_DIR=$work
    export VPDM_KEY_FILE=$work/scramble.key RDB_TRACE=n
    cd "$work"
    cp "$bin/time.pro" "$bin/upper.pro" .
    : >kill.db
    "$bin/create" kill create.log 1 batch >/dev/null
}

# kill_load_dictionary ROWS TEXT
# Loads ROWS dictionary entries "row N of the dictionary" followed by TEXT
# (dict.dat, load.job; readdb's output in load.out).
kill_load_dictionary() {
    awk -v n="$1" -v tail="$2" 'BEGIN { for (i = 1; i <= n; i++) printf "DICT_ENTRY=%cK%07d%c,TEXT=%crow %d of the dictionary%s%c\n", 39, i, 39, 39, i, tail, 39 }' >dict.dat
    printf '$TABLE=ZZ_DICTIONARY, $FILE=dict.dat, $TRANSACTION=SYSTEM;\n' >load.job
    "$bin/readdb" kill load.job LOAD BATCH >load.out
}

# kill_at_random TOOK-MS DIR COMMAND...
# Starts COMMAND in DIR (output dropped), kills it with SIGKILL after a
# random delay of up to TOOK-MS plus a tenth and waits for it. Sets `delay`
# (ms) and `state` (killed or finished) and counts `finished`.
kill_at_random() {
    local took=$1 dir=$2 pid
    shift 2
    delay=$((RANDOM % (took + took / 10 + 1)))
    (cd "$dir" && exec "$@" >/dev/null 2>&1) &
    pid=$!
    sleep "$(awk -v ms="$delay" 'BEGIN { printf "%.3f", ms / 1000 }')"
    if kill -9 "$pid" 2>/dev/null; then state=killed; else state=finished; finished=$((finished + 1)); fi
    wait "$pid" 2>/dev/null || true
}
