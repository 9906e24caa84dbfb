#!/usr/bin/env bash
# top_killloop.sh - a mass change performed through the library killed with
# SIGKILL at random moments (not in the default test run): all or nothing.
#
# Usage: api/tests/top_killloop.sh [build-folder] [rounds]   (default: build 20)
# Runs on the embedded engine: the child uses the parent's connection, which
# only a database file (not a server connection) survives.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-20}
export VPDM_SOURCE_DIR=$here VPDM_BINARY_DIR=$build VPDM_TEST_ENGINE=sqlite VPDM_KILL_ROUNDS=$rounds
cd "$build/api"
exec ./api_db_tests --gtest_filter='TopKillLoop.*'
