#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests: initdb as the postgres user into a
# temporary folder, a free port on 127.0.0.1, trust authentication on loopback.
#   source scripts/pg-cluster.sh start   exports PGHOST, PGPORT, PGUSER, VPDM_PG_DIR
#   scripts/pg-cluster.sh stop           stops the cluster named by VPDM_PG_DIR
# Nothing relies on a system-wide cluster.
pg_bin() {
  local d
  for d in /usr/lib/postgresql/*/bin; do [ -x "$d/initdb" ] && { echo "$d"; return; }; done
  echo "pg-cluster: no PostgreSQL server binaries found" >&2; return 1
}

pg_as_postgres() {
  if [ "$(id -u)" -eq 0 ]; then
    su postgres -s /bin/sh -c "$*"
  else
    sh -c "$*"
  fi
}

pg_cluster_start() {
  local bin dir port
  bin=$(pg_bin) || return 1
  dir=$(mktemp -d /tmp/vpdm-pg.XXXXXX)
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  pg_as_postgres "'$bin/initdb' -D '$dir/data' -U postgres -A trust -E UTF8 --locale=C.UTF-8 >'$dir/initdb.log' 2>&1" || {
    cat "$dir/initdb.log" >&2; return 1; }
  pg_as_postgres "'$bin/pg_ctl' -D '$dir/data' -l '$dir/server.log' -w -o \"-p $port -k '$dir' -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200\" start >/dev/null" || {
    cat "$dir/server.log" >&2; return 1; }
  export PGHOST=127.0.0.1 PGPORT=$port PGUSER=postgres VPDM_PG_DIR=$dir
  echo "pg-cluster: started on 127.0.0.1:$port ($dir)"
}

pg_cluster_stop() {
  local bin dir=${1:-${VPDM_PG_DIR:-}}
  [ -n "$dir" ] && [ -d "$dir/data" ] || return 0
  bin=$(pg_bin) || return 1
  pg_as_postgres "'$bin/pg_ctl' -D '$dir/data' -m fast -w stop >/dev/null 2>&1" || true
  rm -rf "$dir"
}

case "${1:-}" in
  start) pg_cluster_start ;;
  stop) pg_cluster_stop "${2:-}" ;;
  *) echo "usage: pg-cluster.sh start|stop [dir]" >&2 ;;
esac
