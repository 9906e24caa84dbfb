#!/usr/bin/env bash
# Installs what is needed, builds, and builds the demo database on the
# embedded default (SQLite): an empty database, the schema (create), the
# administrator, the base rows and the demo product (readdb), the local table
# files (ltbmake), then a summary of what is stored, read back through the
# object store (dbsummary). Running it again recreates the demo database.
#
# The administrator: VPDM_ADMIN_USER (default: the OS log-in name) and
# VPDM_ADMIN_PASSWORD (1 to 12 printable characters); without a password one
# is generated and printed once. The password travels to adduser on its
# standard input, never on a command line.
#
# Everything the run writes lands in VPDM_DEMO_DIR (default build/demo):
# demo.db, the loader's logs, the local table files and the demo vault. The
# installation key that encrypts stored passwords is VPDM_KEY_FILE (default
# VPDM_DEMO_DIR/scramble.key): made once, 0600, with 32 random bytes, and kept
# from run to run; the stored forms of the demo are made afresh on every run.
# The database and the logs are readable by their owner only.
#
# The gateway password (the password of the workflow user WF_DEMON, as which
# the Java gateway logs in) is made afresh on every run by gatewaypw: stored
# for WF_DEMON and written scrambled to "gateway.password" in VPDM_DIR (0600).
# VPDM_DIR is the demo's installation folder build/demo/inst unless the caller
# names another: a link to every entry of the data folder, beside the files a
# run makes (the gateway's password and settings, Bin/), so that no secret is
# written into the source tree.
#
# The demo vault build/demo/vault holds the release area (rel/), the
# pre-release area (pre/) and the working area (work/) of the demo: their
# AREA rows and this host's NETNODE row are written for this folder and host
# (data/demo/demo_vault.py, loaded with readdb), and every demo dataset gets a
# small file in the release area. A re-run empties the three area folders
# first: their files belonged to the database it makes afresh.
#
# Last, a vault server (vdserver) is started in the background for the demo
# vault, listening on the Unix socket build/demo/vdserver.sock; its pid is in
# build/demo/vdserver.pid and its output in build/demo/vdserver.out. A server
# an earlier run started is stopped first. The client finds the server
# through VPDM_VS_SOCKET (the demo's setup names the socket transport). The
# server has no built-in password: its first start generates one into
# build/demo/vdserver.ini, and the demo's programs read it from
# build/demo/vault.password (VPDM_VAULT_PASSWORD_FILE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build"

bin=$root/build/bin
demo=${VPDM_DEMO_DIR:-$root/build/demo}
export VPDM_DIR=${VPDM_DIR:-$demo/inst}
export VPDM_MESSAGES=${VPDM_MESSAGES:-$root/data/messages}
export VPDM_DB_DIR=$demo
export VPDM_WRK_DIR=$demo
export VPDM_KEY_FILE=${VPDM_KEY_FILE:-$demo/scramble.key}
umask 077

admin=${VPDM_ADMIN_USER:-$(id -un)}
password=${VPDM_ADMIN_PASSWORD:-}
generated=0
if [ -z "$password" ]; then
    password=$(LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c 12 || true)
    generated=1
fi

