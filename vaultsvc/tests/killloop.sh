#!/usr/bin/env bash
# Kill -9 loop: vdserver is killed at a random moment while a client replaces
# a stored file (put with replace, through libVDClient.so). After every round
# the target must hold either the complete old or the complete new content,
# never a mix or a cut, and the client must have answered 0 (the put was
# done) or 104 (the connection broke). A short loop (20 rounds) runs in the
# test command under the CTest label killloop; longer ones run by hand.
#
# Usage: vaultsvc/tests/killloop.sh [BUILD_DIR] [ROUNDS] [SEED]   (defaults: build, 50)
# The loop prints its seed first; giving it again replays the same kill moments.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-50}
seed=${3:-$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')}
RANDOM=$seed
echo "killloop seed $seed (vaultsvc/tests/killloop.sh BUILD_DIR ROUNDS $seed replays it)"
server=$build/bin/vdserver
lib=$build/lib/libVDClient.so
[ -x "$server" ] && [ -f "$lib" ] || { echo "killloop: build vdserver and VDClient first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vd-killloop.XXXXXX")
pid=
cleanup() { [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/vault" "$work/local"
(umask 077 && printf '[VDServer]\nPassword=pw\nPort=0\nProtocol=0\nRoots=%s\nIoTimeout=5\nSyncWrites=1\n' \
    "$work/vault" >"$work/vdserver.ini")
head -c 3000000 /dev/zero | tr '\0' 'A' >"$work/old"
head -c 4000000 /dev/zero | tr '\0' 'B' >"$work/local/new"
target=$work/vault/big

start_server() {
    rm -f "$work/ready"
    "$server" -c "$work/vdserver.ini" --ready-file "$work/ready" >>"$work/server.log" 2>&1 &
    pid=$!
    for _ in $(seq 200); do [ -s "$work/ready" ] && break; sleep 0.01; done
    [ -s "$work/ready" ] || { cat "$work/server.log"; echo "killloop: vdserver did not start" >&2; exit 1; }
    port=$(cat "$work/ready")
}

done_puts=0 broken=0 failures=0
for round in $(seq "$rounds"); do
    cp "$work/old" "$target"
    start_server
    python3 - "$lib" "$work/local/new" "$target" "$port" >"$work/status" 2>&1 <<'PY' &
import ctypes, sys
lib = ctypes.CDLL(sys.argv[1])
lib.VDCAOperationPerform.argtypes = [ctypes.c_byte, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p,
                                     ctypes.c_char_p, ctypes.c_char_p, ctypes.c_short]
print(lib.VDCAOperationPerform(11, sys.argv[2].encode(), sys.argv[3].encode(), b"127.0.0.1",
                               sys.argv[4].encode(), b"pw", 0))
PY
    client=$!
    # The client needs some 40 ms to start and the put some 100 to 300 ms:
    # kill anywhere from before the request to after the final status.
    sleep "$(printf '0.%03d' $((20 + RANDOM % 480)))"
    kill -9 "$pid"; wait "$pid" 2>/dev/null || true; pid=
    wait "$client" || true
    status=$(cat "$work/status")
    size=$(stat -c %s "$target")
    if cmp -s "$target" "$work/old"; then content=old
    elif cmp -s "$target" "$work/local/new"; then content=new
    else content="partial ($size bytes)"; fi
    case "$status/$content" in
        0/new) done_puts=$((done_puts + 1)) ;;
        104/old|104/new) broken=$((broken + 1)) ;;
        *) failures=$((failures + 1)); echo "round $round: client status $status, target $content" ;;
    esac
done
left=$(find "$work/vault" -name '.*.vdsrv-*' | wc -l)
echo "killloop (seed $seed): $rounds rounds: $done_puts puts done, $broken broken connections reported, $failures failures;" \
     "$left temporary file(s) of killed transfers left beside the target"
[ "$failures" -eq 0 ]
