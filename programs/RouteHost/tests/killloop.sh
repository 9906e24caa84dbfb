#!/usr/bin/env bash
# killloop.sh - RouteHost killed with SIGKILL at random moments while twenty
# EOs run over user, system, tool, fork and join, and transport steps, then
# started again; every EO must complete once and every system and tool step
# run exactly once (not in the default test run).
#
# Usage: programs/RouteHost/tests/killloop.sh [build-folder] [rounds] [seed] [engine]
#        (default: build 50, a new seed, sqlite)
# The loop prints its seed first; giving it again replays the same kill
# moments. A short loop (5 rounds) runs under the CTest label killloop.
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-50}
export VPDM_SOURCE_DIR=$here VPDM_BINARY_DIR=$build VPDM_TEST_ENGINE=${4:-sqlite} VPDM_KILL_ROUNDS=$rounds
[ -n "${3:-}" ] && export VPDM_KILL_SEED=$3
cd "$build/programs/RouteHost"
exec ./route_host_db_tests --gtest_filter='RouteHostKillLoop.*'