# The demo's installation folder (see above).
mkdir -p "$demo"
if [ "$VPDM_DIR" = "$demo/inst" ]; then
    mkdir -p "$VPDM_DIR"
    for entry in "$root"/data/*; do
        case $(basename "$entry") in Bin | gateway.password | JavaVpdmApi.ini) continue ;; esac
        ln -sfn "$entry" "$VPDM_DIR/$(basename "$entry")"
    done
fi

# Only what an earlier run wrote goes, never the folder itself (it may be one
# the caller named through VPDM_DEMO_DIR). A vault server an earlier run
# started is stopped before its areas are emptied; so are the file-rollback
# journals, which speak of the old database.
if [ -f "$demo/vdserver.pid" ]; then
    old=$(cat "$demo/vdserver.pid")
    if [ -n "$old" ] && [ "$(cat /proc/"$old"/comm 2>/dev/null)" = vdserver ]; then
        kill -TERM "$old" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$old" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$demo/vdserver.pid"
fi
if [ -f "$demo/routehost.pid" ]; then
    old=$(cat "$demo/routehost.pid")
    if [ -n "$old" ] && [ "$(cat /proc/"$old"/comm 2>/dev/null)" = RouteHost ]; then
        kill -TERM "$old" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$old" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$demo/routehost.pid"
fi
(cd "$demo" && rm -rf wf demo.db demo.db-wal demo.db-shm base demo frames ltb main-menu.png ./*.out create.log pirlaerr.log out_file.log vault-journal.* vault/rel vault/pre vault/work)
mkdir -p "$demo/ltb"
cp "$bin/time.pro" "$bin/upper.pro" "$demo/"
cp -r "$root/data/base" "$root/data/frames" "$root/data/demo" "$demo/"
cd "$demo"
: >demo.db
if [ ! -e "$VPDM_KEY_FILE" ]; then # the installation key, made once
    (set -o noclobber; od -An -tx1 -N32 /dev/urandom | tr -d ' \n' >"$VPDM_KEY_FILE"; echo >>"$VPDM_KEY_FILE")
fi

step() { printf '== %s\n' "$1"; }
quiet() { # runs a step, showing its output only when it fails
    local log=$1; shift
    if ! "$@" >"$log" 2>&1 </dev/null; then
        cat "$log"; echo "run.sh: failed: $*" >&2; exit 1
    fi
}

step "schema (create)"
quiet create.out "$bin/create" demo create.log 1 batch
step "base rows (readdb)"
(cd base && quiet ../base.out "$bin/readdb" demo base.job LOAD BATCH)
step "client frames (readdb)"
(cd frames && quiet ../frames.out "$bin/readdb" demo frames.job LOAD BATCH)
step "administrator $admin (adduser)"
if ! printf '%s\n' "$password" | "$bin/adduser" demo "$admin" "Administrator" >adduser.out 2>&1; then
    cat adduser.out; echo "run.sh: adduser failed" >&2; exit 1
fi
if [ "$generated" = 1 ]; then printf '   generated password for %s: %s (shown once)\n' "$admin" "$password"; fi
step "demo product (readdb)"
(cd demo && quiet ../demo.out "$bin/readdb" demo demo.job LOAD BATCH)
step "gateway password of WF_DEMON (gatewaypw)"
# The Java gateway logs in as WF_DEMON with this password, kept scrambled in
# VPDM_DIR/gateway.password (0600); made afresh on every run, never shown.
gateway_password=$(LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c 12 || true)
if ! printf '%s\n' "$gateway_password" | "$bin/gatewaypw" demo >gatewaypw.out 2>&1; then
    cat gatewaypw.out; echo "run.sh: gatewaypw failed" >&2; exit 1
fi
unset gateway_password
# The Java gateway's settings for the demo: the ERP's automation object is
# the fake backend of the tests over the test ERP: it records every call in
# $demo/vesk.log and hands each transfer to the test export library
# (build/lib/libvpdm_exp.so), whose ERP is the SQLite file $demo/erp.db
# (made afresh on every run; a transferred item is a record of its table
# "received"), and answers with the ERP's result. The transfer function is
# ImportItem. So "To gateway" on the item list (ERP > To gateway, the rows
# marked) shows the transfer happen: the item's TRANS_VESK becomes 1.
if [ ! -f "$VPDM_DIR/JavaVpdmApi.ini" ]; then
    (umask 077 && cat >"$VPDM_DIR/JavaVpdmApi.ini" <<INI
[Automation]
Vesk.Application=$root/build/lib/libfakevesk.so
Vesk4.Application=$root/build/lib/libfakevesk.so
[Gateway]
TransferFunction=ImportItem
Library=vpdm_exp
Bound=600
INI
)
fi
export VESK_FAKE_LOG=$demo/vesk.log GTWY_TEMP_PATH=${GTWY_TEMP_PATH:-$demo/gtwy} VPDM_TEST_ERP_DB=$demo/erp.db
rm -f "$VPDM_TEST_ERP_DB" "$VESK_FAKE_LOG"
echo "   ERP gateway: the fake backend over the test ERP $VPDM_TEST_ERP_DB (its calls in $VESK_FAKE_LOG)"
mkdir -p "$GTWY_TEMP_PATH" && chmod 0700 "$GTWY_TEMP_PATH"
# The programs start the gateway as VPDM_DIR/Bin/Gateway.jar; its natives
# are found on the library path.
mkdir -p "$VPDM_DIR/Bin"
ln -sfn "$root/build/Bin/Gateway.jar" "$VPDM_DIR/Bin/Gateway.jar"
export LD_LIBRARY_PATH="$root/build/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
step "demo vault: areas and release files (demo_vault.py, readdb)"
quiet vault-files.out python3 -B "$root/data/demo/demo_vault.py" "$demo/vault" "$demo/demo"
sed 's/^/   /' vault-files.out
(cd demo && quiet ../vault.out "$bin/readdb" demo vault.job LOAD BATCH)
step "local tables (ltbmake)"
status=0
(cd ltb && "$bin/ltbmake" demo >../ltbmake.out 2>&1 </dev/null) || status=$?
if [ "$status" -ne 1 ]; then # ltbmake ends with 1 when every table is written
    cat ltbmake.out; echo "run.sh: ltbmake failed" >&2; exit 1
fi
step "stored objects (dbsummary)"
"$bin/dbsummary" demo
echo "demo database: $demo/demo.db"

step "vault server (vdserver)"
if [ ! -f vdserver.ini ]; then
    (umask 077 && cat >vdserver.ini <<INI
[VDServer]
Protocol=2
Socket=$demo/vdserver.sock
Roots=$demo/vault
IoTimeout=60
StopWait=10
INI
)
fi
rm -f vdserver.ready
nohup "$bin/vdserver" -c "$demo/vdserver.ini" --ready-file "$demo/vdserver.ready" >vdserver.out 2>&1 </dev/null &
echo $! >vdserver.pid
for _ in $(seq 100); do [ -f vdserver.ready ] && break; sleep 0.05; done
if [ ! -f vdserver.ready ]; then
    cat vdserver.out; echo "run.sh: vdserver did not start" >&2; exit 1
fi
# The server's first start wrote a generated password into vdserver.ini; the
# demo's programs read the same text from build/demo/vault.password (0600).
sed -n 's/^Password=//p' vdserver.ini | tail -n1 >vault.password
export VPDM_VAULT_PASSWORD_FILE=$demo/vault.password
socket=$(sed -n 's/^Socket=//p' vdserver.ini | tail -n1)
export VPDM_VS_SOCKET=${socket:-$demo/vdserver.sock}
echo "vault server: pid $(cat vdserver.pid), socket $VPDM_VS_SOCKET, vault $demo/vault (stop: kill \$(cat $demo/vdserver.pid))"

# The workflow service (RouteHost) for the demo, like the vault server: in the
# background on the demo database, its workflow folder build/demo/wf (0700),
# its pid in build/demo/routehost.pid, its log build/demo/wf/routedaemon.log.
# It finds svcwrap and RouteWorker on PATH.
step "workflow service (RouteHost)"
mkdir -p wf && chmod 0700 wf
VPDM_WF_DIR="$demo/wf" PATH="$bin:$PATH" nohup "$bin/RouteHost" --foreground demo >routehost.out 2>&1 </dev/null &
echo $! >routehost.pid
sleep 1
if ! kill -0 "$(cat routehost.pid)" 2>/dev/null; then
    cat routehost.out; echo "run.sh: RouteHost did not start" >&2; exit 1
fi
echo "workflow service: pid $(cat routehost.pid), folder $demo/wf (stop: kill \$(cat $demo/routehost.pid))"

# The desktop client, logged in as the administrator in the demo project's
# main menu. The password travels in the environment, never on the command
# line. Without a display it runs under Xvfb, saves a picture of the main
# menu and ends.
step "desktop client (VeskZUV)"
project=$(sed -n "s/.*PROJECT_ID='\([^']*\)'.*/\1/p" "$demo/demo/project.dat" | head -n1)
client_status=0
if [ -n "${DISPLAY:-}" ] && [ -z "${VPDM_HEADLESS:-}" ]; then
    VPDM_PASSWORD=$password "$bin/VeskZUV" demo -u "$admin" -P "$project" || client_status=$?
else
    rm -f main-menu.png
    VPDM_PASSWORD=$password VPDM_SCREENSHOT="$demo/main-menu.png" \
        xvfb-run -a -s "-screen 0 1280x900x24" "$bin/VeskZUV" demo -u "$admin" -P "$project" \
        >client.out 2>&1 </dev/null || client_status=$?
    if [ "$client_status" -ne 0 ] || [ ! -f main-menu.png ]; then
        cat client.out; echo "run.sh: the client failed (exit $client_status)" >&2; exit 1
    fi
    echo "no display: the client ran under Xvfb; its main menu is in $demo/main-menu.png"
fi
if [ "$client_status" -ne 0 ]; then echo "run.sh: the client ended with $client_status" >&2; exit "$client_status"; fi
